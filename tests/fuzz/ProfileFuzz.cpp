/*
 * ProfileFuzz.cpp -- GetPrivateProfileString and GetPrivateProfileInt over arbitrary file bytes:
 * values, key lists and section lists, into buffers of every small size; and one
 * WritePrivateProfileString into such a file.
 *
 * Input: buffer size, mode, section, key and default texts (the value, for a write), then the file's
 * bytes. Checked: nothing is written past the buffer, the result is the terminated length (lists:
 * two NULs at the end), a value read into a small buffer is the start of the value read into a large
 * one, and a write that reports success reads back (blanks round the value dropped) while every
 * other entry of the file reads as before.
 */
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "FuzzMachine.h"
#include "GuardedBuffer.h"
#include "profile/ProfileStore.h"

namespace {

constexpr int LargeSize = 4096;    // holds every value of a file the fuzzer makes
constexpr const char* File = "C:\\FUZZ.INI";

// A name list ends in two NULs: the last name's and the list's own (or both cut into the last two
// bytes); the result counts everything before the list's final NUL.
void checkList(const GuardedBuffer& buffer, int result)
{
    int size = int(buffer.size());
    const char* list = buffer.data();
    FUZZ_CHECK(result >= 0 && result < size && list[result] == '\0');
    if (size >= 2)
        FUZZ_CHECK((result > 0 && list[result - 1] == '\0') || (result + 1 < size && list[result + 1] == '\0'));
}

std::vector<std::string> nameList(const char* section)
{
    GuardedBuffer list{size_t(LargeSize)};
    GetPrivateProfileString(section, nullptr, "", list.data(), LargeSize, File);
    std::vector<std::string> names;
    for (const char* name = list.data(); *name; name += std::strlen(name) + 1)
        names.emplace_back(name);
    return names;
}

std::string valueOf(const std::string& section, const std::string& key)
{
    GuardedBuffer value{size_t(LargeSize)};
    GetPrivateProfileString(section.c_str(), key.c_str(), "\x01missing", value.data(), LargeSize, File);
    return value.data();
}

// Every entry the file shows through the reading calls, by section and key as listed.
std::map<std::pair<std::string, std::string>, std::string> allEntries()
{
    std::map<std::pair<std::string, std::string>, std::string> entries;
    for (const std::string& section : nameList(nullptr))
        for (const std::string& key : nameList(section.c_str()))
            entries[{section, key}] = valueOf(section, key);
    return entries;
}

std::string trimmed(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

std::string trimmedLower(std::string text)
{
    text = trimmed(text);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

void checkWrite(const std::string& section, const std::string& key, const std::string& value)
{
    auto before = allEntries();
    if (!WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), File))
        return;
    FUZZ_CHECK(valueOf(section, key) == trimmed(value));
    for (const auto& [name, text] : before) {
        if (trimmedLower(name.first) == trimmedLower(section) && trimmedLower(name.second) == trimmedLower(key))
            continue;
        FUZZ_CHECK(valueOf(name.first, name.second) == text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    int bufferSize = int(in.below(300)) + 1;
    unsigned mode = in.byte() % 4;
    std::string section = FuzzInput::cString(in.text(12));
    std::string key = FuzzInput::cString(in.text(12));
    std::string fallback = FuzzInput::cString(in.text(300));
    fuzzMachine().writeFile(File, in.rest());
    mv::profile::flushProfileCache();

    GuardedBuffer small{size_t(bufferSize)}, large{size_t(LargeSize)};
    switch (mode) {
    case 0: {
        int r = GetPrivateProfileString(section.c_str(), key.c_str(), fallback.c_str(), small.data(), bufferSize, File);
        int full = GetPrivateProfileString(section.c_str(), key.c_str(), fallback.c_str(), large.data(), LargeSize, File);
        FUZZ_CHECK(r >= 0 && r <= bufferSize - 1 && int(std::strlen(small.data())) == r);
        FUZZ_CHECK(full >= 0 && full < LargeSize && int(std::strlen(large.data())) == full);
        FUZZ_CHECK(r == (full < bufferSize - 1 ? full : bufferSize - 1));
        FUZZ_CHECK(std::memcmp(small.data(), large.data(), size_t(r)) == 0);
        UINT number = GetPrivateProfileInt(section.c_str(), key.c_str(), 7, File);
        (void)number;
        break;
    }
    case 1:
        checkList(small, GetPrivateProfileString(section.c_str(), nullptr, fallback.c_str(), small.data(), bufferSize, File));
        break;
    case 2:
        checkList(small, GetPrivateProfileString(nullptr, nullptr, fallback.c_str(), small.data(), bufferSize, File));
        break;
    default:
        checkWrite(section, key, fallback);
        break;
    }
    return 0;
}
