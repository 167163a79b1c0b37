/*
 * CdTree.h -- a small, complete CD tree in a temporary host folder for the checker's tests: setup
 * with its mvsetup.ini and the disc's AUTORUN.INF, one language (enu) with one disk set (set1) for
 * Windows 95 (which Windows 3.1 reaches too), the menu with two shown slots (Install through the loader, Uninstall) and a hidden one, three pictures, the
 * loader with a manifest section that expands one file and copies one from the parent directory.
 * Tests change one thing and look at what the checker finds.
 */
#pragma once

#include <string>

#include "HostFolder.h"

class CdTree {
public:
    CdTree();

    // Host-side edits, names relative to the CD root with '/' (they are host files).
    void write(const std::string& name, const std::string& bytes) const { folder_.write(name, bytes); }
    // A native program of the suite (a copy of a stub with the suite's note), which the machine
    // starts from a CD.
    void writeProgram(const std::string& name) const;
    void remove(const std::string& name) const;
    // Sets key=value in section of an INI file of the tree (value "" removes the key).
    void setIni(const std::string& name, const std::string& section, const std::string& key, const std::string& value) const;

    const std::filesystem::path& root() const { return folder_.path(); }

    static std::string bmp();   // a small valid picture file
    // The installer of the tree's manifest, a native program of the suite packed for the loader
    // (the machine starts it from TEMP).
    static const std::string& packedInstaller();

private:
    HostFolder folder_;
};

// Copies a native program of the suite to name below folder.
void installSuiteProgram(const HostFolder& folder, const std::string& name);

// Menu, disk set and root paths of the tree, host spelling.
inline const std::string DiskDir = "enu/set1/Disk1";
inline const std::string MenuDir = "enu/set1/Disk1/win95";
inline const std::string MenuIni = "enu/set1/Disk1/win95/mirabe.ini";
inline const std::string Manifest = "enu/set1/Disk1/kodalo.ini";
