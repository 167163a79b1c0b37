/*
 * ProfilePath.cpp -- finds the host file behind the name a program gives a profile function.
 *
 * A name with a drive or a backslash is a DOS path, absolute or relative to the current directory;
 * a bare file name such as "WIN.INI" or "mvsetup.ini" names a file in the Windows directory, as the
 * profile functions of Windows read it. A file on a CD-ROM drive can be read but never written.
 */
#include "profile/ProfileStore.h"
#include "kernel/DosPath.h"
#include "kernel/HostFile.h"
#include "kernel/Machine.h"

namespace mv::profile {
namespace {

// Room for a host path: the longest path the host file system accepts.
constexpr size_t kHostPathSize = 4096;

bool isBareName(const char* name)
{
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == ':' || *p == '/')
            return false;
    return true;
}

// The DOS path of the file a profile function names (not empty).
std::string profileDosPath(const char* dosName)
{
    std::string dosPath = dosName;
    if (isBareName(dosName)) {
        dosPath = kernel::Machine::current().windowsDirectory();
        if (dosPath.empty() || dosPath.back() != '\\')
            dosPath += '\\';
        dosPath += dosName;
    }
    return dosPath;
}

} // namespace

bool profileOnReadOnlyMedium(const char* dosName)
{
    if (!dosName || !*dosName)
        return false;
    auto path = kernel::resolveDosPath(profileDosPath(dosName));
    return path && kernel::onReadOnlyMedium(*path);
}

bool profileHostPath(const char* dosName, std::string& hostPath, std::optional<struct stat>* seen)
{
    if (!dosName || !*dosName)
        return false;
    auto resolved = kernel::resolveDosPath(profileDosPath(dosName));
    if (!resolved || resolved->host.size() >= kHostPathSize)
        return false;
    hostPath = std::move(resolved->host);
    if (seen)
        *seen = resolved->status;
    return true;
}

} // namespace mv::profile
