/*
 * TempMachine.cpp -- see TempMachine.h.
 */
#include "TempMachine.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <mvplatform.h>

namespace fs = std::filesystem;

// Keeps a test machine in a temporary host folder and makes it the machine in use through
// MvUseMachine. Drives and other settings live in machine.ini there; mount() and setMachineIni()
// rewrite that file and then reload the machine, so a change holds from the next call on. The file
// helpers turn a DOS path into a host path first and then work on the host file. The folder goes
// with the object.
TempMachine::TempMachine()
{
    std::string pattern = (fs::temp_directory_path() / "mvtest-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    reload();
}

TempMachine::~TempMachine()
{
    std::error_code ignored;
    // The error code form does not throw on a failed removal, which matters in a destructor.
    fs::remove_all(folder_, ignored);
}

void TempMachine::reload()
{
    if (!MvUseMachine(folder_.c_str()))
        throw std::runtime_error(std::string("MvUseMachine: ") + MvLastError());
}

fs::path TempMachine::mount(char letter, const std::string& kind)
{
    // mount('E', "cdrom") makes drives/e below the folder and writes E=cdrom: followed by that
    // host path into [Drives].
    fs::path host = folder_ / "drives" / std::string(1, static_cast<char>(std::tolower(letter)));
    fs::create_directories(host);
    setMachineIni("Drives", std::string(1, static_cast<char>(std::toupper(letter))), kind + ":" + host.string());
    return host;
}

void TempMachine::setMachineIni(const std::string& section, const std::string& key, const std::string& value)
{
    std::string ini = (folder_ / "machine.ini").string();
    // machine.ini is a host file, written with the same profile rules as every INI file.
    std::ifstream in(ini, std::ios::binary);
    // With no machine.ini yet the text stays empty, and the loop below is skipped.
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string content = text.str(), out, current;
    bool inSection = false, done = false;
    std::istringstream lines(content);
    std::string line;
    auto lower = [](std::string s) {
        for (auto& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    while (std::getline(lines, line)) {
        // Line ends are taken off here and put back as CR LF, so the rewritten file has one kind
        // throughout.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // The next header ends the wanted section without the key having been found, so the
            // pair goes in just before that header.
            if (inSection && !done) {
                out += key + "=" + value + "\r\n";
                done = true;
            }
            inSection = lower(line) == lower("[" + section + "]");
        } else if (inSection && !done) {
            auto eq = line.find('=');
            // Replaces the first line with this key, in its place; done keeps later lines as they
            // are.
            if (eq != std::string::npos && lower(line.substr(0, eq)) == lower(key)) {
                out += key + "=" + value + "\r\n";
                done = true;
                continue;
            }
        }
        out += line + "\r\n";
    }
    if (!done) {
        // At the end of the text, a section that is still open just gets the pair; otherwise its
        // header is added first. Setting Version in [Windows] on an empty file gives the header
        // and then the pair.
        if (!inSection)
            out += "[" + section + "]\r\n";
        out += key + "=" + value + "\r\n";
    }
    // The unnamed stream is closed at the end of this statement, so reload() sees the complete
    // file.
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << out;
    reload();
}

fs::path TempMachine::hostPath(const std::string& dosPath) const
{
    char host[4096];
    // A path that cannot be mapped throws, so exists() throws for it too instead of returning
    // false.
    if (!MvDosToHostPath(dosPath.c_str(), host, sizeof host))
        throw std::runtime_error("no host path for " + dosPath);
    return host;
}

void TempMachine::writeFile(const std::string& dosPath, const std::string& contents) const
{
    fs::path host = hostPath(dosPath);
    fs::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary | std::ios::trunc) << contents;
}

std::string TempMachine::readFile(const std::string& dosPath) const
{
    // A missing file reads as an empty text, the same as an empty one; exists() tells them apart.
    std::ifstream in(hostPath(dosPath), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TempMachine::exists(const std::string& dosPath) const { return fs::exists(hostPath(dosPath)); }
