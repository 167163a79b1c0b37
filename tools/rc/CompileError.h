/*
 * CompileError.h -- the one way the resource compiler reports a bad script: file, line and reason.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace mv::rc {

class CompileError : public std::runtime_error {
public:
    CompileError(const std::string& file, int line, const std::string& reason)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + reason)
    {
    }
};

} // namespace mv::rc
