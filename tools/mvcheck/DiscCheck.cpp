/*
 * DiscCheck.cpp -- see DiscCheck.h. The tree is walked through the kernel's drive listing, so a
 * folder and an image are looked at the same way.
 */
#include "DiscCheck.h"

#include <algorithm>
#include <functional>

#include "CdFiles.h"
#include "kernel/DriveFiles.h"
#include "kernel/Machine.h"

namespace mv::mvcheck {

namespace {

namespace k = mv::kernel;

constexpr size_t BaseLength = 8;
constexpr size_t ExtensionLength = 3;

bool isDCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::optional<std::vector<k::ListedEntry>> listed(const std::string& dosPath)
{
    auto resolved = k::resolveDosPath(dosPath);
    return resolved ? k::listDirectory(*resolved) : std::nullopt;
}

// Calls visit for every entry below dir, directories before what they hold.
void walk(const std::string& dir, const std::function<void(const std::string&, const k::ListedEntry&)>& visit)
{
    auto entries = listed(dir);
    // A directory that does not resolve or cannot be listed ends its branch without a finding, and
    // the walk goes on with its siblings.
    if (!entries)
        return;
    for (const auto& entry : *entries) {
        std::string path = joinDos(dir, entry.name);
        visit(path, entry);
        if (entry.facts.directory)
            walk(path, visit);
    }
}

// For the time of a look, the machine reads as another Windows.
class WindowsScope {
public:
    // The version in force is saved before the body replaces it. The destructor puts it back on
    // every way out of the scope.
    explicit WindowsScope(k::WindowsVersion version) : before_(k::Machine::current().windowsVersion())
    {
        k::Machine::current().setWindowsVersion(version);
    }
    ~WindowsScope() { k::Machine::current().setWindowsVersion(before_); }

private:
    k::WindowsVersion before_;
};

// The path of an entry of root named like name, or "" when root has none.
std::string rootFile(const std::string& root, const std::string& name)
{
    std::string path = joinDos(root, name);
    return isFile(path) ? path : "";
}

void checkAutorun(const std::string& root, Findings& findings)
{
    std::string inf = rootFile(root, "AUTORUN.INF");
    if (inf.empty()) {
        findings.warning(joinDos(root, "AUTORUN.INF"), "missing: Windows 95 and later do not start setup when the disc is inserted");
        return;
    }
    // A missing setup program is reported by the settings check already.
    auto namesMissingSetup = [&](const std::string& name) {
        // Only the last component is compared, so while the root has no SETUP.EXE, an open of
        // "SETUP.EXE" adds no second error here.
        return equalNoCase(dosFileName(name), "SETUP.EXE") && !isFile(joinDos(root, "SETUP.EXE"));
    };
    Command open = splitCommand(profileValue(inf, "autorun", "open"));
    // "open=setup /x" gives the program "setup", and findProgramFile then finds SETUP.EXE by
    // adding the extension. An empty name is kept apart, since joining it would yield the root
    // itself.
    std::string program = open.program.empty() ? "" : findProgramFile(joinDos(root, open.program));
    if (open.program.empty())
        findings.error(inf, "[autorun] has no open: Windows starts nothing when the disc is inserted");
    else if (program.empty() && !namesMissingSetup(open.program))
        findings.error(inf, "[autorun] open names " + open.program + ", which is not on the disc");
    else if (!program.empty() && !equalNoCase(dosFileName(program), "SETUP.EXE"))
        findings.warning(inf, "[autorun] open starts " + open.program + " instead of setup");
    std::string icon = profileValue(inf, "autorun", "icon");
    // Without a comma, find returns npos and substr keeps the whole value.
    icon = icon.substr(0, icon.find(','));   // "SETUP.EXE,0": the file, then the icon's number
    if (!icon.empty() && !isFile(joinDos(root, icon)) && !namesMissingSetup(icon))
        findings.error(inf, "[autorun] icon names " + icon + ", which is not on the disc");
}

void checkSize(const std::string& root, Findings& findings)
{
    unsigned long long total = 0;
    walk(root, [&](const std::string&, const k::ListedEntry& entry) { total += entry.facts.size; });
    // A total of exactly DiscBytes still passes.
    if (total > DiscBytes)
        findings.error(root, "holds " + std::to_string(total) + " bytes of files, more than the " +
                                 std::to_string(DiscBytes) + " of a 74-minute CD");
}

} // namespace

bool isLevel1Name(const std::string& name, bool directory)
{
    // The first dot splits the name, so "A.B.C" has the extension "B.C", which fails below because
    // a dot is no allowed character. Without a dot, the base is the whole name.
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    auto allD = [](const std::string& text) { return std::all_of(text.begin(), text.end(), isDCharacter); };
    if (base.empty() || base.size() > BaseLength || !allD(base))
        return false;
    if (dot == std::string::npos)
        return true;
    // A directory with any dot is refused. A file such as "README." passes, because all_of is true
    // for an empty extension.
    return !directory && extension.size() <= ExtensionLength && allD(extension);
}

std::vector<std::string> namesWindows31CannotRead(const std::string& root, const std::vector<std::string>& diskSets)
{
    // This must stand before the first listing, and it lasts until the function returns, so all
    // the listings below are made under version 3.10.
    WindowsScope asWindows31({3, 10, false});
    std::vector<std::string> bad;
    // Disk sets may share parent directories or lie inside one another, so a path already in the
    // list is not added again.
    auto judge = [&](const std::string& path, const k::ListedEntry& entry) {
        if (!isLevel1Name(entry.name, entry.facts.directory) && std::find(bad.begin(), bad.end(), path) == bad.end())
            bad.push_back(path);
    };
    if (auto entries = listed(root))
        for (const auto& entry : *entries)
            if (!entry.facts.directory)
                judge(joinDos(root, entry.name), entry);
    for (const std::string& diskSet : diskSets) {
        // The directories from the root down to the disk set, then all it holds.
        std::string dir = root;
        // Each disk set must begin with root. With root "E:\" and the set "E:\WIN31\DISK1", rest
        // is "WIN31\DISK1", and the loop judges "E:\WIN31", then "E:\WIN31\DISK1". A set equal to
        // root leaves rest empty and skips the loop.
        std::string rest = diskSet.substr(root.size());
        for (size_t start = 0; start < rest.size();) {
            // The last component has no backslash after it: min turns npos into the length, and
            // end + 1 then ends the loop.
            size_t end = std::min(rest.find('\\', start), rest.size());
            std::string name = rest.substr(start, end - start);
            dir = joinDos(dir, name);
            // judge reads only the name and the directory flag, so an entry made up from the path
            // is enough.
            judge(dir, {name, {true}});
            start = end + 1;
        }
        // walk visits what lies below diskSet but not diskSet itself, which the loop has judged.
        walk(diskSet, judge);
    }
    return bad;
}

void checkDisc(const std::string& root, const std::vector<std::string>& windows31DiskSets, Findings& findings)
{
    // The version is restored when this call returns, so the checks below see the machine as it
    // was before.
    for (const std::string& path : namesWindows31CannotRead(root, windows31DiskSets))
        findings.error(path, "is no 8.3 name of capitals, digits and '_': Windows 3.1 cannot read it from a CD");
    // A first diskette has no automatic start.
    std::string settings = joinDos(root, "mvsetup.ini");
    // A settings file without a location counts as a CD through the fallback, just as a missing
    // file does.
    if (!isFile(settings) || equalNoCase(profileValue(settings, "Setup", "location", "cdrom"), "cdrom"))
        checkAutorun(root, findings);
    checkSize(root, findings);
}

} // namespace mv::mvcheck
