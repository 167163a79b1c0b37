/*
 * RegistrySync.cpp -- see RegistrySync.h. Both sides are read and written through their own
 * editors: mvreg's export and import for the machine, Wine's regedit /E and /S for the prefix. The
 * machine's keys as last written into the prefix are kept in the prefix (mv-mirror.reg), which is
 * how a key the suite deleted is deleted under Wine too.
 */
#include "RegistrySync.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "Commands.h"
#include "PrefixSettings.h"
#include "RegFile.h"

namespace mv::mvwine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMirrorFile = "mv-mirror.reg";

std::string fileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool writeFile(const fs::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

// A file of this process in the prefix for one exchange with an editor.
fs::path exchangeFile(const WinePrefix& prefix, const char* what)
{
    return prefix.folder() / ("mv-" + std::string(what) + "-" + std::to_string(::getpid()) + ".reg");
}

} // namespace

bool machineKeys(KeyMap& keys, std::string& error)
{
    std::ostringstream text, err;
    if (mvreg::exportKeys("", text, err) != mvreg::ExitOk) {
        error = err.str();
        return false;
    }
    auto parsed = keysOfMvregText(text.str());
    if (!parsed) {
        error = "the machine's registry export could not be read back";
        return false;
    }
    keys = std::move(*parsed);
    return true;
}

bool RegistrySync::intoPrefix(std::string& error)
{
    KeyMap machine;
    if (!machineKeys(machine, error))
        return false;
    KeyMap mirror = keysOfMvregText(fileText(prefix_.folder() / kMirrorFile)).value_or(KeyMap{});
    // Only what the machine changed since the last exchange: a Wine program still running on this
    // machine keeps what it wrote in the prefix meanwhile, which goes back when it ends. A new
    // prefix has no record, so it gets every key.
    KeyChanges changes = changesBetween(mirror, machine);
    fs::path file = exchangeFile(prefix_, "import");
    bool written = writeFile(file, std::string(mvreg::FileHeader) + "\n\n" + regSections(changes) + prefixSettingsSections());
    int status = written ? prefix_.run({"wine", "regedit", "/S", windowsPathOfHost(file)}, true) : -1;
    std::error_code ec;
    fs::remove(file, ec);
    if (status != 0) {
        error = "Wine's regedit could not import the machine's registration database";
        return false;
    }
    return saveMirror(error) && exportPrefix(baseline_, error);
}

bool RegistrySync::backToMachine(size_t& changed, std::string& error)
{
    KeyMap after;
    if (!exportPrefix(after, error))
        return false;
    KeyChanges changes = changesBetween(baseline_, after);
    changed = changes.size();
    if (changes.empty())
        return true;
    fs::path file = exchangeFile(prefix_, "changes");
    std::ostringstream err;
    bool applied = writeFile(file, std::string(mvreg::FileHeader) + "\n\n" + regSections(changes)) &&
                   mvreg::importFile(file.string(), err) == mvreg::ExitOk;
    std::error_code ec;
    fs::remove(file, ec);
    if (!applied) {
        error = "the changes under Wine could not be written into the machine: " + err.str();
        return false;
    }
    return saveMirror(error);
}

bool RegistrySync::exportPrefix(KeyMap& keys, std::string& error) const
{
    fs::path file = exchangeFile(prefix_, "export");
    int status = prefix_.run({"wine", "regedit", "/E", windowsPathOfHost(file), "HKEY_CLASSES_ROOT"}, true);
    std::string bytes = fileText(file);
    std::error_code ec;
    fs::remove(file, ec);
    if (status != 0 || bytes.empty()) {
        error = "Wine's regedit could not export the prefix's registration database";
        return false;
    }
    keys = keysOfWineExport(bytes);
    return true;
}

bool RegistrySync::saveMirror(std::string& error) const
{
    std::ostringstream text, err;
    if (mvreg::exportKeys("", text, err) != mvreg::ExitOk || !writeFile(prefix_.folder() / kMirrorFile, text.str())) {
        error = "the record of the machine's keys in the prefix could not be written";
        return false;
    }
    return true;
}

} // namespace mv::mvwine
