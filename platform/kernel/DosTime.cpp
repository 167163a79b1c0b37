/*
 * DosTime.cpp -- see DosTime.h. Also holds the fixed clock that tests set with MvSetTestClock and
 * that runs set with MV_CLOCK, so that traces and expanded date macros come out the same each time.
 */
#include "kernel/DosTime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <mvplatform.h>

namespace mv::kernel {

namespace {

constexpr int DosEpochYear = 1980;   // year 0 of a DOS date
constexpr int DosLastYear = 2107;    // 1980 + 127, the largest 7-bit year

std::optional<std::tm>& testClock()
{
    static std::optional<std::tm> clock;
    return clock;
}

// MV_CLOCK, read once; a text that does not parse is reported once and ignored.
const std::optional<std::tm>& environmentClock()
{
    static const std::optional<std::tm> clock = []() -> std::optional<std::tm> {
        const char* text = std::getenv("MV_CLOCK");
        if (!text || !*text)
            return std::nullopt;
        std::tm t{};
        char end = 0;
        if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                        &t.tm_sec, &end) != 6 ||
            t.tm_mon < 1 || t.tm_mon > 12 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_hour > 23 || t.tm_min > 59 ||
            t.tm_sec > 59) {
            std::fprintf(stderr, "mv: MV_CLOCK '%s' is not YYYY-MM-DDTHH:MM:SS; using the real clock\n", text);
            return std::nullopt;
        }
        t.tm_year -= 1900;
        t.tm_mon -= 1;
        return t;
    }();
    return clock;
}

// Fills in the weekday and day of the year of a broken-down time without consulting the time zone.
std::tm normalized(std::tm t)
{
    t.tm_isdst = 0;
    std::time_t seconds = timegm(&t);
    std::tm out{};
    gmtime_r(&seconds, &out);
    return out;
}

// The moment whose local time reads as the fields of asUtc, by the zone rules localtime_r uses (the
// ones dosStampOf converts back with). mktime would do it too, but it looks at /etc/localtime
// again at every call, which costs the loader a system call for every file whose date it sets.
// The moment is where the zone's offset there brings the reading back onto itself: found at the
// first guess, or at the second when the first lay across a change of offset.
std::time_t localMoment(std::time_t asUtc)
{
    auto offsetAt = [](std::time_t when) {
        std::tm local{};
        localtime_r(&when, &local);
        return local.tm_gmtoff;
    };
    std::time_t first = asUtc - offsetAt(asUtc);
    std::time_t second = asUtc - offsetAt(first);
    if (second == first || asUtc - offsetAt(second) == second)
        return second;
    // A reading that the clocks skip (02:30 when they go from 02:00 to 03:00): the two guesses lie
    // on either side of the change, and the later one is the moment that far past it, as mktime
    // gives it.
    return first > second ? first : second;
}

} // namespace

DosStamp dosStampOf(std::time_t when)
{
    std::tm t{};
    localtime_r(&when, &t);
    int year = t.tm_year + 1900;
    if (year < DosEpochYear)
        return {static_cast<uint16_t>(1 << 5 | 1), 0};   // 1980-01-01 00:00:00
    if (year > DosLastYear)
        return {static_cast<uint16_t>(127 << 9 | 12 << 5 | 31), static_cast<uint16_t>(23 << 11 | 59 << 5 | 29)};
    DosStamp stamp;
    stamp.date = static_cast<uint16_t>((year - DosEpochYear) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    stamp.time = static_cast<uint16_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    return stamp;
}

std::optional<std::time_t> timeOfDosStamp(DosStamp stamp)
{
    std::tm t{};
    t.tm_year = (stamp.date >> 9) + DosEpochYear - 1900;
    t.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
    t.tm_mday = stamp.date & 0x1F;
    t.tm_hour = stamp.time >> 11;
    t.tm_min = (stamp.time >> 5) & 0x3F;
    t.tm_sec = (stamp.time & 0x1F) * 2;
    if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_hour > 23 || t.tm_min > 59 || t.tm_sec > 59)
        return std::nullopt;
    // The fields read as a time in UTC; timegm moves an impossible day (February 30) into the next
    // month, and DOS has no such date.
    std::tm check = t;
    std::time_t asUtc = timegm(&check);
    if (check.tm_mday != t.tm_mday || check.tm_mon != t.tm_mon)
        return std::nullopt;
    return localMoment(asUtc);
}

std::tm localClock()
{
    if (testClock())
        return normalized(*testClock());
    if (environmentClock())
        return normalized(*environmentClock());
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

} // namespace mv::kernel

void MvSetTestClock(const struct tm* lpTime)
{
    if (lpTime)
        mv::kernel::testClock() = *lpTime;
    else
        mv::kernel::testClock().reset();
}

void WINAPI DosGetLocalTime(struct tm* lpTime)
{
    if (lpTime)
        *lpTime = mv::kernel::localClock();
}
