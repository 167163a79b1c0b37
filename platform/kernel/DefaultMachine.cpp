/*
 * DefaultMachine.cpp -- the machine that a missing or empty machine folder becomes: one fixed drive
 * C: with a Windows directory, its SYSTEM folder, a WIN.INI with the international settings the
 * programs read, and a TEMP folder that the DOS environment names. The registration database is not
 * written here: the registry makes <machine>/registry.db on first use.
 */
#include <fstream>

#include "kernel/MachineFormat.h"

namespace mv::kernel {

namespace fs = std::filesystem;

namespace {

// Windows 95 is what the suite mostly meets; --windows or machine.ini choose another.
constexpr const char* defaultMachineIni =
    "; The PC that the programs run on. Drives: TYPE[:DEVICE-TYPE]:HOST-PATH, relative to this folder;\r\n"
    "; TYPE is cdrom, fixed, removable, network or none.\r\n"
    "[Windows]\r\n"
    "Version=3.95\r\n"
    "NT=0\r\n"
    "Directory=C:\\WINDOWS\r\n"
    "\r\n"
    "[Drives]\r\n"
    "C=fixed:drives/c\r\n"
    "\r\n"
    "[Environment]\r\n"
    "TEMP=C:\\TEMP\r\n"
    "TMP=C:\\TEMP\r\n"
    "\r\n"
    "[Display]\r\n"
    "BitsPerPixel=24\r\n"
    "Width=640\r\n"
    "Height=480\r\n"
    "\r\n"
    "[Memory]\r\n"
    "BaseKB=640\r\n"
    "ExtendedKB=15360\r\n"
    "\r\n"
    "[Desktop]\r\n";

// sLanguage and iCountry live in one [intl] section: profile sections match without regard to case,
// so "[intl]" and "[Intl]" name the same section.
constexpr const char* defaultWinIni =
    "[windows]\r\n"
    "\r\n"
    "[intl]\r\n"
    "sLanguage=enu\r\n"
    "iCountry=1\r\n"
    "\r\n"
    "[extensions]\r\n";

bool writeText(const fs::path& file, const char* text, std::string& error)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace

bool createDefaultMachine(const fs::path& folder, std::string& error)
{
    std::error_code ec;
    fs::path c = folder / "drives" / "c";
    for (const fs::path& dir : {c / "WINDOWS" / "SYSTEM", c / "TEMP"}) {
        fs::create_directories(dir, ec);
        if (ec) {
            error = "cannot make " + dir.string() + ": " + ec.message();
            return false;
        }
    }
    // machine.ini last: a folder that holds it is a complete machine.
    return writeText(c / "WINDOWS" / "WIN.INI", defaultWinIni, error) &&
           writeText(folder / "machine.ini", defaultMachineIni, error);
}

} // namespace mv::kernel
