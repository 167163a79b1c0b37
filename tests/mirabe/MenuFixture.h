/*
 * MenuFixture.h -- the menu's parts run inside the test process on a fresh machine: E: is a CD-ROM
 * drive, the memory display stands in for the screen, the trace records what the menu did, and
 * modal dialogs answer themselves with their default button.
 *
 *   menuAt("E:\\enu\\set1\\Disk1\\win95", "[Splash]\r\nProduct=700\r\n");   // mirabe.ini + context
 *   ReadInstallState();
 *   EXPECT_EQ(registryText("SOFTWARE\\Morvane\\...\\Install", "MediaType"), "cdrom");
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "TestSystem.h"
#include "display/memory/MemoryBackend.h"

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes mirabe.ini into the DOS directory dir and points the menu context at it.
    void menuAt(const std::string& dir, const std::string& ini);
    // A host script at dosPath that exits with 0 at once: a program the menu can start.
    void stubProgram(const std::string& dosPath) const { system->stubProgram(dosPath); }
    // The text of subkey under a key path of HKEY_CLASSES_ROOT; nullopt when it cannot be read.
    static std::optional<std::string> registryText(const std::string& keyPath, const std::string& subkey);
    static void setRegistryText(const std::string& keyPath, const std::string& subkey, const std::string& text);
    static std::string stringVar(const std::string& name);
    // Current drive and directory, such as "E:\ENU\SET1".
    static std::string currentDirectory();

    TraceFile trace() const { return system->trace(); }
    // Command texts of the WinExec calls that started a program.
    std::vector<std::string> started() const { return system->started(); }
    // Runs the message loop until nothing is left; the messages posted to window come back.
    std::vector<UINT> drainMessagesOf(HWND window);

    std::unique_ptr<TestSystem> system;
    TempMachine* machine = nullptr;
    mv::display::MemoryBackend* display = nullptr;

};
