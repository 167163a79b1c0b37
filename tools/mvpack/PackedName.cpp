/*
 * PackedName.cpp -- see PackedName.h.
 */
#include "PackedName.h"

namespace mv::mvpack {

std::optional<std::string> packedName(const std::string& path)
{
    // Must come before back(), which is undefined on an empty string.
    if (path.empty())
        return std::nullopt;
    char last = path.back();
    if (last == '/' || last == '\\' || last == 'z' || last == 'Z')
        return std::nullopt;
    std::string packed = path;
    // Only A to Z give 'Z'; a digit gives the small letter, so DATA.001 becomes DATA.00z.
    packed.back() = (last >= 'A' && last <= 'Z') ? 'Z' : 'z';
    return packed;
}

} // namespace mv::mvpack
