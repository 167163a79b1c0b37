/*
 * ArgumentPointers.h -- the null-terminated array of pointers that execve and posix_spawn take for
 * an argument or environment list, over strings the caller keeps alive until the call returns.
 */
#pragma once

#include <string>
#include <vector>

namespace mv::core {

inline std::vector<char*> argumentPointers(std::vector<std::string>& texts)
{
    std::vector<char*> out;
    for (auto& text : texts)
        out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

} // namespace mv::core
