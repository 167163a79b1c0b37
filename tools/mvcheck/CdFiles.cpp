/*
 * CdFiles.cpp -- see CdFiles.h. Every test goes through the platform layer (profile functions,
 * FileExists, EnsureDirectory, the kernel's drive files), so names match without regard to case
 * exactly as on the machine the CD runs on, on a folder and on a disc image alike.
 */
#include "CdFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mvcommon.h>

#include "core/AsciiText.h"
#include "kernel/DosPath.h"
#include "kernel/DosPathText.h"
#include "kernel/DriveFiles.h"
#include "kernel/HostFile.h"
#include "kernel/ProgramKind.h"
#include "kernel/ProgramStart.h"

namespace mv::mvcheck {

namespace {

// The profile functions report a cut key list as the buffer size minus 2; this buffer holds far
// more keys than any settings file of a CD has.
constexpr int KeyListBuffer = 32768;

} // namespace

// Gives the fallback when the key is missing. A value longer than PATH_BUFFER - 1 characters is
// cut.
std::string profileValue(const std::string& file, const std::string& section, const std::string& key,
                         const std::string& fallback)
{
    char value[PATH_BUFFER] = "";
    GetPrivateProfileString(section.c_str(), key.c_str(), fallback.c_str(), value, sizeof value, file.c_str());
    return value;
}

// A null key asks the profile function for the names of all keys in the section. They arrive one
// after the other, each with its own terminator, and an empty name ends the list.
std::vector<std::string> sectionKeys(const std::string& file, const std::string& section)
{
    std::vector<char> buffer(KeyListBuffer, '\0');
    GetPrivateProfileString(section.c_str(), nullptr, "", buffer.data(), KeyListBuffer, file.c_str());
    std::vector<std::string> keys;
    // The step runs after the name was added, so keys.back() is the current one: "Path" moves on
    // by 4 + 1 bytes. A missing section gives an empty first name and no keys.
    for (const char* name = buffer.data(); *name; name += keys.back().size() + 1)
        keys.emplace_back(name);
    return keys;
}

bool equalNoCase(const std::string& a, const std::string& b) { return core::equalsNoCase(a, b); }

bool isFile(const std::string& dosPath) { return !dosPath.empty() && FileExists(dosPath.c_str()) != 0; }

bool isDirectory(const std::string& dosPath)
{
    std::string path = dosPath;
    // The root "E:\" has three characters and keeps its backslash, without which it would no
    // longer name the root; "E:\MENU\" becomes "E:\MENU".
    if (path.size() > 3 && path.back() == '\\')
        path.pop_back();
    return !path.empty() && EnsureDirectory(path.c_str(), 0) != 0;
}

std::string joinDos(const std::string& dir, const std::string& name)
{
    // Room for both parts, a backslash between them and the terminator: "E:\MENU" and "A.EXE" need
    // 7 + 5 + 2 = 14 bytes.
    std::string out(dir.size() + name.size() + 2, '\0');
    JoinPath(out.data(), static_cast<int>(out.size()), dir.c_str(), name.c_str());
    // Going through c_str() ends the result at the terminator and drops unused zeros behind it.
    return out.c_str();
}

std::string dosDirectory(const std::string& path)
{
    char out[PATH_BUFFER];
    BuildPathFromParts(path.c_str(), out, sizeof out, PATH_RESET | PATH_DRIVE | PATH_DIR | PATH_STRIP_SLASH);
    return out;
}

std::string dosFileName(const std::string& path) { return kernel::DosPathText(path).fileName(); }

bool hasDrive(const std::string& path) { return kernel::DosPathText(path).hasDrive(); }

char driveLetter(const std::string& path) { return kernel::DosPathText(path).driveLetter(); }

// Leading blanks are skipped and the first blank after the program is dropped; further ones stay
// with the arguments. "  A.EXE  /x" gives "A.EXE" and " /x", and a line of blanks gives two empty
// parts.
Command splitCommand(const std::string& commandLine)
{
    size_t start = commandLine.find_first_not_of(' ');
    if (start == std::string::npos)
        return {};
    size_t blank = commandLine.find(' ', start);
    if (blank == std::string::npos)
        return {commandLine.substr(start), ""};
    return {commandLine.substr(start, blank - start), commandLine.substr(blank + 1)};
}

// The path as given wins; .EXE is tried only when the file name has no dot. The folder part is
// left out of that test, so "E:\V1.0\SETUP" still gets its ending. Empty when neither file exists.
std::string findProgramFile(const std::string& program)
{
    if (isFile(program))
        return program;
    if (dosFileName(program).find('.') == std::string::npos && isFile(program + ".EXE"))
        return program + ".EXE";
    return {};
}

// On failure hostPath keeps its former content.
bool cdHostPath(const std::string& dosPath, std::string& hostPath)
{
    auto path = kernel::resolveDosPath(dosPath);
    if (!path)
        return false;
    hostPath = path->host;
    return true;
}

bool isExecutable(const std::string& dosPath)
{
    auto resolved = kernel::resolveDosPath(dosPath);
    return resolved && kernel::mayExecute(*resolved);
}

namespace {

// An empty answer means that the start is allowed or that the path does not resolve, so a caller
// who needs to tell these apart has to test the path itself.
std::string refusalOf(const std::string& startPath, kernel::ProgramKind kind)
{
    auto path = kernel::resolveDosPath(startPath);
    if (!path)
        return {};
    kernel::StartPlan plan = kernel::planStart(*path, kind);
    return plan.run ? std::string() : plan.reason;
}

} // namespace

// A negative fd stands for a host program; otherwise the kind is read from the open file, which
// stays open for the caller.
std::string startRefusalAt(const std::string& startPath, int fd)
{
    return refusalOf(startPath, fd < 0 ? kernel::ProgramKind::Host : kernel::programKindOf(fd));
}

// The kind comes from the file that would be executed, but the start is planned with the DOS path.
// Without such a file the answer is empty, as for an allowed start.
std::string startRefusal(const std::string& dosPath)
{
    auto path = kernel::resolveDosPath(dosPath);
    // The file WinExec would execute: the program itself, or its copy when it lies on an image.
    auto host = path ? kernel::executableHostFile(*path) : std::nullopt;
    return host ? refusalOf(dosPath, kernel::programKindOfFile(host->c_str())) : std::string();
}

// A folder has no size here and gives false; size is set only when the result is true.
bool cdFileSize(const std::string& dosPath, uint64_t& size)
{
    auto path = kernel::resolveDosPath(dosPath);
    auto facts = path ? kernel::pathFacts(*path) : std::nullopt;
    if (!facts || facts->directory)
        return false;
    size = facts->size;
    return true;
}

// The caller closes the stream. Null stands for a missing path, a folder on an image or a file
// that cannot be opened.
FILE* openCdFile(const std::string& dosPath)
{
    auto path = kernel::resolveDosPath(dosPath);
    // A path can resolve and still name nothing, so both have to be tested.
    if (!path || path->missing)
        return nullptr;
    // A file on an image has no host file of its own to open, so it is read through a stream over
    // the image.
    if (path->image)
        return path->entry->directory ? nullptr : kernel::openDiscStream(*path->image, *path->entry);
    int fd = kernel::openRegularFile(path->host.c_str(), O_RDONLY);
    // On success the stream owns the descriptor and fclose closes it; when fdopen fails it is
    // still ours and is closed below.
    FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (fd >= 0 && !file)
        ::close(fd);
    return file;
}

std::string nonFileKind(const std::string& dosPath)
{
    std::string host;
    struct stat st {};
    // stat looks at the kind without opening the file: opening a named pipe for reading would wait
    // until somebody writes to it.
    if (!cdHostPath(dosPath, host) || ::stat(host.c_str(), &st) != 0)
        return {};
    if (S_ISFIFO(st.st_mode))
        return "a named pipe";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "a device";
    if (S_ISSOCK(st.st_mode))
        return "a socket";
    return {};
}

// Words the reason for a path already found not to be a file, such as "which is a named pipe, not
// a file". It does not test this itself: an ordinary file would also be reported as not on the CD.
std::string whyNoFile(const std::string& dosPath)
{
    std::string kind = nonFileKind(dosPath);
    return kind.empty() ? "which is not on the CD" : "which is " + kind + ", not a file";
}

std::string missingOrNonFile(const std::string& dosPath)
{
    std::string kind = nonFileKind(dosPath);
    return kind.empty() ? "missing" : kind + ", not a file";
}

} // namespace mv::mvcheck
