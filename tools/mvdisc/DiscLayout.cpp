/*
 * DiscLayout.cpp -- see DiscLayout.h.
 */
#include "DiscLayout.h"

#include <mvplatform.h>

#include "DiscCheck.h"
#include "Findings.h"
#include "ScratchMachine.h"
#include "SetupCheck.h"
#include "core/AsciiText.h"

namespace mv::mvdisc {

namespace fs = std::filesystem;
using mv::mvcheck::checkSetup;
using mv::mvcheck::Findings;
using mv::mvcheck::namesWindows31CannotRead;
using mv::mvpack::ScratchMachine;

namespace {

bool isLabelCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

constexpr size_t HostPathSize = 4096;

} // namespace

const char* const AutorunInf = "[autorun]\r\nopen=SETUP.EXE\r\nicon=SETUP.EXE,0\r\n";

std::string defaultLabel(const fs::path& folder)
{
    std::string label;
    // Works byte by byte and stops at the limit: "my disc-2" becomes "MY_DISC_2". A name that
    // leaves only underscores, or nothing, falls back to "CDROM".
    for (char c : fs::absolute(folder).lexically_normal().filename().string()) {
        if (label.size() == MaxLabelLength)
            break;
        char upper = core::asciiUpper(c);
        label += isLabelCharacter(upper) ? upper : '_';
    }
    return label.find_first_not_of('_') == std::string::npos ? "CDROM" : label;
}

bool isValidLabel(const std::string& text)
{
    if (text.empty() || text.size() > MaxLabelLength)
        return false;
    for (char c : text)
        if (!isLabelCharacter(c))
            return false;
    return true;
}

fs::path rootEntry(const fs::path& folder, const std::string& name)
{
    std::error_code ec;
    // An error while listing ends the loop, so a folder that cannot be read looks the same as one
    // without the entry.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (core::equalsNoCase(it->path().filename().string(), name))
            return it->path();
    return {};
}

bool hasAutorunScript(const fs::path& folder)
{
    for (const char* name : {"autorun", "autorun.sh", ".autorun"})
        if (!rootEntry(folder, name).empty())
            return true;
    return false;
}

bool namesWindows31Refuses(const fs::path& folder, std::vector<std::string>& names, std::string& error)
{
    // Must be open before the two checks below, which name the folder as E:\, and stay so until
    // the paths are converted back.
    ScratchMachine machine;
    if (!machine.open(folder, 'E', error))
        return false;
    Findings ignored;   // the settings are mvcheck's business; here they only say where 3.1 reads
    std::vector<std::string> diskSets;
    checkSetup("E:\\", ignored, &diskSets);
    fs::path root = fs::absolute(folder).lexically_normal();
    for (const std::string& dosPath : namesWindows31CannotRead("E:\\", diskSets)) {
        char host[HostPathSize];
        // Without a host path the DOS path is reported instead, so the name still counts as
        // refused.
        if (MvDosToHostPath(dosPath.c_str(), host, sizeof host))
            names.push_back(fs::path(host).lexically_relative(root).generic_string());
        else
            names.push_back(dosPath);
    }
    return true;
}

} // namespace mv::mvdisc
