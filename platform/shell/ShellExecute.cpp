/*
 * ShellExecute.cpp -- ShellExecute and FindExecutable: opening a program file, or a document through
 * the program its extension is associated with, on the machine's drives.
 *
 * Programs are started through WinExec with a command line we build (never through a host shell).
 * Results follow Windows: above 32 for success, 2 for a missing file, 3 for a missing path, 31 when
 * no program is associated with the document (or the verb is not "open").
 */
#include <windows.h>

#include <optional>
#include <string>

#include "core/HandleTable.h"
#include "core/AsciiText.h"
#include "kernel/DosPath.h"
#include "kernel/DosPathText.h"
#include "kernel/DriveFiles.h"
#include "kernel/Machine.h"
#include "kernel/Process.h"
#include "kernel/Trace.h"
#include "shell/Associations.h"

namespace {

namespace k = mv::kernel;

constexpr int kFileNotFound = 2;    // SE_ERR_FNF
constexpr int kPathNotFound = 3;    // SE_ERR_PNF
constexpr int kNoAssociation = 31;  // SE_ERR_NOASSOC
constexpr int kFound = 33;          // FindExecutable's success: any value above 32
constexpr size_t kResultBuffer = 260;   // FindExecutable's result buffer holds a DOS path of 259 characters

struct Located {
    int error = 0;
    std::string dosPath;   // full form, "X:\DIR\FILE.EXT"
};

// An existing regular file, by a path relative to directory (when given) or the current directory.
Located locateFile(const char* file, const char* directory)
{
    Located out;
    if (!file || !*file) {
        out.error = kFileNotFound;
        return out;
    }
    std::string path = file;
    if (!k::DosPathText(path).isAnchored() && directory && *directory)
        path = k::DosPathText(directory).joined(path).text();
    k::PathStatus status = k::PathStatus::Ok;
    auto resolved = k::resolveDosPath(path, &status);
    if (!resolved) {
        out.error = status == k::PathStatus::BadName ? kFileNotFound : kPathNotFound;
        return out;
    }
    if (resolved->missing > 1)
        out.error = kPathNotFound;
    else if (resolved->missing == 1 || !k::isFilePath(*resolved))
        out.error = kFileNotFound;
    else
        out.dosPath = mv::core::asciiUpper(resolved->name.text());   // DOS reports full names in capitals
    return out;
}

// The associated program as a full DOS path: a name with a path as it stands, a bare name looked up
// in the document's directory, the current directory, the Windows directory and its SYSTEM folder
// (with ".EXE" added when it has no extension).
std::optional<std::string> findProgram(const std::string& program, const std::string& documentDirectory)
{
    std::vector<std::string> candidates;
    if (program.find_first_of("\\:") != std::string::npos) {
        candidates.push_back(program);
    } else {
        k::DosPathText windows(k::Machine::current().windowsDirectory());
        candidates = {k::DosPathText(documentDirectory).joined(program).text(), program,
                      windows.joined(program).text(), windows.joined("SYSTEM").joined(program).text()};
    }
    bool bare = k::DosPathText(program).extension().empty();
    for (const auto& candidate : candidates) {
        Located found = locateFile(candidate.c_str(), nullptr);
        if (found.error != 0 && bare)
            found = locateFile((candidate + ".EXE").c_str(), nullptr);
        if (found.error == 0)
            return found.dosPath;
    }
    return std::nullopt;
}

// What opens the document at dosPath: the file itself for a program file, else the program of its
// association with the arguments that association gives.
struct Opener {
    int error = 0;
    std::string program;     // full DOS path
    std::string arguments;   // for a document: the associated arguments with the document's path
};

Opener openerFor(const std::string& dosPath)
{
    Opener out;
    if (mv::shell::isProgramFile(dosPath)) {
        out.program = dosPath;
        return out;
    }
    auto association = mv::shell::lookupAssociation(k::DosPathText(dosPath).extension());
    if (!association) {
        out.error = kNoAssociation;
        return out;
    }
    auto program = findProgram(association->program, k::DosPathText(dosPath).directory());
    if (!program) {
        out.error = kFileNotFound;
        return out;
    }
    out.program = *program;
    out.arguments = mv::shell::documentArguments(*association, dosPath);
    return out;
}

// Makes a DOS directory current for the time of a start, and puts the caller's back afterwards.
class CurrentDirectoryScope {
public:
    CurrentDirectoryScope() : drive_(k::currentDrive()), directory_(k::currentDirectory(drive_)) {}
    ~CurrentDirectoryScope()
    {
        if (changed_) {
            k::setCurrentDirectory(newDrive_, newDriveBefore_);
            k::setCurrentDrive(drive_);
            k::setCurrentDirectory(drive_, directory_);
        }
    }

    // False when the directory does not exist.
    bool enter(const char* directory)
    {
        auto resolved = k::resolveDosPath(directory);
        if (!resolved || !k::isDirectoryPath(*resolved))
            return false;
        newDrive_ = resolved->name.drive;
        newDriveBefore_ = k::currentDirectory(newDrive_);
        changed_ = true;
        // The full name less its "X:" is the directory below the drive's root.
        return k::setCurrentDrive(newDrive_) && k::setCurrentDirectory(newDrive_, resolved->name.text().substr(2));
    }

private:
    char drive_;
    std::string directory_;
    bool changed_ = false;
    char newDrive_ = 'C';
    std::string newDriveBefore_;
};

HINSTANCE resultHandle(int code) { return mv::core::toHandle<HINSTANCE>(static_cast<uint16_t>(code)); }

int shellExecute(LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory, int nShowCmd)
{
    if (lpOperation && !mv::core::equalsNoCase(lpOperation, "open"))
        return kNoAssociation;
    CurrentDirectoryScope scope;
    if (lpDirectory && *lpDirectory && !scope.enter(lpDirectory))
        return kPathNotFound;
    Located file = locateFile(lpFile, nullptr);
    if (file.error)
        return file.error;
    Opener opener = openerFor(file.dosPath);
    if (opener.error)
        return opener.error;
    std::string command = opener.program;
    // A program file takes the caller's parameters; a document gets what its association says.
    const char* tail = opener.program == file.dosPath ? lpParameters : opener.arguments.c_str();
    if (tail && *tail)
        command += std::string(" ") + tail;
    return static_cast<int>(WinExec(command.c_str(), static_cast<UINT>(nShowCmd)));
}

} // namespace

HINSTANCE WINAPI FindExecutable(LPCSTR lpFile, LPCSTR lpDirectory, LPSTR lpResult)
{
    if (lpResult)
        lpResult[0] = '\0';
    Located file = locateFile(lpFile, lpDirectory);
    if (file.error)
        return resultHandle(file.error);
    Opener opener = openerFor(file.dosPath);
    if (opener.error)
        return resultHandle(opener.error);
    // A path that would not fit the caller's buffer is not cut into a wrong one: the call fails.
    if (opener.program.size() >= kResultBuffer)
        return resultHandle(kPathNotFound);
    if (lpResult) {
        opener.program.copy(lpResult, opener.program.size());
        lpResult[opener.program.size()] = '\0';
    }
    return resultHandle(kFound);
}

HINSTANCE WINAPI ShellExecute(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                              LPCSTR lpDirectory, int nShowCmd)
{
    int result = shellExecute(lpOperation, lpFile, lpParameters, lpDirectory, nShowCmd);
    mv::kernel::TraceEvent("shellexecute")
        .str("verb", lpOperation ? lpOperation : "")
        .str("file", lpFile ? lpFile : "")
        .str("dir", lpDirectory ? lpDirectory : "")
        .num("show", nShowCmd)
        .num("result", result)
        .emit();
    return resultHandle(result);
}
