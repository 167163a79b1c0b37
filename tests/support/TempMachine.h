/*
 * TempMachine.h -- a fresh default machine in a temporary folder, made current for the test and
 * removed afterwards.
 *
 *   TempMachine m;                                   // C: with WINDOWS\WIN.INI and TEMP
 *   m.mount('E', "cdrom");                           // an empty CD-ROM drive E:
 *   m.writeFile("E:\\MVSETUP.INI", "[Setup]\r\n");   // host file behind a DOS path
 *   m.setMachineIni("Windows", "Version", "3.95");   // edits machine.ini and reloads the machine
 */
#pragma once

#include <filesystem>
#include <string>

class TempMachine {
public:
    TempMachine();
    ~TempMachine();
    TempMachine(const TempMachine&) = delete;
    TempMachine& operator=(const TempMachine&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    // Adds a drive (kind as machine.ini spells it: cdrom, fixed, removable:7, network) backed by a
    // new folder under the machine folder, and reloads the machine. Returns the host folder.
    std::filesystem::path mount(char letter, const std::string& kind);
    void setMachineIni(const std::string& section, const std::string& key, const std::string& value);
    void reload();

    std::filesystem::path hostPath(const std::string& dosPath) const;
    void writeFile(const std::string& dosPath, const std::string& contents) const;   // makes parent folders
    std::string readFile(const std::string& dosPath) const;
    bool exists(const std::string& dosPath) const;

private:
    std::filesystem::path folder_;
};
