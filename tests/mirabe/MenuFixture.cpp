/*
 * MenuFixture.cpp -- see MenuFixture.h.
 */
#include "MenuFixture.h"

#include <cstdlib>
#include <filesystem>

#include <mvcommon.h>
#include <mvplatform.h>

#include "kernel/Process.h"
#include "mirabe.h"
#include "user/HostDisplay.h"

namespace fs = std::filesystem;

void MenuTest::SetUp()
{
    machine = std::make_unique<TempMachine>();
    machine->mount('E', "cdrom");
    auto backend = std::make_unique<mv::display::MemoryBackend>(800, 600);
    display = backend.get();
    mv::user::setHostDisplay(std::move(backend));
    traceFile_ = (machine->folder() / "trace.jsonl").string();
    MvSetTraceFile(traceFile_.c_str());
    setenv("MV_DIALOGS", "auto", 1);
    setenv("MV_MODULE", "E:\\MIRABE.EXE", 1);
    char name[] = "mirabe";
    char* argv[] = {name, nullptr};
    menuInstance = mv::kernel::startProcess(1, argv).instance;
    mainWindow = nullptr;
}

void MenuTest::TearDown()
{
    mv::kernel::endProcess(0);
    MvSetTraceFile(nullptr);
    unsetenv("MV_DIALOGS");
    mainWindow = nullptr;
    machine.reset();
}

void MenuTest::menuAt(const std::string& dir, const std::string& ini)
{
    machine->writeFile(dir + "\\MIRABE.INI", ini);
    lstrcpyn(menuDirectory, dir.c_str(), sizeof menuDirectory);
    lstrcpyn(menuIniPath, (dir + "\\mirabe.ini").c_str(), sizeof menuIniPath);
}

void MenuTest::stubProgram(const std::string& dosPath) const
{
    machine->writeFile(dosPath, "#!/bin/sh\nexit 0\n");
    fs::permissions(machine->hostPath(dosPath), fs::perms(0755));
}

std::optional<std::string> MenuTest::registryText(const std::string& keyPath, const std::string& subkey)
{
    HKEY key;
    if (RegOpenKey(HKEY_CLASSES_ROOT, keyPath.c_str(), &key) != ERROR_SUCCESS)
        return std::nullopt;
    char text[300] = "";
    LONG size = sizeof text;
    LONG status = RegQueryValue(key, subkey.c_str(), text, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return std::string(text);
}

void MenuTest::setRegistryText(const std::string& keyPath, const std::string& subkey, const std::string& text)
{
    HKEY key;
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
    DosGetCurrentDirectory(0, directory, sizeof directory);
    return directory;
}

std::vector<std::string> MenuTest::started() const
{
    std::vector<std::string> commands;
    for (const TraceFields& exec : trace().events("winexec"))
        if (std::stoi(exec.at("result")) >= 32)
            commands.push_back(exec.at("cmd"));
    return commands;
}

std::vector<UINT> MenuTest::drainMessagesOf(HWND window)
{
    std::vector<UINT> seen;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.hwnd == window && window)
            seen.push_back(msg.message);
    return seen;
}
