/*
 * Script.cpp -- reading mvrun automation scripts (see Script.h).
 */
#include "Script.h"

#include <charconv>
#include <string_view>
#include <utility>
#include <sstream>

#include <windows.h>

#include "core/AsciiText.h"

namespace mv::mvrun {

namespace {

using mv::core::asciiLower;

// How long wait-window waits when the script gives no timeout.
constexpr int kDefaultWaitMs = 10000;
// The highest N that scriptKeyCode accepts in a name of the form fN.
constexpr int kFunctionKeys = 12;

struct Named {
    const char* name;
    int virtualKey;
};
// The names must stay in lower case, since scriptKeyCode lowers its input and then compares
// exactly.
constexpr Named kKeyNames[] = {
    {"return", VK_RETURN}, {"escape", VK_ESCAPE}, {"tab", VK_TAB},     {"up", VK_UP},
    {"down", VK_DOWN},     {"left", VK_LEFT},     {"right", VK_RIGHT}, {"space", VK_SPACE},
};

// The whole word must be the number: from_chars stops at the first character that does not fit, so
// "50ms" leaves ptr short of end and fails. A leading '+' and a value too large for int fail as
// well. A forbidden negative number has already been stored in out when false is returned.
bool readInt(const std::string& word, int& out, bool allowNegative)
{
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && (allowNegative || out >= 0);
}

// One line's words; false with a reason when they do not form a command.
bool parseWords(const std::vector<std::string>& w, ScriptCommand& c, std::string& why)
{
    const std::string verb = mv::core::asciiLower(w[0]);
    // w[0] is the verb, so the arguments number w.size() - 1; w must not be empty, or the
    // subtraction would wrap around. With bounds 1 and 2 the message reads "wait-window takes 1 to
    // 2 arguments".
    auto count = [&](size_t least, size_t most) {
        if (w.size() - 1 < least || w.size() - 1 > most) {
            why = verb + " takes " + (least == most ? std::to_string(least) : std::to_string(least) + " to " +
                                      std::to_string(most)) + " argument" + (most == 1 ? "" : "s");
            return false;
        }
        return true;
    };
    // Callers run count first, since w[i] is read here without a bounds check. The message is the
    // same for a negative value where none is allowed.
    auto number = [&](size_t i, int& out, bool negative) {
        if (!readInt(w[i], out, negative)) {
            why = "'" + w[i] + "' is not a number";
            return false;
        }
        return true;
    };
    if (verb == "wait-window") {
        c.kind = ScriptCommand::Kind::WaitWindow;
        c.milliseconds = kDefaultWaitMs;
        if (!count(1, 2))
            return false;
        c.className = w[1];
        // With two words the default timeout set above stands; a third word replaces it.
        return w.size() < 3 || number(2, c.milliseconds, false);
    }
    if (verb == "move" || verb == "click") {
        c.kind = verb == "move" ? ScriptCommand::Kind::Move : ScriptCommand::Kind::Click;
        return count(2, 2) && number(1, c.x, true) && number(2, c.y, true);
    }
    if (verb == "down" || verb == "up") {
        c.kind = verb == "down" ? ScriptCommand::Kind::Down : ScriptCommand::Kind::Up;
        return count(0, 0);
    }
    if (verb == "sleep") {
        c.kind = ScriptCommand::Kind::Sleep;
        return count(1, 1) && number(1, c.milliseconds, false);
    }
    if (verb == "key") {
        c.kind = ScriptCommand::Kind::Key;
        if (!count(1, 1))
            return false;
        std::string name = mv::core::asciiLower(w[1]);
        // Modifier prefixes, in either order: ctrl+shift+a, shift+ctrl+a.
        for (bool more = true; more;) {
            more = false;
            // Each pass strips at most one of each prefix, and passes repeat until one strips
            // nothing. For "shift+ctrl+a" the first pass finds no "ctrl+" but removes "shift+",
            // the second removes "ctrl+", and the third leaves "a" and ends the loop.
            for (auto [prefix, flag] : {std::pair<std::string_view, bool*>{"ctrl+", &c.control}, {"shift+", &c.shift}}) {
                if (name.starts_with(prefix)) {
                    *flag = true;
                    name.erase(0, prefix.size());
                    more = true;
                }
            }
        }
        // A name that is empty once the prefixes are gone, as after "ctrl+", also comes back as 0
        // and is reported as unknown.
        c.virtualKey = scriptKeyCode(name);
        if (c.virtualKey == 0)
            why = "unknown key '" + w[1] + "'";
        return c.virtualKey != 0;
    }
    if (verb == "snapshot") {
        c.kind = ScriptCommand::Kind::Snapshot;
        if (!count(1, 2))
            return false;
        c.file = w[1];
        if (w.size() > 2)
            c.className = w[2];
        return true;
    }
    why = "unknown command '" + w[0] + "'";
    return false;
}

// Where a comment starts: a word that begins with '#', except '#' and a digit, which is a class
// name such as the dialog class #32770.
size_t commentStart(const std::string& line)
{
    for (size_t i = 0; i < line.size(); ++i) {
        bool wordStart = i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t';
        // In "snapshot a.png #32770 # dialog" the first '#' has a digit after it and stays part of
        // the command, while the second starts the comment. A '#' at the very end of the line has
        // no next character and counts as a comment.
        bool digitNext = i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '9';
        if (line[i] == '#' && wordStart && !digitNext)
            return i;
    }
    return line.size();
}

} // namespace

int scriptKeyCode(const std::string& name)
{
    std::string n = mv::core::asciiLower(name);
    // The virtual key codes of letters and digits equal their upper-case ASCII codes, so "c" gives
    // 'A' + 2, which is 'C'.
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z')
        return 'A' + (n[0] - 'a');
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
        return n[0];
    int f = 0;
    // "f10" gives VK_F1 + 9. A lone "f" was already taken as a letter above, "f13" exceeds
    // kFunctionKeys, and the test of n[1] turns away leading zeros such as "f05".
    if (n.size() >= 2 && n[0] == 'f' && readInt(n.substr(1), f, false) && f >= 1 && f <= kFunctionKeys &&
        n[1] != '0')
        return VK_F1 + f - 1;
    for (const auto& k : kKeyNames)
        if (n == k.name)
            return k.virtualKey;
    return 0;
}

bool parseScript(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error)
{
    // After a failure the list still holds the commands read before the bad line, so callers
    // should use it only when the result is true.
    commands.clear();
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // The comment is cut off before the split into words, so its words never count as
        // arguments. Words are split at white space with no quoting, so a file or class name in a
        // script cannot contain a blank.
        std::string body = line.substr(0, commentStart(line));
        std::istringstream words(body);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // Blank and comment-only lines yield no command but still advance the line number;
        // parseWords relies on w[0] being there.
        if (w.empty())
            continue;
        ScriptCommand c;
        c.line = number;
        c.text = std::string(mv::core::trimBlanks(body));
        std::string why;
        if (!parseWords(w, c, why)) {
            error = std::to_string(number) + ": " + why;
            return false;
        }
        commands.push_back(std::move(c));
    }
    return true;
}

} // namespace mv::mvrun
