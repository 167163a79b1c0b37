/*
 * SetupCheck.cpp -- see SetupCheck.h. The choices follow setup's own rules: Diskset_To_OS is
 * split at commas only (a blank stays part of a name), the first disk set in file order that lists
 * the operating system wins, values compare without regard to case, and a language directory that
 * [Languages] does not list falls back to the default.
 */
#include "SetupCheck.h"

#include <algorithm>

#include <mvcommon.h>

#include "CdFiles.h"
#include "core/AsciiText.h"

namespace mv::mvcheck {

namespace {

// Works out which menus setup can start from a CD's mvsetup.ini and reports what breaks on the
// way. SetupChecker::run() passes its state through a chain of readers: the mapped operating
// systems become choices_, each gets a disk set or is dropped, the reachable language directories
// collect in languages_, and addSites() crosses both lists and looks at the disk. An emptied
// choices_ is how a reader says that no menu can be reached, while the later readers still run and
// report. The order of the steps matters, since each uses what the earlier ones left.
struct VersionKey {
    const char* key;
    const char* windows;
};
// The keys of [OperatingSystem_Map], one per Windows version setup tells apart.
// Windows 3.1 comes first: the names it reads are checked apart.
constexpr VersionKey versionKeys[] = {{"31", "Windows 3.1"}, {"95", "Windows 95"}, {"nt4", "Windows NT 4"}};

// Setup cuts a Count to this many numbered keys before it reads them.
constexpr long MostNumberedKeys = 32767;

const char* const OsMap = "OperatingSystem_Map";
const char* const DisksetMap = "Diskset_To_OS";

// Blanks are kept and empty pieces dropped: "win95, nt4,,x" gives "win95", " nt4" and "x". An
// empty list gives no pieces.
std::vector<std::string> commaPieces(const std::string& list)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string piece = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!piece.empty())
            pieces.push_back(piece);
        if (comma == std::string::npos)
            break;
        // At most list.size(), when the comma is the last character; substr accepts that position
        // and returns an empty piece, which is skipped.
        start = comma + 1;
    }
    return pieces;
}

std::string trimmed(const std::string& text) { return std::string(core::trimBlanks(text)); }

// "A", "A and B", "A, B and C".
std::string spokenList(const std::vector<std::string>& items)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return equalNoCase(n, name); });
}

// Made for a single run(): languages_, sites_ and windows31Sets_ are appended to and not reset.
// The Findings object is held by reference and must outlive the checker.
class SetupChecker {
public:
    SetupChecker(const std::string& root, Findings& findings)
        : root_(root), ini_(joinDos(root, "mvsetup.ini")), findings_(findings)
    {
    }

    std::vector<MenuSite> run();
    // Filled by addSites(), so it is empty until run() has got that far.
    const std::vector<std::string>& windows31DiskSets() const { return windows31Sets_; }

private:
    void error(const std::string& text) { findings_.error(ini_, text); }
    void warning(const std::string& text) { findings_.warning(ini_, text); }
    // With the default fallback a missing key and an empty value look the same, so callers test
    // for empty() alone.
    std::string value(const char* section, const std::string& key, const char* fallback = "")
    {
        return profileValue(ini_, section, key, fallback);
    }

    bool readOperatingSystems();
    void readDiskSets();
    // The values of keys 1 to Count of section; false (after an error) when Count is missing.
    bool readCountedList(const char* section, bool zeroAllowed, std::vector<std::string>& names);
    void readLanguages();
    void addSites();

    std::string root_, ini_;
    Findings& findings_;
    // Set by run() before the languages and sites are read; it decides whether paths go through
    // language, disk set and Disk1 or straight from the root.
    bool cdrom_ = true;
    struct Choice {
        // Points into versionKeys itself, not at a copy: addSites() recognises Windows 3.1 by
        // comparing this address.
        const VersionKey* version;
        std::string os, diskSet;
    };
    std::vector<Choice> choices_;          // versions that lead to a listed disk set
    std::vector<std::string> languages_;   // language directories setup can end in
    std::vector<MenuSite> sites_;
    std::vector<std::string> windows31Sets_;   // disk set directories that Windows 3.1 reads
};

bool SetupChecker::readOperatingSystems()
{
    bool any = false;
    for (const VersionKey& v : versionKeys) {
        std::string os = value(OsMap, v.key);
        if (!os.empty()) {
            choices_.push_back({&v, os, ""});
            any = true;
        }
    }
    if (!any) {
        error("[OperatingSystem_Map] names no operating system: setup beeps on every Windows");
        return false;
    }
    // Reached when at least one version is mapped, so a map without entries gives one error
    // instead of a warning per version. With just 95 mapped, 31 and nt4 are each warned about.
    for (const VersionKey& v : versionKeys)
        if (value(OsMap, v.key).empty())
            warning(std::string("[OperatingSystem_Map] has no ") + v.key + ": setup beeps on " + v.windows);
    return true;
}

// Gives each choice the first disk set whose list holds its operating system, then keeps the
// choices whose disk set [Disksets] also lists. With set1=win95 and set2=win95,nt4 the choice
// win95 gets set1 and nt4 gets set2.
void SetupChecker::readDiskSets()
{
    std::vector<std::string> keys = sectionKeys(ini_, DisksetMap);
    if (keys.empty()) {
        error("[Diskset_To_OS] is missing or empty: setup beeps on every Windows");
        choices_.clear();
        return;
    }
    // Explains in advance a mismatch that the matching below will produce: in "win95, nt4" the
    // second piece is " nt4", which does not equal nt4. The warning is limited to pieces that
    // would match a mapped system once trimmed.
    for (const std::string& key : keys)
        for (const std::string& piece : commaPieces(value(DisksetMap, key)))
            if (piece != trimmed(piece))
                for (const Choice& c : choices_)
                    if (equalNoCase(trimmed(piece), c.os))
                        warning("[Diskset_To_OS] " + key + " lists '" + piece + "' with a blank, which setup does not read as " + c.os);

    std::vector<std::string> listed;
    // When this fails, its own error stands for all: listed stays empty, no choice is kept, and
    // the choices are not reported again as unlisted.
    bool haveList = readCountedList("Disksets", false, listed);
    // Survivors are gathered apart because choices_ must stay whole until the end: the check for
    // names setup never picks compares against the dropped choices too.
    std::vector<Choice> kept;
    std::vector<std::pair<std::string, std::vector<std::string>>> unlisted;   // message -> Windows versions
    for (Choice& c : choices_) {
        for (const std::string& key : keys) {
            if (contains(commaPieces(value(DisksetMap, key)), c.os)) {
                c.diskSet = key;
                break;
            }
        }
        std::string lead = std::string("[OperatingSystem_Map] ") + c.version->key + " names " + c.os;
        if (c.diskSet.empty()) {
            error(lead + ", which no disk set of [Diskset_To_OS] serves: setup beeps on " + c.version->windows);
        } else if (haveList && !contains(listed, c.diskSet)) {
            std::string text = "[Diskset_To_OS] gives disk set " + c.diskSet + " for " + c.os +
                               ", but [Disksets] does not list it: setup beeps on ";
            // The message text serves as the key, so versions sharing a system and disk set share
            // one error. If 31 and 95 both lead to win95 in an unlisted set2, it ends in "Windows
            // 3.1 and Windows 95".
            auto it = std::find_if(unlisted.begin(), unlisted.end(), [&](const auto& u) { return u.first == text; });
            if (it == unlisted.end())
                unlisted.push_back({text, {c.version->windows}});
            else
                it->second.push_back(c.version->windows);
        } else if (haveList) {
            kept.push_back(c);
        }
    }
    for (const auto& [text, versions] : unlisted)
        error(text + spokenList(versions));
    // With a chosen disk set missing from the list, the listed names are likely misspelt: that
    // error says enough.
    for (const std::string& name : unlisted.empty() ? listed : std::vector<std::string>())
        if (std::none_of(choices_.begin(), choices_.end(), [&](const Choice& c) { return equalNoCase(c.diskSet, name); }))
            warning("[Disksets] lists " + name + ", which setup never picks: no operating system of [OperatingSystem_Map] leads to it");
    choices_ = kept;
}

// A gap in the numbered keys is an error but still returns true, so names can be shorter than
// Count and an index in it need not match a key number. With Count 2 and keys 1 and 3, names holds
// key 1, key 2 is an error and key 3 a warning.
bool SetupChecker::readCountedList(const char* section, bool zeroAllowed, std::vector<std::string>& names)
{
    std::string head = std::string("[") + section + "] ";
    std::string countText = value(section, "Count");
    if (countText.empty()) {
        error(head + "has no Count: setup beeps on every Windows");
        return false;
    }
    long count = DecimalPrefix(countText.c_str(), MostNumberedKeys);   // as setup reads it
    if (count < 0 || (count == 0 && !zeroAllowed)) {
        error(head + "Count is " + countText + ": setup beeps on every Windows");
        return false;
    }
    for (long i = 1; i <= count; ++i) {
        std::string name = value(section, std::to_string(i));
        if (name.empty())
            error(head + "Count is " + countText + ", but key " + std::to_string(i) + " is missing or empty");
        else
            names.push_back(name);
    }
    // Looks just one key past Count: with Count 2 and keys 3 and 4 present, key 3 alone is named.
    std::string beyond = value(section, std::to_string(count + 1));
    if (!beyond.empty())
        warning(head + std::to_string(count + 1) + " (" + beyond + ") lies beyond Count " + countText +
                ", so setup never reads it");
    return true;
}

// Fills languages_ with the directories setup can end in. A CD is checked against its list, map
// and default; any other location has a single language, taken without looking for a directory.
void SetupChecker::readLanguages()
{
    std::string fallback = value("Languages", "default", "enu");
    if (!cdrom_) {
        std::string location = value("Setup", "location", "cdrom");
        if (equalNoCase(location, "disk1")) {
            fallback = value("Languages", "1");
            if (fallback.empty())
                error("[Languages] 1 is empty: a first diskette (location disk1) needs its language there");
        }
        // Pushed even when empty: addSites() loops over languages_, so without an entry it would
        // look at no menu at all. Outside a CD the language does not enter the menu path.
        languages_.push_back(fallback);
        return;
    }
    std::vector<std::string> listed;
    if (!readCountedList("Languages", true, listed)) {
        // Leaves addSites() without targets. Count 0 does not come here, because zero is allowed:
        // the list is then empty and the default alone can still be reached.
        choices_.clear();
        return;
    }
    if (fallback.empty()) {
        error("[Languages] default is empty: setup has no language directory to fall back to");
        choices_.clear();
        return;
    }
    for (size_t i = 0; i < listed.size(); ++i)
        if (!isDirectory(joinDos(root_, listed[i])))
            findings_.error(joinDos(root_, listed[i]), "missing, but [Languages] lists it as a language directory");
    if (!isDirectory(joinDos(root_, fallback)))
        findings_.error(joinDos(root_, fallback),
                        "missing, but [Languages] default names it: setup falls back to it for every language without a directory of its own");

    // The language directories that setup can end in: each mapped one it confirms, and the default.
    std::vector<std::string> mapKeys = sectionKeys(ini_, "Language_Map");
    std::string override = value("Languages", "override");
    if (!override.empty()) {
        if (value("Language_Map", override).empty())
            error("[Languages] override " + override + " has no [Language_Map] entry: setup beeps on every Windows");
        else
            warning("[Languages] override is " + override + ": every PC takes that language, whatever its Windows language");
        // Replaces the whole map, so the other listed directories are later warned about as
        // unreached unless they are the default or chs. An override without an entry adds nothing
        // here, but the default's menus are still checked.
        mapKeys = {override};
    }
    // Two codes that name the same directory, even in different case, give one entry, spelt as
    // first met; otherwise addSites() would report its problems twice.
    auto reach = [&](const std::string& dir) {
        if (!contains(languages_, dir))
            languages_.push_back(dir);
    };
    for (const std::string& code : mapKeys) {
        std::string dir = value("Language_Map", code);
        if (dir.empty())
            continue;   // reported above for the override; other codes simply have no entry
        if (contains(listed, dir))
            reach(dir);
        else
            warning("[Language_Map] " + code + " names " + dir + ", which [Languages] does not list: setup takes " +
                    fallback + " instead");
    }
    // Added whether or not [Languages] lists it, since an unlisted or unmapped language ends here.
    reach(fallback);
    // A Chinese-language shell switches to chs, so a listed chs is reached without a map entry.
    if (contains(listed, "chs"))
        reach("chs");
    // Has to follow all the reach() calls, or a directory reached by default or as chs would be
    // reported as unused.
    for (const std::string& dir : listed)
        if (!contains(languages_, dir))
            warning("[Languages] lists " + dir + ", but no [Language_Map] entry leads there");
}

// Looks at each language with each distinct pair of operating system and disk set, and adds either
// one error or one site, or nothing when the directory is already among the sites.
void SetupChecker::addSites()
{
    // The Windows versions that lead to each menu directory, so each directory is judged once.
    struct Target {
        // Points into choices_, which therefore must not change while targets is in use. The first
        // choice of a group stands for all of them.
        const Choice* choice;
        std::vector<std::string> versions;
        bool windows31;
    };
    std::vector<Target> targets;
    for (const Choice& c : choices_) {
        // Example: 31 leads to win31, 95 and nt4 both to win95, all from set1. That makes two
        // targets, the second with the versions Windows 95 and Windows NT 4.
        auto it = std::find_if(targets.begin(), targets.end(), [&](const Target& t) {
            return equalNoCase(t.choice->os, c.os) && equalNoCase(t.choice->diskSet, c.diskSet);
        });
        bool windows31 = c.version == &versionKeys[0];
        if (it == targets.end()) {
            targets.push_back({&c, {c.version->windows}, windows31});
        } else {
            it->versions.push_back(c.version->windows);
            it->windows31 = it->windows31 || windows31;
        }
    }
    for (const std::string& language : languages_) {
        std::string languageDir = joinDos(root_, language);
        if (cdrom_ && !isDirectory(languageDir))
            continue;   // reported with the language list
        for (const auto& [c, versions, windows31] : targets) {
            std::string diskSet = joinDos(languageDir, c->diskSet);
            std::string disk = joinDos(diskSet, "Disk1");
            // Stands before the checks of Disk1 and the menu, so a disk set that fails them is
            // still handed to the caller.
            if (cdrom_ && windows31 && isDirectory(diskSet) &&
                std::none_of(windows31Sets_.begin(), windows31Sets_.end(),
                             [&](const std::string& d) { return equalNoCase(d, diskSet); }))
                windows31Sets_.push_back(diskSet);
            // From a CD this is like E:\enu\set1\Disk1\win95; from any other location it is win95
            // directly under the root.
            std::string directory = cdrom_ ? joinDos(disk, c->os) : joinDos(root_, c->os);
            std::string menu = joinDos(directory, "mirabe.exe");
            std::string pick = "setup picks it on " + spokenList(versions) + (cdrom_ ? " for language " + language : "");
            // Goes from the outermost directory inwards and stops at the first failure, so a
            // missing Disk1 is not followed by errors for the directory and program inside it.
            // Only a menu that passes every test, the start refusal last, becomes a site.
            if (cdrom_ && !isDirectory(disk))
                findings_.error(disk, "missing: the disk set " + c->diskSet + " has no Disk1 here, and " + pick);
            else if (!isDirectory(directory))
                findings_.error(directory, "missing: the menu directory of " + c->os + ", and " + pick);
            else if (!isFile(menu))
                findings_.error(menu, missingOrNonFile(menu) + ": " + pick + " and finds no menu program");
            else if (!isExecutable(menu))
                findings_.error(menu, "is not executable: " + pick + " and cannot start it");
            else if (std::string refusal = startRefusal(menu); !refusal.empty())
                findings_.error(menu, "is not started by the machine: " + pick + ", but it is " + refusal);
            else if (std::none_of(sites_.begin(), sites_.end(),
                                  [&](const MenuSite& s) { return equalNoCase(s.directory, directory); }))
                sites_.push_back({spokenList(versions), language, directory});
        }
    }
}

std::vector<MenuSite> SetupChecker::run()
{
    if (!isFile(ini_)) {
        error(missingOrNonFile(ini_) + ": setup has nothing to read and only beeps");
        return {};
    }
    if (!isFile(joinDos(root_, "setup.exe")))
        findings_.warning(joinDos(root_, "setup.exe"), "missing: the CD has no setup program to start");
    // Must precede readLanguages() and addSites(), which branch on it. A missing location counts
    // as a CD.
    cdrom_ = equalNoCase(value("Setup", "location", "cdrom"), "cdrom");
    if (!readOperatingSystems())
        return {};
    // Has no result to test: if it empties choices_, the language checks still run for their
    // findings and addSites() returns without any site.
    readDiskSets();
    readLanguages();
    addSites();
    return sites_;
}

} // namespace

std::vector<MenuSite> checkSetup(const std::string& root, Findings& findings, std::vector<std::string>* windows31DiskSets)
{
    SetupChecker checker(root, findings);
    std::vector<MenuSite> sites = checker.run();
    // Copied after run(), which fills the list. The caller's vector is overwritten, so it comes
    // back empty when the run stopped early.
    if (windows31DiskSets)
        *windows31DiskSets = checker.windows31DiskSets();
    return sites;
}

} // namespace mv::mvcheck
