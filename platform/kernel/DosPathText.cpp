/*
 * DosPathText.cpp -- DOS paths taken apart as text (see DosPathText.h).
 */
#include "kernel/DosPathText.h"

#include "core/AsciiText.h"

namespace mv::kernel {

// Cuts a DOS path at its separators by searching the stored text; fileName, extension and
// withoutExtension all rely on fileNameStart, so they agree on where the last component begins.
bool DosPathText::hasDrive() const
{
    if (text_.size() < 2 || text_[1] != ':')
        return false;
    char letter = core::asciiUpper(text_[0]);
    return letter >= 'A' && letter <= 'Z';
}

char DosPathText::driveLetter() const { return hasDrive() ? core::asciiUpper(text_[0]) : '\0'; }

bool DosPathText::isAnchored() const { return hasDrive() || (!text_.empty() && text_[0] == '\\'); }

size_t DosPathText::fileNameStart() const
{
    size_t cut = text_.find_last_of("\\:");
    return cut == std::string::npos ? 0 : cut + 1;
}

std::string DosPathText::directory() const
{
    size_t cut = text_.find_last_of('\\');
    return cut == std::string::npos ? std::string() : text_.substr(0, cut + 1);
}

std::string DosPathText::fileName() const { return text_.substr(fileNameStart()); }

std::string DosPathText::extension() const
{
    size_t dot = text_.rfind('.');
    // A dot before the file name belongs to a directory: in "A.B\C" the dot is at 1 and the name
    // starts at 4, so the result is empty.
    return dot == std::string::npos || dot < fileNameStart() ? std::string() : text_.substr(dot + 1);
}

std::string DosPathText::withoutExtension() const
{
    size_t dot = text_.rfind('.');
    return dot == std::string::npos || dot < fileNameStart() ? text_ : text_.substr(0, dot);
}

DosPathText DosPathText::joined(std::string_view name) const
{
    if (text_.empty())
        return std::string(name);
    char last = text_.back();
    std::string out = text_;
    // "C:" joined with "X" gives "C:X", still relative to that drive's current directory; a
    // backslash added here would anchor it at the root.
    if (last != '\\' && last != ':')
        out += '\\';
    out += name;
    return out;
}

} // namespace mv::kernel
