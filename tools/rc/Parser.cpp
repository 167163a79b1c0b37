/*
 * Parser.cpp -- the resource-script parser (see Parser.h): a recursive-descent reader over the
 * tokens of Lexer.h, one function per statement.
 */
#include "Parser.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <windows.h>

#include "CompileError.h"
#include "HostFiles.h"
#include "Lexer.h"
#include "StyleNames.h"

namespace fs = std::filesystem;

namespace mv::rc {
namespace {

// The largest script, header or resource file read: far more than any picture or script of a
// 16-bit program, and little enough that no input (a huge file, /dev/zero) exhausts memory.
constexpr uint64_t LargestInput = 16 * 1024 * 1024;

// The bytes of a file the script names; a CompileError at file and line when it cannot be read.
std::string readInput(const std::string& path, const std::string& file, int line)
{
    // The error carries the place in the script that named the file, not a place inside the file
    // itself.
    std::string bytes, error;
    if (!mv::mvpack::readHostFile(path, bytes, error, LargestInput))
        throw CompileError(file, line, error);
    return bytes;
}

// Script words are matched without regard to case by raising them first. The cast to unsigned char
// keeps toupper defined for bytes above 127.
std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Memory and load options of the classic language; they mean nothing here.
bool isLoadOption(const std::string& word)
{
    // The comparison is exact, so the caller must pass the word already in upper case, as
    // skipLoadOptions does.
    static const char* options[] = {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE", "PURE", "IMPURE"};
    return std::any_of(std::begin(options), std::end(options), [&](const char* o) { return word == o; });
}

// Walks tokens_ with pos_ and appends finished resources to script_. parseFile drives the loop,
// statement and directive choose the reader, and that reader consumes its own tokens. An #include
// runs parseFile again on the same object, so defines_ and script_ are shared while file_, tokens_
// and pos_ are swapped for the inner file. An error leaves by exception without restoring that
// state, so a Parser is not to be used again after one.
class Parser {
public:
    Parser(Script& script, std::map<std::string, long>& defines) : script_(script), defines_(defines) {}

    void parseFile(const std::string& path, bool definesOnly)
    {
        std::string text = readInput(path, path, 0);
        script_.dependencies.push_back(fs::absolute(path).string());
        // Canonical paths let the check in directive recognise one file under different spellings,
        // such as a.h and sub/../a.h.
        open_.push_back(fs::weakly_canonical(path));

        std::string savedFile = file_;
        // Moving the vector hands over its buffer, so the Token reference held by a calling
        // directive() stays valid while the inner file is read.
        std::vector<Token> savedTokens = std::move(tokens_);
        size_t savedPos = pos_;
        // resolve works from file_, so names inside an included header are found relative to that
        // header.
        file_ = path;
        tokens_ = tokenize(text, path);
        pos_ = 0;
        while (peek().kind != Token::Kind::End) {
            if (peek().kind == Token::Kind::Directive)
                directive(next());
            else if (definesOnly)
                throw error("only #define lines may stand in an included file");
            else
                statement();
        }
        file_ = savedFile;
        tokens_ = std::move(savedTokens);
        pos_ = savedPos;
        open_.pop_back();
    }

private:
    // Needs a token list that is not empty. tokenize ensures this by ending its list with End.
    const Token& peek() const { return tokens_[pos_]; }
    // Stays on the final End token instead of stepping past it, so peek remains valid however
    // often next is called. The reference lasts only as long as the token list it points into.
    const Token& next() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
    CompileError error(const std::string& reason) const { return CompileError(file_, peek().line, reason); }

    bool isWord(const char* word) const { return peek().kind == Token::Kind::Name && upper(peek().text) == word; }
    bool isPunct(const char* p) const { return peek().kind == Token::Kind::Punct && peek().text == p; }
    void skipComma()
    {
        if (isPunct(","))
            next();
    }
    void expectComma()
    {
        if (!isPunct(","))
            throw error("expected ','");
        next();
    }

    std::string text(const char* what)
    {
        if (peek().kind != Token::Kind::Text)
            throw error(std::string("expected ") + what + " in quotes");
        return next().text;
    }

    // number | -number | NAME | ( expr ), with | and NOT between terms.
    long expression()
    {
        // Joins terms from left to right, so 1 | 4 gives 5. NOT has no meaning here;
        // styleExpression handles it.
        long value = term();
        while (isPunct("|")) {
            next();
            value |= term();
        }
        return value;
    }

    // NOT x in a style clears bits; it is applied by the callers of styleExpression.
    long term()
    {
        // The lexer delivers -1 as a minus and a number. The sign binds to a single term, so -1 |
        // 2 means (-1) | 2.
        if (isPunct("-")) {
            next();
            return -term();
        }
        if (isPunct("(")) {
            next();
            long value = expression();
            if (!isPunct(")"))
                throw error("expected ')'");
            next();
            return value;
        }
        if (peek().kind == Token::Kind::Number)
            return next().number;
        if (peek().kind == Token::Kind::Name) {
            std::string name = peek().text;
            // The script's own defines are searched before the built-in constants, so a #define
            // may replace one. Both lookups are case-sensitive, unlike keywords.
            if (auto found = defines_.find(name); found != defines_.end()) {
                next();
                return found->second;
            }
            if (auto constant = styleConstant(name)) {
                next();
                return static_cast<long>(*constant);
            }
            throw error("unknown name " + name);
        }
        throw error("expected a number or a name");
    }

    // A style: terms joined by |, where NOT term removes bits from the default.
    uint32_t styleExpression(uint32_t base)
    {
        // Terms are applied in order and NOT covers one term or one bracketed group. From a base
        // of 0x50000000 (WS_CHILD | WS_VISIBLE), NOT WS_VISIBLE | WS_TABSTOP gives 0x40010000. The
        // casts bring back the 32-bit pattern where a long has made WS_POPUP negative.
        uint32_t style = base;
        for (;;) {
            if (isWord("NOT")) {
                next();
                style &= ~static_cast<uint32_t>(term());
            } else {
                style |= static_cast<uint32_t>(term());
            }
            if (!isPunct("|"))
                return style;
            next();
        }
    }

    // Acts on one directive line, split again into words here because the lexer keeps it whole.
    // #ifndef and #endif are accepted but not evaluated, so the lines between them are read even
    // when the guard name is already defined.
    void directive(const Token& token)
    {
        std::istringstream words(token.text);
        std::string word;
        words >> word;
        if (word == "#define") {
            std::string name;
            words >> name;
            std::string rest;
            std::getline(words, rest);
            if (name.empty())
                throw CompileError(file_, token.line, "#define needs a name");
            // Tokenizing the rest of the line also drops a trailing comment. A list of one token
            // holds only End, meaning that no value was given.
            std::vector<Token> valueTokens = tokenize(rest, file_);
            if (valueTokens.size() == 1) {   // a define without value, e.g. an include guard
                defines_[name] = 1;
                return;
            }
            // The value is read by the ordinary expression() by putting its tokens in place of the
            // file's for a moment. token still refers to a valid element, now owned by saved.
            std::vector<Token> saved = std::move(tokens_);
            size_t savedPos = pos_;
            tokens_ = std::move(valueTokens);
            for (auto& t : tokens_)
                t.line = token.line;
            pos_ = 0;
            // The value is computed now, not at each use, so it can name only defines already
            // read. After #define A 4, the line #define B A | 1 stores 5. A repeated #define
            // replaces the earlier value.
            defines_[name] = expression();
            if (peek().kind != Token::Kind::End)
                throw CompileError(file_, token.line, "text after the value of #define " + name);
            tokens_ = std::move(saved);
            pos_ = savedPos;
        } else if (word == "#include") {
            std::string target;
            std::getline(words, target);
            // With nothing after #include the search finds no character and the erase empties
            // target, which the length check below then rejects.
            target.erase(0, target.find_first_not_of(" \t"));
            if (target.size() >= 2 && target.front() == '<')
                return;   // system headers: the constants they hold are built in
            if (target.size() < 2 || target.front() != '"' || target.back() != '"')
                throw CompileError(file_, token.line, "#include needs a file name in quotes");
            std::string name = target.substr(1, target.size() - 2);
            std::string path = resolve(name, token.line);
            // A file that is still being read would be read again without end.
            if (std::find(open_.begin(), open_.end(), fs::weakly_canonical(path)) != open_.end())
                throw CompileError(file_, token.line, name + " includes itself");
            parseFile(path, true);
        } else if (word == "#ifndef" || word == "#endif" || word == "#pragma") {
            // include guards of headers shared with C code
        } else {
            throw CompileError(file_, token.line, "unknown directive " + word);
        }
    }

    std::string resolve(const std::string& name, int line) const
    {
        // For a script sub/app.rc the name pictures/b.bmp gives sub/pictures/b.bmp. An absolute
        // name replaces the folder altogether.
        fs::path path = fs::path(file_).parent_path() / name;
        // Only a regular file can be read in; a folder (an empty name is the script's own folder)
        // or a name the host refuses (too long) is no file either.
        std::error_code ec;
        if (!fs::is_regular_file(path, ec))
            throw CompileError(file_, line, "no file " + name);
        return path.string();
    }

    ResourceName resourceName()
    {
        ResourceName name;
        // A word with no #define is the resource's text name, while a defined word goes through
        // term() and becomes its number. Numbers must fit 16 bits: 65535 is accepted, 65536 and -1
        // are not.
        if (peek().kind == Token::Kind::Name && !defines_.count(peek().text)) {
            name.text = upper(next().text);
        } else {
            long id = term();
            if (id < 0 || id > 0xFFFF)
                throw error("resource id out of range");
            name.id = static_cast<uint16_t>(id);
        }
        return name;
    }

    void statement()
    {
        // Tested first because this statement has no name in front; resourceName() would otherwise
        // take the word as a text name.
        if (isWord("STRINGTABLE")) {
            next();
            stringTable();
            return;
        }
        ResourceName name = resourceName();
        if (peek().kind != Token::Kind::Name)
            throw error("expected a resource type after the name");
        std::string type = upper(next().text);
        if (type == "BITMAP")
            fileResource(RT_BITMAP, name);
        else if (type == "ICON")
            fileResource(RT_ICON, name);
        else if (type == "CURSOR")
            fileResource(RT_CURSOR, name);
        else if (type == "DIALOG")
            dialog(name);
        else
            throw CompileError(file_, tokens_[pos_ - 1].line, "unknown resource type " + type);
    }

    void skipLoadOptions()
    {
        while (peek().kind == Token::Kind::Name && isLoadOption(upper(peek().text)))
            next();
    }

    void fileResource(LPCSTR type, const ResourceName& name)
    {
        skipLoadOptions();
        // Taken before text() moves on, so errors about the file point at the line that names it.
        int line = peek().line;
        std::string path = resolve(text("a file name"), line);
        std::string read = readInput(path, file_, line);
        std::vector<unsigned char> bytes(read.begin(), read.end());
        // The RT_ constants are small numbers carried in a pointer type, and the low word recovers
        // the number.
        uint16_t typeId = LOWORD(type);
        if (typeId == LOWORD(RT_BITMAP)) {
            // A bitmap needs at least 54 bytes, the 14-byte file header plus the 40-byte info
            // header, so the erase below cannot run past the end. Icons and cursors are checked
            // for length alone and kept whole.
            if (bytes.size() < 14 + sizeof(BITMAPINFOHEADER) || bytes[0] != 'B' || bytes[1] != 'M')
                throw CompileError(file_, line, path + " is not a bitmap file");
            bytes.erase(bytes.begin(), bytes.begin() + 14);   // resources keep the DIB without its file header
        } else if (bytes.size() < 6) {
            throw CompileError(file_, line, path + " is too short for an icon or cursor file");
        }
        script_.dependencies.push_back(fs::absolute(path).string());
        script_.files.push_back({typeId, name, path, std::move(bytes)});
    }

    // Consumes a token only on a match, so callers can use it as a test. blockEnd works the same
    // way.
    bool blockStart()
    {
        if (isWord("BEGIN") || isPunct("{")) {
            next();
            return true;
        }
        return false;
    }
    bool blockEnd()
    {
        if (isWord("END") || isPunct("}")) {
            next();
            return true;
        }
        return false;
    }

    void stringTable()
    {
        skipLoadOptions();
        if (!blockStart())
            throw error("expected BEGIN");
        while (!blockEnd()) {
            // At the end of the file next() no longer advances, so the open block is reported here
            // rather than as a missing number by term().
            if (peek().kind == Token::Kind::End)
                throw error("STRINGTABLE is not closed with END");
            int line = peek().line;
            long id = term();
            if (id < 0 || id > 0xFFFF)
                throw CompileError(file_, line, "string id out of range");
            skipComma();
            std::string value = text("the string");
            // script_.strings collects the entries of every STRINGTABLE, so an id used twice is
            // found across tables too.
            for (const auto& s : script_.strings)
                if (s.id == id)
                    throw CompileError(file_, line, "string " + std::to_string(id) + " is defined twice");
            script_.strings.push_back({static_cast<uint16_t>(id), value});
        }
    }

    void dialog(const ResourceName& name)
    {
        skipLoadOptions();
        mv::resources::DialogTemplate dlg;
        dlg.x = static_cast<int>(expression());
        expectComma();
        dlg.y = static_cast<int>(expression());
        expectComma();
        dlg.cx = static_cast<int>(expression());
        expectComma();
        dlg.cy = static_cast<int>(expression());
        uint32_t style = WS_POPUP | WS_BORDER | WS_SYSMENU;   // the default when STYLE is missing
        // Kept apart from dlg.caption because CAPTION "" must still add WS_CAPTION.
        bool hasCaption = false;
        for (;;) {
            if (isWord("STYLE")) {
                next();
                // Base 0 means that STYLE replaces the default style instead of adding to it.
                style = styleExpression(0);
            } else if (isWord("CAPTION")) {
                next();
                dlg.caption = text("the caption");
                hasCaption = true;
            } else if (isWord("FONT")) {
                next();
                dlg.fontPoints = static_cast<int>(expression());
                expectComma();
                dlg.fontFace = text("the font face");
            } else {
                break;
            }
        }
        // Added after the loop so the order of the clauses does not matter: CAPTION followed by
        // STYLE WS_POPUP still ends as 0x80C00000.
        if (hasCaption)
            style |= WS_CAPTION;
        if (!dlg.fontFace.empty())
            style |= DS_SETFONT;
        dlg.style = style;
        if (!blockStart())
            throw error("expected BEGIN");
        while (!blockEnd()) {
            if (peek().kind == Token::Kind::End)
                throw error("DIALOG is not closed with END");
            dlg.controls.push_back(control());
        }
        script_.dialogs.push_back({name, std::move(dlg)});
    }

    void position(mv::resources::DialogControl& c, bool sizeOptional)
    {
        expectComma();
        c.x = static_cast<int>(expression());
        expectComma();
        c.y = static_cast<int>(expression());
        // A comma after y promises a size, and then both cx and cy are required. An ICON that
        // gives a style must therefore give its size first.
        if (sizeOptional && !isPunct(","))
            return;
        expectComma();
        c.cx = static_cast<int>(expression());
        expectComma();
        c.cy = static_cast<int>(expression());
    }

    mv::resources::DialogControl control()
    {
        constexpr uint32_t child = WS_CHILD | WS_VISIBLE;
        struct Kind {
            const char* keyword;
            const char* className;
            uint32_t style;
        };
        static const Kind kinds[] = {
            {"LTEXT", "STATIC", SS_LEFT | WS_GROUP},
            {"CTEXT", "STATIC", SS_CENTER | WS_GROUP},
            {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP},
            {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP},
            {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP},
        };
        if (peek().kind != Token::Kind::Name)
            throw error("expected a control statement");
        std::string keyword = upper(peek().text);
        // Kept because the keyword is consumed before it is known to be valid; the error at the
        // end still names its line.
        int line = peek().line;
        next();
        mv::resources::DialogControl c;
        if (keyword == "CONTROL") {
            c.text = text("the control text");
            expectComma();
            c.id = static_cast<int>(expression());
            expectComma();
            if (peek().kind == Token::Kind::Text)
                c.className = next().text;
            else if (peek().kind == Token::Kind::Name)
                c.className = next().text;
            else
                throw error("expected a class name");
            // These two classes get one spelling, the same as in the kinds table. Other class
            // names keep the script's spelling.
            std::string upperClass = upper(c.className);
            if (upperClass == "BUTTON" || upperClass == "STATIC")
                c.className = upperClass;
            expectComma();
            // In CONTROL the style stands before the position, while the other statements take it
            // last and optionally.
            c.style = styleExpression(child);
            position(c, false);
            return c;
        }
        if (keyword == "ICON") {
            c.className = "STATIC";
            // The icon's name is kept as text. ICON 141 stores "#141", the Windows way to write a
            // numeric name, and an undefined word is stored in upper case.
            if (peek().kind == Token::Kind::Text)
                c.text = next().text;
            else if (peek().kind == Token::Kind::Name && !defines_.count(peek().text))
                c.text = upper(next().text);
            else
                c.text = "#" + std::to_string(term());
            expectComma();
            c.id = static_cast<int>(expression());
            position(c, true);
            c.style = child | SS_ICON;
            if (isPunct(",")) {
                next();
                c.style = styleExpression(c.style);
            }
            return c;
        }
        for (const Kind& kind : kinds) {
            if (keyword != kind.keyword)
                continue;
            c.className = kind.className;
            c.text = text("the control text");
            expectComma();
            c.id = static_cast<int>(expression());
            position(c, false);
            c.style = child | kind.style;
            if (isPunct(",")) {
                next();
                // The keyword's own style is the base, so the script can add to it or take from
                // it: LTEXT starts as 0x50020000, and NOT WS_GROUP leaves 0x50000000.
                c.style = styleExpression(c.style);
            }
            return c;
        }
        throw CompileError(file_, line, "unknown control " + keyword);
    }

    Script& script_;
    std::map<std::string, long>& defines_;
    std::string file_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    std::vector<fs::path> open_;   // the files being read, outermost first
};

} // namespace

Script parseScript(const std::string& path)
{
    // Parser holds references to both locals, which outlive the temporary object. The defines are
    // dropped once parsing ends, since their values are already in the resources.
    Script script;
    std::map<std::string, long> defines;
    Parser(script, defines).parseFile(path, false);
    return script;
}

} // namespace mv::rc
