/*
 * CdTree.cpp -- see CdTree.h.
 */
#include "CdTree.h"

#include <fstream>
#include <iterator>

#include <cstdint>
#include <vector>

#include "Packer.h"
#include "core/AsciiText.h"

namespace fs = std::filesystem;

namespace {

// Appends the low byte first whatever the host's byte order, as BMP headers want it: 0x1234 goes
// out as 34 12.
void put16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// Low half first, and each half low byte first, so 54 goes out as 36 00 00 00.
void put32(std::string& out, uint32_t v)
{
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
}

} // namespace

// The puts below are the file's layout: 14 bytes of file header, 40 of info header, then the
// pixels. Each call's width and place matter, as one moved or left out shifts all that follows.
std::string CdTree::bmp()
{
    // 2 x 2 pixels, 24 bits: rows of 6 bytes padded to 8.
    const uint32_t pixels = 16, offset = 14 + 40;
    std::string out = "BM";
    // The size of the whole file: 54 + 16 = 70 bytes.
    put32(out, offset + pixels);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, 2);
    put32(out, 2);
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);        // BI_RGB
    put32(out, pixels);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    out += std::string(pixels, '\x40');
    return out;
}

// The files refer to each other by name, so a rename here has to be made in the INI texts as well:
// the menu's pictures, the Exec and Shell targets and the manifest's entries each name a file
// written in this constructor.
CdTree::CdTree()
{
    writeProgram("setup.exe");
    write("mvsetup.ini", "[Setup]\r\nlocation=cdrom\r\n"
                         "[OperatingSystem_Map]\r\n31=win95\r\n95=win95\r\nnt4=win95\r\n"
                         "[Diskset_To_OS]\r\nset1=win95\r\n"
                         "[Disksets]\r\nCount=1\r\n1=set1\r\n"
                         "[Languages]\r\nCount=1\r\n1=enu\r\ndefault=enu\r\n"
                         "[Language_Map]\r\nenu=enu\r\n");
    write("readme.txt", "read me");
    write("autorun.inf", "[autorun]\r\nopen=setup.exe\r\nicon=setup.exe,0\r\n");
    write(DiskDir + "/mvsetup.ini", "[Languages]\r\nCount=1\r\n1=enu\r\n");
    writeProgram(MenuDir + "/mirabe.exe");
    write(MenuIni, "[Splash]\r\nDivID=Printers\r\nPNum=IK\r\nProduct=IK100\r\n"
                   "[Slots]\r\nCDROMCount=2\r\n"
                   "[Slot0]\r\nType=Install\r\nCDROM=yes\r\nExec=$4$\\kodalo.exe -h app\r\n"
                   "[Slot1]\r\nType=CLeft\r\nCDROM=yes\r\nShell=$3$\\readme.txt\r\n"
                   "[Slot2]\r\nType=Uninstall\r\nCDROM=yes\r\nExec=$4$\\uninst.exe /q\r\n"
                   "[BMPS]\r\nOvalBMP=oval.bmp\r\nPrinterBMP=printer.bmp\r\nPrinterBMPMask=printmsk.bmp\r\n");
    for (const char* picture : {"oval.bmp", "printer.bmp", "printmsk.bmp"})
        write(MenuDir + "/" + picture, bmp());
    writeProgram(DiskDir + "/kodalo.exe");
    writeProgram(DiskDir + "/uninst.exe");
    write(Manifest, "[app]\r\n1=setup.exe,1\r\n2=data.cab,0,1\r\nexec=setup.exe\r\n");
    // Manifest entry 1 is flagged as compressed, so its source is not setup.exe but the name with
    // z as its last letter.
    write(DiskDir + "/setup.exz", packedInstaller());
    // Entry 2, "data.cab,0,1", is not compressed and comes from the parent directory, hence
    // enu/set1 and not Disk1.
    write("enu/set1/data.cab", "cabinet");
}

const std::string& CdTree::packedInstaller()
{
    // Packed once, as every test makes a tree.
    static const std::string packed = [] {
        std::ifstream program(MV_SUITE_PROGRAM, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(program)), std::istreambuf_iterator<char>()), out;
        mv::mvpack::compressBytes(bytes, out);
        return out;
    }();
    return packed;
}

void installSuiteProgram(const HostFolder& folder, const std::string& name)
{
    // copy_file makes no directories, so the path below the folder has to exist first.
    fs::create_directories((folder / name).parent_path());
    fs::copy_file(MV_SUITE_PROGRAM, folder / name, fs::copy_options::overwrite_existing);
}

void CdTree::writeProgram(const std::string& name) const { installSuiteProgram(folder_, name); }

// Takes a directory with all it holds, and a name that does not exist is no error.
void CdTree::remove(const std::string& name) const { fs::remove_all(folder_ / name); }

// Copies the file line by line into out and changes at most one place. A key found in the section
// is replaced where it stands; a key the section lacks goes in at the section's end; a missing
// section is added at the end of the file. Names compare without regard to case.
void CdTree::setIni(const std::string& name, const std::string& section, const std::string& key,
                    const std::string& value) const
{
    std::string text = folder_.read(name), out, line;
    bool inSection = false, done = false;
    size_t start = 0;
    // Runs whenever a section ends, at the next header or at the end of the file, and adds the key
    // if the section just left did not have it.
    auto flush = [&]() {
        if (inSection && !done && !value.empty())
            out += key + "=" + value + "\r\n";
        // Set even when nothing was added, so that a later section of the same name stays as it is
        // and the code after the loop does not add the section again.
        done = done || inSection;
    };
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        line = text.substr(start, end - start);
        // The last line may lack its line end; substr then takes the rest of the text, and start
        // moves to the end to stop the loop.
        start = end == std::string::npos ? text.size() : end + 2;
        if (!line.empty() && line[0] == '[') {
            flush();
            inSection = mv::core::equalsNoCase(line, "[" + section + "]");
        } else if (inSection && !done) {
            size_t eq = line.find('=');
            if (eq != std::string::npos && mv::core::equalsNoCase(line.substr(0, eq), key)) {
                if (!value.empty())
                    out += key + "=" + value + "\r\n";
                done = true;
                // Skips the copy below, which would keep the old line beside the new one.
                continue;
            }
        }
        out += line + "\r\n";
    }
    flush();
    // Still not done here means that the section never appeared.
    if (!done && !value.empty())
        out += "[" + section + "]\r\n" + key + "=" + value + "\r\n";
    write(name, out);
}
