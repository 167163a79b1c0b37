/*
 * ProfileApi.cpp -- the KERNEL profile calls: GetPrivateProfileString, GetPrivateProfileInt,
 * WritePrivateProfileString and their WIN.INI forms GetProfileString, GetProfileInt and
 * WriteProfileString.
 *
 * Section and key names are trimmed of blanks and match without regard to case. A value written
 * between a pair of double or single quotes reads without them, and a default reads without its
 * trailing blanks, as Windows reads them. A null key lists the
 * section's keys and a null section lists the file's sections: each name ended by a NUL, the list
 * ended by one more NUL; a list that does not fit is cut and the result is then size - 2. Writing with
 * a null key deletes the section, with a null value the key; a write with all three null only drops
 * the cached files. Names and values that could not be read back as written (a line break anywhere,
 * '=' in a key, ']' in a section name) are refused rather than written.
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include "profile/ProfileEdits.h"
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

// Names each ended by a NUL and one more NUL after the last, added one by one. When they do not
// fit, as much as fits in size - 2 bytes is kept, two NULs end the buffer and the result is size - 2.
class NameList {
public:
    NameList(LPSTR lpBuffer, int nSize) : buffer_(lpBuffer), size_(static_cast<size_t>(nSize)) {}
    // False once the buffer is full: later names are not looked at.
    bool add(std::string_view name)
    {
        if (full_)
            return false;
        if (size_ < 2 || pos_ + name.size() + 1 > size_ - 1) {
            size_t room = size_ >= 2 && pos_ < size_ - 2 ? size_ - 2 - pos_ : 0;
            memcpy(buffer_ + pos_, name.data(), room < name.size() ? room : name.size());
            full_ = true;
            return false;
        }
        memcpy(buffer_ + pos_, name.data(), name.size());
        pos_ += name.size();
        buffer_[pos_++] = '\0';
        return true;
    }
    int finish()
    {
        if (size_ < 2) {
            buffer_[0] = '\0';
            return 0;
        }
        if (full_) {
            buffer_[size_ - 2] = '\0';
            buffer_[size_ - 1] = '\0';
            return static_cast<int>(size_ - 2);
        }
        buffer_[pos_] = '\0';
        if (pos_ == 0)
            buffer_[1] = '\0';
        return static_cast<int>(pos_);
    }

private:
    LPSTR buffer_;
    size_t size_;
    size_t pos_ = 0;
    bool full_ = false;
};

int CopyText(LPSTR lpBuffer, int nSize, std::string_view text)
{
    return static_cast<int>(mv::core::copyCut(text, lpBuffer, static_cast<size_t>(nSize)));
}

// A value that both starts and ends with the same quote, double or single, reads as what lies
// between them.
std::string_view WithoutQuotes(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string_view WithoutTrailingBlanks(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Decimal with an optional sign, up to the first character that is not a digit, gathered in 32
// bits that wrap past the integer range as Windows' reading does (4294967297 reads as 1).
UINT ParseProfileInt(std::string_view text)
{
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    uint32_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        number = number * 10u + static_cast<uint32_t>(c - '0');
    }
    return negative ? 0u - number : number;
}

int CopyProfileString(const ProfileDocument& document, LPCSTR lpSection, LPCSTR lpKey, LPCSTR lpDefault,
                      LPSTR lpReturned, int nSize)
{
    NameList names(lpReturned, nSize);
    if (!lpSection) {
        for (const auto& section : document.sections())
            if (!names.add(section.name))
                break;
        return names.finish();
    }
    if (!lpKey) {
        if (const auto* section = document.findSection(trimBlanks(lpSection)))
            for (uint64_t entry : section->entries)
                if (!names.add(document.keyOf(entry)))
                    break;
        return names.finish();
    }
    auto value = document.findValue(trimBlanks(lpSection), trimBlanks(lpKey));
    return CopyText(lpReturned, nSize, value ? WithoutQuotes(*value) : WithoutTrailingBlanks(lpDefault ? lpDefault : ""));
}

bool HasLineBreak(LPCSTR lpText) { return strpbrk(lpText, "\r\n") != nullptr; }

// A section or key name that reads back as itself: not empty, no line break, none of the characters
// that would end the name early (lpStoppers), and not starting with one that would turn the line
// into a comment or a header (lpBadFirst).
bool IsWritableName(LPCSTR lpName, const char* lpStoppers, const char* lpBadFirst)
{
    std::string_view name = trimBlanks(lpName);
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
        auto value = document->findValue(trimBlanks(lpSection), trimBlanks(lpKey));
        if (!value)
            return static_cast<UINT>(nDefault);
        return ParseProfileInt(*value);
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
    std::string section(trimBlanks(lpSection));
    try {
        using namespace mv::profile;
        if (!lpKey)
            return updateProfile(host, false,
                                 [&](std::string_view text, std::string& changed) { return withoutSection(text, section, changed); });
        std::string key(trimBlanks(lpKey));
        if (!lpString)
            return updateProfile(host, false, [&](std::string_view text, std::string& changed) {
                return withoutKey(text, section, key, changed);
            });
        return updateProfile(host, true, [&](std::string_view text, std::string& changed) {
            return withValue(text, section, key, lpString, changed);
        });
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
