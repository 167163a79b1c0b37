/*
 * MachineIni.cpp -- reads machine.ini into a Machine.
 *
 * The file is an INI file: [Section] lines, KEY=VALUE lines, blank lines and comments starting with
 * ';'. Section and key names match without regard to case. A line that is none of these, a value that
 * does not parse, or a drive whose host folder is missing makes the whole machine unusable, with a
 * one-line reason naming the line; unknown sections and keys are ignored so that newer machine files
 * still open.
 */
#include <algorithm>
#include <charconv>
#include <fstream>

#include "core/AsciiText.h"
#include "kernel/MachineFormat.h"

namespace mv::kernel {

namespace fs = std::filesystem;

namespace {

constexpr unsigned MaxScreenSide = 8192;        // far beyond any display a Windows 3.1 driver offered
constexpr unsigned long MaxMemoryKB = 4194304;  // 4 GiB: more than a 32-bit Windows could address

// Accepts the text only if it is a number from end to end: "24" gives 24, while "24px" stops at
// the p and fails, as do an empty text, a sign and a number too large for the type. The value
// counts only when the result is true.
bool parseNumber(std::string_view text, unsigned long& value)
{
    text = core::trimBlanks(text);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Checks the form alone: a letter, a colon and a backslash, with no forward slash anywhere.
// Whether the machine has that drive or directory is not looked at.
bool isDosDirectory(std::string_view path)
{
    return path.size() >= 3 && core::asciiUpper(path[0]) >= 'A' && core::asciiUpper(path[0]) <= 'Z' && path[1] == ':' &&
           path[2] == '\\' && path.find('/') == std::string_view::npos;
}

} // namespace

// Fills the machine line by line, so after a false return it may hold a mix of old and new
// settings and must not be used.
bool MachineLoader::load(const fs::path& folder, Machine& machine, std::string& error)
{
    std::ifstream in(folder / "machine.ini", std::ios::binary);
    if (!in) {
        error = "cannot read " + (folder / "machine.ini").string();
        return false;
    }
    machine.folder_ = folder;
    // These lists grow by one entry per line and must start empty. The single settings are not
    // reset: one that the file leaves out keeps the value the caller's machine came with.
    machine.drives_.clear();
    machine.environment_.clear();
    machine.desktop_.clear();

    auto fail = [&](int line, const std::string& why) {
        error = "machine.ini line " + std::to_string(line) + ": " + why;
        return false;
    };

    std::string section, raw;
    // Kept aside until the whole file is read, because a Version line assigns the entire version,
    // nt included, and would undo an NT=1 that stands above it.
    bool ntFlag = false;
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        ++lineNumber;
        std::string_view line = core::trimBlanks(raw);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 3)
                return fail(lineNumber, "a section line must read [Name]");
            section = core::asciiLower(core::trimBlanks(line.substr(1, line.size() - 2)));
            continue;
        }
        // Only the first '=' divides the line, so "OPTS=a=b" gives the key OPTS and the value
        // "a=b". A line that starts with '=' has no key and is refused.
        size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0)
            return fail(lineNumber, "expected [Section] or KEY=VALUE, found '" + std::string(line) + "'");
        if (section.empty())
            return fail(lineNumber, "KEY=VALUE before the first [Section]");
        std::string key = std::string(core::trimBlanks(line.substr(0, eq)));
        std::string lowerKey = core::asciiLower(key);
        std::string value = std::string(core::trimBlanks(line.substr(eq + 1)));
        unsigned long number = 0;

        if (section == "windows") {
            if (lowerKey == "version") {
                auto version = parseWindowsVersion(value);
                if (!version)
                    return fail(lineNumber, "'" + value + "' is not a Windows version (such as 3.10, 3.95, 4.0)");
                machine.version_ = *version;
            } else if (lowerKey == "nt") {
                if (value != "0" && value != "1")
                    return fail(lineNumber, "NT must be 0 or 1");
                ntFlag = value == "1";
            } else if (lowerKey == "directory") {
                if (!isDosDirectory(value))
                    return fail(lineNumber, "Directory must be a DOS path such as C:\\WINDOWS");
                // Drops trailing backslashes but stops at three characters, so "c:\windows\" ends
                // as "C:\WINDOWS" while the root "C:\" keeps its backslash.
                while (value.size() > 3 && value.back() == '\\')
                    value.pop_back();
                machine.windowsDirectory_ = core::asciiUpper(value);
            }
        } else if (section == "drives") {
            if (key.size() != 1)
                return fail(lineNumber, "'" + key + "' is not a drive letter");
            std::string why;
            auto drive = parseDriveSpec(key[0], value, folder, why);
            if (!drive)
                return fail(lineNumber, why);
            // The last entry for a letter wins. Erasing comes before the test for an empty host,
            // so a later "none" also takes away a drive that an earlier line defined.
            std::erase_if(machine.drives_, [&](const Drive& d) { return d.letter == drive->letter; });
            if (drive->host.empty())
                continue;
            std::error_code ec;
            // An image is a file and skips the folder test. With the error code passed in, a host
            // error counts as "not a folder" instead of throwing.
            if (!drive->image && !fs::is_directory(drive->host, ec))
                return fail(lineNumber, "host folder " + drive->host.string() + " of drive " +
                                            std::string(1, drive->letter) + ": is not a folder");
            machine.drives_.push_back(*drive);
        } else if (section == "environment") {
            std::string name = core::asciiUpper(key);
            // Names are stored in upper case, so "temp" and "TEMP" are one variable; the later
            // line replaces the earlier and moves to the end of the list.
            std::erase_if(machine.environment_, [&](const auto& entry) { return entry.first == name; });
            machine.environment_.emplace_back(name, value);
        } else if (section == "display") {
            if (lowerKey == "bitsperpixel") {
                if (!parseNumber(value, number) || (number != 8 && number != 16 && number != 24 && number != 32))
                    return fail(lineNumber, "BitsPerPixel must be 8, 16, 24 or 32");
                machine.bitsPerPixel_ = static_cast<int>(number);
            } else if (lowerKey == "width" || lowerKey == "height") {
                // The range is tested before the cast to int, so the narrowing cannot change the
                // number.
                if (!parseNumber(value, number) || number == 0 || number > MaxScreenSide)
                    return fail(lineNumber, key + " must be a number of pixels from 1 to 8192");
                (lowerKey == "width" ? machine.screenWidth_ : machine.screenHeight_) = static_cast<int>(number);
            }
        } else if (section == "memory") {
            if (lowerKey == "basekb" || lowerKey == "extendedkb") {
                // Zero is allowed here, unlike for the screen sides.
                if (!parseNumber(value, number) || number > MaxMemoryKB)
                    return fail(lineNumber, key + " must be a number of kilobytes");
                (lowerKey == "basekb" ? machine.baseKB_ : machine.extendedKB_) = static_cast<unsigned>(number);
            }
        } else if (section == "programs") {
            if (lowerKey == "allowhostprograms") {
                if (value != "0" && value != "1")
                    return fail(lineNumber, "AllowHostPrograms must be 0 or 1");
                machine.hostProgramsAllowed_ = value == "1";
            }
        } else if (section == "desktop") {
            // The key is not used: windows are kept in the order of their lines. The first comma
            // divides the value, so "Main,Files, all" gives the caption "Files, all"; without a
            // comma the whole value is the class name and the caption stays empty.
            size_t comma = value.find(',');
            DesktopWindow window;
            window.className = std::string(core::trimBlanks(std::string_view(value).substr(0, comma)));
            if (comma != std::string::npos)
                window.caption = std::string(core::trimBlanks(std::string_view(value).substr(comma + 1)));
            machine.desktop_.push_back(std::move(window));
        }
    }
    // NT=1 adds the flag to whatever version was read; NT=0 does not take it from a version
    // written with "+nt".
    if (ntFlag)
        machine.version_.nt = true;
    // Puts the drives in letter order whatever the order in the file. Each letter occurs once by
    // now, so no ties arise.
    std::sort(machine.drives_.begin(), machine.drives_.end(),
              [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    return true;
}

} // namespace mv::kernel
