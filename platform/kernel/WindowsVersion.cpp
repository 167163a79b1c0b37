/*
 * WindowsVersion.cpp -- the Windows version a machine pretends to run, as text.
 *
 * The minor number is the two-digit fraction that GetVersion reports: Windows 3.1 reports 3.10, so
 * "3.1" means minor 10 and "3.95" minor 95, exactly as the version is written in decimal.
 */
#include <cstdio>

#include "core/AsciiText.h"
#include "kernel/MachineFormat.h"

namespace mv::kernel {

namespace {

bool allDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

std::optional<WindowsVersion> parseWindowsVersion(const std::string& input)
{
    std::string text = core::asciiLower(core::trimBlanks(input));
    // The short names that mvrun --windows accepts, one per Windows that the suite supports.
    if (text == "31")
        return WindowsVersion{3, 10, false};
    if (text == "95")
        return WindowsVersion{3, 95, false};
    if (text == "nt4" || text == "nt")
        return WindowsVersion{3, 10, true};   // 16-bit programs see Windows NT as 3.10 with WF_WINNT

    WindowsVersion version;
    std::string_view rest = text;
    const std::string_view ntSuffix = "+nt";
    if (rest.size() > ntSuffix.size() && rest.substr(rest.size() - ntSuffix.size()) == ntSuffix) {
        version.nt = true;
        rest.remove_suffix(ntSuffix.size());
    }
    size_t dot = rest.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    std::string_view major = rest.substr(0, dot), minor = rest.substr(dot + 1);
    // GetVersion keeps each number in one byte; the fraction has at most two digits.
    if (!allDigits(major) || major.size() > 3 || !allDigits(minor) || minor.size() > 2)
        return std::nullopt;
    version.major = std::stoi(std::string(major));
    version.minor = std::stoi(std::string(minor)) * (minor.size() == 1 ? 10 : 1);
    if (version.major < 1 || version.major > 255)
        return std::nullopt;
    return version;
}

std::string formatWindowsVersion(const WindowsVersion& version)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d%s", version.major, version.minor, version.nt ? "+nt" : "");
    return text;
}

} // namespace mv::kernel
