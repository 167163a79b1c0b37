/*
 * PrefixSettings.cpp -- see PrefixSettings.h.
 */
#include "PrefixSettings.h"

#include "RegistryText.h"
#include "WinePrefix.h"
#include "kernel/Machine.h"

namespace mv::mvwine {

namespace {

using kernel::DriveKind;

// Wine's names of the versions (HKCU\Software\Wine, Version): an NT machine is NT 4.0, one that
// reports 3.95 or later is Windows 95, anything older is Windows 3.1.
const char* wineVersionName(const kernel::WindowsVersion& version)
{
    if (version.nt)
        return "nt40";
    if (version.major > 3 || version.minor >= 95)
        return "win95";
    return "win31";
}

const char* wineDriveType(DriveKind kind)
{
    switch (kind) {
    case DriveKind::Cdrom: return "cdrom";
    case DriveKind::Removable: return "floppy";
    case DriveKind::Network: return "network";
    case DriveKind::Fixed: break;
    }
    return "hd";
}

} // namespace

std::string prefixSettingsSections()
{
    const kernel::Machine& machine = kernel::Machine::current();
    std::string text = "[HKEY_CURRENT_USER\\Software\\Wine]\n\"Version\"=" +
                       quoted(wineVersionName(machine.windowsVersion())) + "\n\n";
    // Wine draws the frames and captions of its windows itself, as our platform does for the suite's.
    text += "[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n\"Decorated\"=\"N\"\n\n";
    text += "[HKEY_LOCAL_MACHINE\\Software\\Wine\\Drives]\n";
    for (const kernel::Drive& drive : machine.drives())
        text += quoted(wineDriveName(drive.letter)) + "=" +
                quoted(wineDriveType(drive.kind)) + "\n";
    text += "\n[HKEY_CURRENT_USER\\Environment]\n";
    for (const auto& [name, value] : machine.environment())
        if (name == "TEMP" || name == "TMP")
            text += quoted(name) + "=" + quoted(value) + "\n";
    return text + "\n";
}

} // namespace mv::mvwine
