/*
 * ProfileApi.cpp -- the KERNEL profile calls: GetPrivateProfileString, GetPrivateProfileInt,
 * WritePrivateProfileString and their WIN.INI forms GetProfileString, GetProfileInt and
 * WriteProfileString.
 *
 * Section and key names are trimmed of blanks and match without regard to case. A null key lists the
 * section's keys and a null section lists the file's sections: each name ended by a NUL, the list
 * ended by one more NUL; a list that does not fit is cut and the result is then size - 2. Writing with
 * a null key deletes the section, with a null value the key; a write with all three null only drops
 * the cached files. Names and values that could not be read back as written (a line break anywhere,
 * '=' in a key, ']' in a section name) are refused rather than written.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include "profile/ProfileStore.h"
#include "core/AsciiText.h"
#include "core/BufferText.h"

using mv::core::trimBlanks;
using mv::profile::ProfileDocument;

namespace {

// The Windows initialisation file of the machine, in its Windows directory.
const char kWinIni[] = "WIN.INI";

std::shared_ptr<const ProfileDocument> LoadNamedProfile(LPCSTR lpFileName)
{
    std::string host;
    std::optional<struct stat> seen;
    if (!mv::profile::profileHostPath(lpFileName, host, &seen))
        return std::make_shared<ProfileDocument>();
    return mv::profile::loadProfile(host, seen ? &*seen : nullptr);
}

int CopyText(LPSTR lpBuffer, int nSize, std::string_view text)
{
    return static_cast<int>(mv::core::copyCut(text, lpBuffer, static_cast<size_t>(nSize)));
}

// Names each ended by a NUL and one more NUL after the last. When they do not fit, as much as fits in
// size - 2 bytes is kept, two NULs end the buffer and the result is size - 2.
int CopyNameList(LPSTR lpBuffer, int nSize, const std::vector<std::string_view>& names)
{
    if (nSize < 2) {
        lpBuffer[0] = '\0';
        return 0;
    }
    size_t size = static_cast<size_t>(nSize);
    size_t pos = 0;
    for (std::string_view name : names) {
        if (pos + name.size() + 1 > size - 1) {
            size_t room = pos < size - 2 ? size - 2 - pos : 0;
            memcpy(lpBuffer + pos, name.data(), room < name.size() ? room : name.size());
            lpBuffer[size - 2] = '\0';
            lpBuffer[size - 1] = '\0';
            return nSize - 2;
        }
        memcpy(lpBuffer + pos, name.data(), name.size());
        pos += name.size();
        lpBuffer[pos++] = '\0';
    }
    lpBuffer[pos] = '\0';
    if (pos == 0)
        lpBuffer[1] = '\0';
    return static_cast<int>(pos);
}

int CopyProfileString(const ProfileDocument& document, LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpDefault,
                      LPSTR lpReturned, int nSize)
{
    std::vector<std::string_view> names;
    if (!lpSection) {
        for (const auto& section : document.sections())
            names.push_back(section.name);
        return CopyNameList(lpReturned, nSize, names);
    }
    if (!lpKey) {
        if (const auto* section = document.findSection(mv::core::trimBlanks(lpSection)))
            for (const auto& entry : section->entries)
                names.push_back(entry.key);
        return CopyNameList(lpReturned, nSize, names);
    }
    const std::string* value = document.findValue(mv::core::trimBlanks(lpSection), mv::core::trimBlanks(lpKey));
    return CopyText(lpReturned, nSize, value ? std::string_view(*value) : std::string_view(lpDefault ? lpDefault : ""));
}

bool HasLineBreak(LPCSTR lpText) { return strpbrk(lpText, "\r\n") != nullptr; }

// A section or key name that reads back as itself: not empty, no line break, none of the characters
// that would end the name early (lpStoppers), and not starting with one that would turn the line
// into a comment or a header (lpBadFirst).
bool IsWritableName(LPCSTR lpName, const char* lpStoppers, const char* lpBadFirst)
{
    std::string_view name = mv::core::trimBlanks(lpName);
    return !name.empty() && !HasLineBreak(lpName) && name.find_first_of(lpStoppers) == std::string_view::npos &&
           !strchr(lpBadFirst, name.front());
}

} // namespace

int WINAPI GetPrivateProfileString(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpDefault, LPSTR lpReturned, int nSize,
                                   LPCSTR lpFileName)
{
    if (!lpReturned || nSize <= 0)
        return 0;
    try {
        return CopyProfileString(*LoadNamedProfile(lpFileName), lpSection, lpKey, lpDefault, lpReturned, nSize);
    } catch (...) {
        // Out of memory on a huge file: read it as an empty one.
        return CopyProfileString(ProfileDocument(), lpSection, lpKey, lpDefault, lpReturned, nSize);
    }
}

UINT WINAPI GetPrivateProfileInt(LPCSTR lpSection, LPCSTR lpKey, int nDefault, LPCSTR lpFileName)
{
    if (!lpSection || !lpKey)
        return static_cast<UINT>(nDefault);
    try {
        auto document = LoadNamedProfile(lpFileName);
        const std::string* value = document->findValue(mv::core::trimBlanks(lpSection), mv::core::trimBlanks(lpKey));
        if (!value)
            return static_cast<UINT>(nDefault);
        // Decimal with an optional sign, up to the first character that is not a digit; strtol
        // saturates instead of overflowing, and the result is held to what an int can carry.
        long number = strtol(value->c_str(), nullptr, 10);
        if (number > INT32_MAX)
            number = INT32_MAX;
        if (number < INT32_MIN)
            number = INT32_MIN;
        return static_cast<UINT>(static_cast<int>(number));
    } catch (...) {
        return static_cast<UINT>(nDefault);
    }
}

BOOL WINAPI WritePrivateProfileString(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpString, LPCSTR lpFileName)
{
    if (!lpSection) {
        if (lpKey || lpString)
            return FALSE;
        mv::profile::flushProfileCache();
        return TRUE;
    }
    if (!IsWritableName(lpSection, "]", "") || (lpKey && !IsWritableName(lpKey, "=", ";[")) ||
        (lpString && HasLineBreak(lpString)))
        return FALSE;
    std::string host;
    if (!mv::profile::profileHostPath(lpFileName, host) || mv::profile::profileOnReadOnlyMedium(lpFileName))
        return FALSE;
    std::string section(mv::core::trimBlanks(lpSection));
    try {
        if (!lpKey)
            return mv::profile::updateProfile(host, false,
                                              [&](ProfileDocument& d) { return d.removeSection(section); });
        std::string key(mv::core::trimBlanks(lpKey));
        if (!lpString)
            return mv::profile::updateProfile(host, false,
                                              [&](ProfileDocument& d) { return d.removeKey(section, key); });
        return mv::profile::updateProfile(host, true,
                                          [&](ProfileDocument& d) { return d.setValue(section, key, lpString); });
    } catch (...) {
        return FALSE;
    }
}

int WINAPI GetProfileString(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpDefault, LPSTR lpReturned, int nSize)
{
    return GetPrivateProfileString(lpSection, lpKey, lpDefault, lpReturned, nSize, kWinIni);
}

UINT WINAPI GetProfileInt(LPCSTR lpSection, LPCSTR lpKey, int nDefault)
{
    return GetPrivateProfileInt(lpSection, lpKey, nDefault, kWinIni);
}

BOOL WINAPI WriteProfileString(LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpString)
{
    return WritePrivateProfileString(lpSection, lpKey, lpString, kWinIni);
}
