/*
 * macros.cpp -- macro expansion for field extraction (see fields.h): the caller's lookup first,
 * then the built-in macros for system information.
 */
#include "fields.h"

#include "text.h"

static const char* const WEEKDAY_NAMES[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
static const char* const MONTH_NAMES[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

/* CMOS registers of the PC/AT layout that hold the memory sizes in kilobytes. */
static const BYTE CMOS_BASE_LOW = 0x15;
static const BYTE CMOS_BASE_HIGH = 0x16;
static const BYTE CMOS_EXTENDED_LOW = 0x17;
static const BYTE CMOS_EXTENDED_HIGH = 0x18;

static const char USERNAME_TEXT[] = "Unable to determine username";
static const char CPU_TEXT[] = "Unknown processor type";

/* A time text of the form "Www Mmm dd hh:mm:ss yyyy" has 24 characters; room for any year. */
static const int TIME_TEXT_BUFFER = 40;
/* Decimal text of a 32-bit number. */
static const int NUMBER_BUFFER = 32;

DWORD CmosMemoryKB(void)
{
    /* Read in this order, as the BIOS data is read with interrupts off; on this platform the
     * reads are plain calls and nothing else can touch the index port in between. */
    BYTE baseLow = DosReadCmos(CMOS_BASE_LOW);
    BYTE baseHigh = DosReadCmos(CMOS_BASE_HIGH);
    BYTE extendedHigh = DosReadCmos(CMOS_EXTENDED_HIGH);
    BYTE extendedLow = DosReadCmos(CMOS_EXTENDED_LOW);
    DWORD base = (DWORD)baseLow + 256u * baseHigh;
    DWORD extended = (DWORD)extendedLow + 256u * extendedHigh;
    return base + extended;
}

LPSTR DateTimeText(LPSTR out, int size)
{
    struct tm now = {};
    char timeText[TIME_TEXT_BUFFER];
    char line[TIME_TEXT_BUFFER];

    if (!out || size <= 0)
        return out;
    DosGetLocalTime(&now);

    LPCSTR suffix = (now.tm_hour >= 12) ? "PM" : "AM";
    int hour = now.tm_hour;
    if (hour > 12)
        hour -= 12;
    else if (hour == 0)
        hour = 12;

    /* A clock that reports out-of-range fields must not index past the name tables. */
    int weekday = (now.tm_wday >= 0 && now.tm_wday < 7) ? now.tm_wday : 0;
    int month = (now.tm_mon >= 0 && now.tm_mon < 12) ? now.tm_mon : 0;
    wsprintf(timeText, "%s %s %02d %02d:%02d:%02d %d", WEEKDAY_NAMES[weekday], MONTH_NAMES[month],
             now.tm_mday % 100, hour, now.tm_min % 100, now.tm_sec % 100, now.tm_year + 1900);
    /* The year is dropped: only the first 19 characters of the time text are taken. */
    wsprintf(line, "%.19s %s\n", timeText, suffix);
    ReplaceChar(line, '\n', '\0');

    out[0] = '\0';
    AppendBounded(out, size, line, 0);
    return out;
}

LPSTR ExpandMacro(LPVOID context, LPCSTR name, LPSTR out, int size, MacroLookup lookup)
{
    if (!out || size <= 0)
        return out;
    out[0] = '\0';
    if (!name)
        return out;

    if (lookup) {
        lookup(context, name, out, size);
        out[size - 1] = '\0';
        if (out[0] != '\0')
            return out;
    }

    if (lstrcmpi(name, "date") == 0 || lstrcmpi(name, "time") == 0) {
        DateTimeText(out, size);
    } else if (lstrcmpi(name, "username") == 0) {
        AppendBounded(out, size, USERNAME_TEXT, 0);
    } else if (lstrcmpi(name, "cpu") == 0) {
        AppendBounded(out, size, CPU_TEXT, 0);
    } else if (lstrcmpi(name, "ram") == 0) {
        char number[NUMBER_BUFFER];
        wsprintf(number, "%u", (UINT)CmosMemoryKB());
        AppendBounded(out, size, number, 0);
    }
    return out;
}
