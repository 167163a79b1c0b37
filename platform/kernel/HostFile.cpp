/*
 * HostFile.cpp -- see HostFile.h.
 */
#include "HostFile.h"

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

} // namespace mv::kernel
