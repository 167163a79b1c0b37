/*
 * DosTime.h -- DOS dates and times (the packed 16-bit forms that directory entries hold) and the
 * local clock of the layer.
 *
 *   date = (year - 1980) << 9 | month << 5 | day        time = hour << 11 | minute << 5 | second / 2
 *
 * DOS keeps local time with two-second resolution; times outside 1980-2107 cannot be written and are
 * clamped to the nearest end of that range.
 */
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace mv::kernel {

struct DosStamp {
    uint16_t date = 0;
    uint16_t time = 0;
};

DosStamp dosStampOf(std::time_t when);
// nullopt for a date or time that names no moment (month 13, day 0, hour 24, ...).
std::optional<std::time_t> timeOfDosStamp(DosStamp stamp);

// The local clock: the test clock, else MV_CLOCK ("YYYY-MM-DDTHH:MM:SS"), else the host's.
std::tm localClock();

} // namespace mv::kernel
