/*
 * Associations.cpp -- reading and applying [extensions] entries (see Associations.h).
 */
#include "shell/Associations.h"

#include <cctype>

#include <windows.h>

#include "core/AsciiText.h"
#include "kernel/DosPathText.h"

namespace mv::shell {

namespace {

// WIN.INI values are read into buffers of this size, as the programs do (259 characters).
constexpr int kValueBuffer = 260;

} // namespace

std::optional<Association> parseAssociation(std::string_view value)
{
    // Trimmed first, so that a leading blank is not taken for the end of the program name.
    // "notepad.exe ^.txt" splits into "notepad.exe" and "^.txt".
    std::string_view text = core::trimBlanks(value);
    size_t blank = text.find(' ');
    Association a;
    // With no blank in the text, substr gets npos and takes all of it, and arguments stays empty.
    a.program = std::string(text.substr(0, blank));
    if (blank != std::string_view::npos)
        a.arguments = std::string(core::trimBlanks(text.substr(blank + 1)));
    if (a.program.empty())
        return std::nullopt;
    return a;
}

std::optional<Association> lookupAssociation(std::string_view extension)
{
    if (extension.empty())
        return std::nullopt;
    char value[kValueBuffer] = {};
    std::string key(extension);
    // A missing key yields the empty default, which parseAssociation turns into nullopt. A longer
    // value arrives cut to 259 characters.
    GetProfileString("extensions", key.c_str(), "", value, sizeof value);
    return parseAssociation(value);
}

std::string documentArguments(const Association& association, std::string_view documentPath)
{
    const std::string& args = association.arguments;
    if (args.find('^') == std::string::npos)
        return args.empty() ? std::string(documentPath) : args + " " + std::string(documentPath);
    // The stem must be the leading part of documentPath, as the rest of the path is then taken as
    // its extension, dot included.
    std::string stem = kernel::DosPathText(std::string(documentPath)).withoutExtension();
    // "^.txt" for a document README.TXT gives the document's own spelling, README.TXT.
    std::string ownExtension = stem.size() < documentPath.size() ? std::string(documentPath.substr(stem.size())) : "";
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != '^') {
            out += args[i];
            continue;
        }
        size_t after = i + 1 + ownExtension.size();
        // The extension must end where the match ends: for README.TXT, "^.txt" matches, but in
        // "^.txtx" a letter follows, so "^" gives only the stem and ".txtx" is copied as written.
        bool sameExtension = !ownExtension.empty() && after <= args.size() &&
                             core::equalsNoCase(std::string_view(args).substr(i + 1, ownExtension.size()), ownExtension) &&
                             (after == args.size() || !std::isalnum(static_cast<unsigned char>(args[after])));
        if (sameExtension)
            out += documentPath;
        else
            out += stem;
        // Skips the extension already written as part of documentPath; the loop's own step passes
        // the "^".
        if (sameExtension)
            i += ownExtension.size();
    }
    return out;
}

bool isProgramFile(std::string_view dosPath)
{
    std::string ext = core::asciiUpper(kernel::DosPathText(std::string(dosPath)).extension());
    return ext == "EXE" || ext == "COM" || ext == "BAT" || ext == "PIF";
}

} // namespace mv::shell
