/*
 * CaseMachine.cpp -- see CaseMachine.h.
 */
#include "CaseMachine.h"

#include <fstream>

#include <mvplatform.h>

#include "kernel/Machine.h"
#include "kernel/MachineFormat.h"
#include "kernel/Process.h"

namespace mv::mvcheck {

namespace fs = std::filesystem;

namespace {

struct Accessory {
    const char* extension;
    const char* program;   // in the Windows directory
};
// The [extensions] entries of a freshly installed Windows.
constexpr Accessory accessories[] = {
    {"txt", "NOTEPAD.EXE"},  {"ini", "NOTEPAD.EXE"}, {"wri", "WRITE.EXE"},    {"bmp", "PBRUSH.EXE"},
    {"pcx", "PBRUSH.EXE"},   {"hlp", "WINHELP.EXE"}, {"crd", "CARDFILE.EXE"}, {"cal", "CALENDAR.EXE"},
    {"trm", "TERMINAL.EXE"}, {"rec", "RECORDER.EXE"},
};

// What setup looks for: a top-level window whose caption holds "richwin".
constexpr const char* ChineseShellWindow = "Window1=RichWin,RichWin\r\n";

// A placeholder that ends at once, should it ever be started for real.
constexpr const char* PlaceholderProgram = "#!/bin/sh\nexit 0\n";

bool writeFile(const fs::path& file, const std::string& text, bool append, std::string& error)
{
    std::ofstream out(file, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    out << text;
    out.close();
    if (!out)
        error = "cannot write " + file.string();
    return static_cast<bool>(out);
}

bool useMachine(const fs::path& folder, std::string& error)
{
    if (MvUseMachine(folder.c_str()))
        return true;
    error = std::string("cannot make a machine: ") + MvLastError();
    return false;
}

bool addAccessories(const fs::path& windows, std::string& error)
{
    for (const Accessory& a : accessories) {
        fs::path program = windows / a.program;
        if (!writeFile(program, PlaceholderProgram, false, error))
            return false;
        std::error_code ec;
        fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, ec);
        std::string value = std::string(a.program) + " ^." + a.extension;
        WriteProfileString("extensions", a.extension, value.c_str());
    }
    return true;
}

} // namespace

bool openCaseMachine(const fs::path& folder, const fs::path& cdRoot, const CaseSettings& settings, std::string& error)
{
    if (!useMachine(folder, error))
        return false;
    if (settings.chineseShell) {
        // [Desktop] is the last section of a default machine.ini: the window joins it, and the
        // machine is read again to see it.
        if (!writeFile(folder / "machine.ini", ChineseShellWindow, true, error) || !useMachine(folder, error))
            return false;
    }
    auto version = kernel::parseWindowsVersion(settings.windows);
    if (!version) {
        error = "'" + settings.windows + "' is not a Windows version";
        return false;
    }
    auto drive = kernel::parseDriveSpec('E', "cdrom:" + fs::absolute(cdRoot).lexically_normal().string(), folder, error);
    if (!drive)
        return false;
    kernel::Machine& machine = kernel::Machine::current();
    machine.mountDrive(*drive);
    machine.setWindowsVersion(*version);
    kernel::resetDirectories();
    WriteProfileString("intl", "sLanguage", settings.languageCode.c_str());
    WriteProfileString("intl", "iCountry", "1");
    return addAccessories(folder / "drives" / "c" / "WINDOWS", error);
}

} // namespace mv::mvcheck
