/*
 * StyleNames.h -- the constants a resource script may name (WS_, DS_, SS_, BS_ styles and the
 * dialog result ids), with the values windows.h gives them.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mv::rc {

std::optional<uint32_t> styleConstant(const std::string& name);

} // namespace mv::rc
