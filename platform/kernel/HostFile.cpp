/*
 * HostFile.cpp -- see HostFile.h.
 */
#include "HostFile.h"

#include "core/AsciiText.h"

namespace mv::kernel {

int missingPathError(const ResolvedPath& path)
{
    if (path.missing != 1)
        return dos_error::PathNotFound;
    struct stat parent {};
    return stat(path.host.parent_path().c_str(), &parent) == 0 && S_ISDIR(parent.st_mode) ? dos_error::FileNotFound
                                                                                         : dos_error::PathNotFound;
}

int unresolvedPathError(PathStatus status)
{
    // A link that leads off its drive is there but may not be used.
    return status == PathStatus::Escapes ? dos_error::AccessDenied : dos_error::PathNotFound;
}

mode_t newFileMode(std::string_view hostPath)
{
    constexpr mode_t DataFile = 0666;
    constexpr mode_t ProgramFile = 0777;
    size_t dot = hostPath.find_last_of("./");
    if (dot == std::string_view::npos || hostPath[dot] != '.')
        return DataFile;
    std::string_view extension = hostPath.substr(dot + 1);
    for (const char* program : {"exe", "com", "bat", "pif"})
        if (core::equalsNoCase(extension, program))
            return ProgramFile;
    return DataFile;
}

} // namespace mv::kernel
