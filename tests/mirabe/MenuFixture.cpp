/*
 * MenuFixture.cpp -- see MenuFixture.h.
 */
#include "MenuFixture.h"

#include <cstdlib>

#include <mvcommon.h>

#include "mirabe.h"

// Builds a fresh test system for each test and gives the tests short ways to prepare and read its
// files, registry, string variables and messages. SetUp mounts the CD-ROM and starts the trace
// before attaching the menu's program. The machine and display pointers belong to system and are
// usable only until TearDown resets it.
void MenuTest::SetUp()
{
    system = std::make_unique<TestSystem>(800, 600);
    machine = &system->machine;
    display = &system->display();
    machine->mount('E', "cdrom");
    // The programs the slots start here are host scripts on the CD.
    machine->setMachineIni("Programs", "AllowHostPrograms", "1");
    system->record();
    setenv("MV_DIALOGS", "auto", 1);
    menuInstance = system->attach("E:\\MIRABE.EXE");
    mainWindow = nullptr;
}

void MenuTest::TearDown()
{
    // The variable belongs to the whole test process, so it is removed instead of being left for
    // other tests.
    unsetenv("MV_DIALOGS");
    mainWindow = nullptr;
    system.reset();
}

void MenuTest::menuAt(const std::string& dir, const std::string& ini)
{
    // The file is written in capitals and opened through a lower-case path, as DOS file names
    // ignore case.
    machine->writeFile(dir + "\\MIRABE.INI", ini);
    lstrcpyn(menuDirectory, dir.c_str(), sizeof menuDirectory);
    lstrcpyn(menuIniPath, (dir + "\\mirabe.ini").c_str(), sizeof menuIniPath);
}

std::optional<std::string> MenuTest::registryText(const std::string& keyPath, const std::string& subkey)
{
    HKEY key;
    if (RegOpenKey(HKEY_CLASSES_ROOT, keyPath.c_str(), &key) != ERROR_SUCCESS)
        return std::nullopt;
    char text[300] = "";
    LONG size = sizeof text;
    LONG status = RegQueryValue(key, subkey.c_str(), text, &size);
    // Closed before the status is examined, so a missing value does not leave the key open.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return std::string(text);
}

void MenuTest::setRegistryText(const std::string& keyPath, const std::string& subkey, const std::string& text)
{
    HKEY key;
    // A failed ASSERT ends only this helper; the calling test carries on, marked as failed.
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, keyPath.c_str(), &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValue(key, subkey.c_str(), REG_SZ, text.c_str(), static_cast<DWORD>(text.size())), ERROR_SUCCESS);
    RegCloseKey(key);
}

std::string MenuTest::stringVar(const std::string& name)
{
    char value[260];
    ReadStringVar(name.c_str(), value, sizeof value);
    return value;
}

std::string MenuTest::currentDirectory()
{
    char directory[260] = "";
    // Drive 0 stands for the current drive.
    DosGetCurrentDirectory(0, directory, sizeof directory);
    return directory;
}

std::vector<UINT> MenuTest::drainMessagesOf(HWND window)
{
    std::vector<UINT> seen;
    MSG msg;
    // Takes messages for all windows off the queue without dispatching them. A null window yields
    // an empty list, even though thread messages also carry a null handle.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.hwnd == window && window)
            seen.push_back(msg.message);
    return seen;
}
