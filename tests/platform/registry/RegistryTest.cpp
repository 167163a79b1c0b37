/*
 * RegistryTest.cpp -- the registration database calls on a temporary machine: creating, opening,
 * querying, setting, deleting and enumerating keys, case-insensitive names, values cut to the
 * caller's buffer, key handles, and databases that cannot be used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "TempMachine.h"
#include <windows.h>

namespace {

// Folds text and result code into one string, so a single EXPECT_EQ checks both: a failure reads
// as "<error N>" and cannot be confused with an empty value. A caller that needs the code itself
// passes error, which is written on success too.
std::string query(HKEY key, const char* subKey, LONG* error = nullptr)
{
    char buffer[512] = "untouched";
    LONG size = sizeof buffer;
    LONG result = RegQueryValue(key, subKey, buffer, &size);
    if (error)
        *error = result;
    return result == ERROR_SUCCESS ? std::string(buffer) : "<error " + std::to_string(result) + ">";
}

// Key K with the given subkeys, opened.
HKEY keyWithSubkeys(std::initializer_list<const char*> names)
{
    // The first name also creates K, because RegSetValue makes missing levels; with an empty list
    // K would not exist and the open below would fail. EXPECT is used since the ASSERT macros of
    // GoogleTest need a function returning void.
    for (const char* name : names)
        EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, (std::string("K\\") + name).c_str(), REG_SZ, "", 0), ERROR_SUCCESS);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "K", &key), ERROR_SUCCESS);
    return key;
}

// Collects names from index 0 until the first result that is not ERROR_SUCCESS. An error therefore
// ends the list in the same way as the end of the enumeration does.
std::vector<std::string> subkeys(HKEY key)
{
    std::vector<std::string> names;
    char name[256];
    for (DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; i++)
        names.emplace_back(name);
    return names;
}

TEST(Registry, CreateMakesEveryLevelAndOpenFindsThem)
{
    TempMachine machine;
    HKEY install = nullptr;
    // Six levels are missing here and one call has to make them all.
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "SOFTWARE\\Morvane\\D1\\P2\\Series_700\\Install", &install), ERROR_SUCCESS);
    ASSERT_NE(install, nullptr);
    EXPECT_TRUE(std::filesystem::exists(machine.folder() / "registry.db"));

    // Opens the first, the second and the deepest level, each straight from the root, to show that
    // the levels in between became keys of their own.
    for (const char* path : {"SOFTWARE", "SOFTWARE\\Morvane", "SOFTWARE\\Morvane\\D1\\P2\\Series_700\\Install"}) {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, path, &key), ERROR_SUCCESS) << path;
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }

    // Creating an existing key opens it: a value set through one handle reads through the other.
    HKEY again = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "SOFTWARE\\Morvane\\D1\\P2\\Series_700\\Install", &again), ERROR_SUCCESS);
    // Each open gives a handle of its own even for the same key, so both are closed at the end.
    EXPECT_NE(again, install);
    // The subkey argument names a key below install, not a named value inside it. That is why
    // ShowFlag can then be read as the last part of a path and turns up in the enumeration.
    ASSERT_EQ(RegSetValue(install, "ShowFlag", REG_SZ, "1", 1), ERROR_SUCCESS);
    EXPECT_EQ(query(again, "ShowFlag"), "1");
    EXPECT_EQ(query(HKEY_CLASSES_ROOT, "SOFTWARE\\Morvane\\D1\\P2\\Series_700\\Install\\ShowFlag"), "1");
    EXPECT_EQ(subkeys(again), std::vector<std::string>{"ShowFlag"});

    // The key's own value: null or empty subkey; a key never set has the empty text.
    EXPECT_EQ(query(install, nullptr), "");
    // The count is the length of the text without its terminator, here 3 for "own".
    ASSERT_EQ(RegSetValue(install, nullptr, REG_SZ, "own", 3), ERROR_SUCCESS);
    EXPECT_EQ(query(install, ""), "own");
    ASSERT_EQ(RegSetValue(install, "ShowFlag", REG_SZ, "0", 1), ERROR_SUCCESS);   // replaces
    EXPECT_EQ(query(install, "ShowFlag"), "0");

    // RegSetValue creates missing levels of its subkey.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "SOFTWARE\\New\\Deep", REG_SZ, "x", 1), ERROR_SUCCESS);
    EXPECT_EQ(query(HKEY_CLASSES_ROOT, "SOFTWARE\\New\\Deep"), "x");
    // New exists only because Deep needed it: the query succeeds with empty text instead of
    // failing with ERROR_BADKEY.
    EXPECT_EQ(query(HKEY_CLASSES_ROOT, "SOFTWARE\\New"), "");

    EXPECT_EQ(RegCloseKey(install), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
}

TEST(Registry, MissingAndInvalidKeys)
{
    TempMachine machine;
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "SOFTWARE", REG_SZ, "", 0), ERROR_SUCCESS);
    // The one expected code serves both RegOpenKey and RegQueryValue, which have to judge a path
    // alike.
    struct Case {
        const char* path;
        LONG open;
    } cases[] = {
        {"MISSING", ERROR_BADKEY},
        {"SOFTWARE\\MISSING", ERROR_BADKEY},
        {"SOFTWARE\\\\X", ERROR_BADKEY},   // an empty name between backslashes
        {"\\SOFTWARE", ERROR_SUCCESS},     // a leading backslash is ignored
        {"SOFTWARE\\", ERROR_SUCCESS},
        {"software", ERROR_SUCCESS},
        {"", ERROR_SUCCESS},               // the root itself
    };
    for (const auto& c : cases) {
        // Starts from a value that is not null, so the check after a failed open proves that the
        // call itself cleared the handle.
        HKEY key = reinterpret_cast<HKEY>(0x1234);
        EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, c.path, &key), c.open) << c.path;
        if (c.open == ERROR_SUCCESS)
            RegCloseKey(key);
        else
            EXPECT_EQ(key, nullptr) << c.path;
        LONG error = 0;
        query(HKEY_CLASSES_ROOT, c.path, &error);
        EXPECT_EQ(error, c.open) << c.path;
    }
    HKEY key = nullptr;
    // Creating does not skip or repair an empty name in the middle of a path; it refuses it just
    // as opening does.
    EXPECT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "A\\\\B", &key), ERROR_BADKEY);
    EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "SOFTWARE", nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "SOFTWARE", 3, "x", 1), ERROR_INVALID_PARAMETER);   // REG_SZ only
    // Null text is refused even with a count of 0, whereas the empty string with count 0 at the
    // start of this test is accepted.
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "SOFTWARE", REG_SZ, nullptr, 0), ERROR_INVALID_PARAMETER);
}

TEST(Registry, NewKeysTakeOnlyNamesTheDatabaseCanHold)
{
    TempMachine machine;
    // The limits on a new name: 255 bytes fit and 256 do not; control characters, 0x7F included,
    // are refused; bytes from 0x80 and blanks, even a trailing one, are allowed.
    const struct {
        std::string name;
        bool taken;
    } cases[] = {
        {std::string(255, 'n'), true},  {std::string(256, 'n'), false}, {"line\nbreak", false},
        {"tab\there", false},           {"del\x7F", false},             {"\xE9t\xE9 and blanks ", true},
    };
    for (const auto& c : cases) {
        std::string path = "New\\Level\\" + c.name;
        HKEY key = reinterpret_cast<HKEY>(0x1234);
        LONG expected = c.taken ? ERROR_SUCCESS : ERROR_BADKEY;
        EXPECT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, path.c_str(), &key), expected) << c.name;
        if (c.taken)
            RegCloseKey(key);
        else
            EXPECT_EQ(key, nullptr);
        // RegSetValue has to apply the same name rule as RegCreateKey. For a refused name nothing
        // exists yet, so this is a second attempt to create the whole path.
        EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, path.c_str(), REG_SZ, "v", 1), expected) << c.name;
        if (c.taken) {
            EXPECT_EQ(query(HKEY_CLASSES_ROOT, path.c_str()), "v");
            // Deleting the top level takes Level and the tested name with it, so the next case
            // starts from an empty root and the check below holds for accepted names too.
            ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "New"), ERROR_SUCCESS);
        }
        // A refused name leaves none of the levels above it behind.
        EXPECT_TRUE(subkeys(HKEY_CLASSES_ROOT).empty()) << c.name;
    }
}

// Enumerating index after index goes on from the last name instead of counting from the first,
// yet gives what counting would whenever the keys change in between, here or in another process.
TEST(Registry, EnumerationFollowsChangesBetweenSteps)
{
    TempMachine machine;
    HKEY key = keyWithSubkeys({"a", "b", "c", "d", "e"});
    char name[8];
    auto at = [&](DWORD index) {
        return RegEnumKey(key, index, name, sizeof name) == ERROR_SUCCESS ? std::string(name) : "<none>";
    };
    EXPECT_EQ(at(0), "a");
    EXPECT_EQ(at(1), "b");
    // Removes a name the enumeration has already passed. The last name given was b, and simply
    // going on from it would give c, while index 2 of b c d e is d.
    ASSERT_EQ(RegDeleteKey(key, "a"), ERROR_SUCCESS);
    EXPECT_EQ(at(2), "d");   // b c d e
    // Another process adds a key: mvreg, which works through the same calls.
    ProgramRun other = runShell(std::string("'") + MVREG_PATH + "' --machine '" + machine.folder().string() +
                                "' set 'K\\bb' x");
    // If the other process failed, K would still hold b c d e and the indexes expected below would
    // be off by one.
    ASSERT_EQ(other.status, 0) << other.err;
    // The name d comes a second time: bb slid in before it and moved it from index 2 to index 3.
    // Going on from d would have skipped to e.
    EXPECT_EQ(at(3), "d");   // b bb c d e
    EXPECT_EQ(at(4), "e");
    EXPECT_EQ(at(5), "<none>");
    RegCloseKey(key);
}

TEST(Registry, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    TempMachine machine;
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "Software\\Morvane", REG_SZ, "first", 5), ERROR_SUCCESS);
    // Finds the existing key despite the other spelling, replaces its value and leaves the stored
    // name alone.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "SOFTWARE\\MORVANE", REG_SZ, "second", 6), ERROR_SUCCESS);
    EXPECT_EQ(query(HKEY_CLASSES_ROOT, "software\\morvane"), "second");
    HKEY root = nullptr;
    ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "SOFTWARE", &root), ERROR_SUCCESS);
    // The enumeration gives the spelling of the first call, not the one used to open the parent or
    // to set the value last.
    EXPECT_EQ(subkeys(root), std::vector<std::string>{"Morvane"});
    EXPECT_EQ(subkeys(HKEY_CLASSES_ROOT), std::vector<std::string>{"Software"});
    RegCloseKey(root);

    // Only a to z fold: names with bytes from 0x80 stay distinct, and such values come back unchanged.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "K\xE9", REG_SZ, "\xE9t\xE9", 3), ERROR_SUCCESS);
    // In the Windows Latin-1 code page 0xE9 and 0xC9 are the small and capital form of one letter,
    // yet they have to make two separate keys.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "K\xC9", REG_SZ, "other", 5), ERROR_SUCCESS);
    // The k matches K while the byte after it must match exactly, so this finds "K\xE9" and not
    // the key set last.
    EXPECT_EQ(query(HKEY_CLASSES_ROOT, "k\xE9"), "\xE9t\xE9");
    EXPECT_EQ(query(HKEY_CLASSES_ROOT, "K\xC9"), "other");
}

TEST(Registry, QueryCutsToTheBuffer)
{
    TempMachine machine;
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "V", REG_SZ, "abcdef", 6), ERROR_SUCCESS);
    // Both size and copied count the terminator. A size of 2 leaves room for "a" and its
    // terminator; "abcdef" needs 7, and a larger buffer still reports 7.
    struct Case {
        LONG size;
        const char* text;
        LONG copied;
    } cases[] = {{1, "", 1}, {2, "a", 2}, {6, "abcde", 6}, {7, "abcdef", 7}, {100, "abcdef", 7}};
    for (const auto& c : cases) {
        // Eight more bytes than the call is told about, all '#', so that a write just past the
        // stated size shows up without leaving the vector.
        std::vector<char> buffer(static_cast<size_t>(c.size) + 8, '#');
        // The size goes in as the room available and comes back as the bytes copied, so each case
        // needs its own copy.
        LONG size = c.size;
        ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "V", buffer.data(), &size), ERROR_SUCCESS) << c.size;
        EXPECT_STREQ(buffer.data(), c.text) << c.size;
        EXPECT_EQ(size, c.copied) << c.size;
        EXPECT_EQ(buffer[static_cast<size_t>(c.size)], '#') << "written past the buffer of " << c.size;
    }
    char buffer[4];
    // Zero room is an error when a buffer is given, since not even the terminator fits; the same
    // zero is accepted below with a null buffer, where the call only measures.
    LONG size = 0;
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "V", buffer, &size), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "V", buffer, nullptr), ERROR_INVALID_PARAMETER);
    size = 0;
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "V", nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 7);   // without a buffer: the size the value needs
}

TEST(Registry, DeleteRemovesTheSubtree)
{
    TempMachine machine;
    // A\B2 and AB begin with the same letters as keys on the deleted path. They have to survive,
    // so a subtree must be matched by whole names and not by leading text.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "A\\B\\C", REG_SZ, "c", 1), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "A\\B2", REG_SZ, "b2", 2), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "AB", REG_SZ, "ab", 2), ERROR_SUCCESS);
    HKEY b = nullptr, c = nullptr;
    ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "A\\B", &b), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKey(b, "C", &c), ERROR_SUCCESS);

    // The path is in lower case to show that deletion ignores case as well.
    ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "a\\b"), ERROR_SUCCESS);
    LONG error = 0;
    query(HKEY_CLASSES_ROOT, "A\\B\\C", &error);
    EXPECT_EQ(error, ERROR_BADKEY);
    EXPECT_EQ(query(HKEY_CLASSES_ROOT, "A\\B2"), "b2");
    EXPECT_EQ(query(HKEY_CLASSES_ROOT, "AB"), "ab");

    // Handles of deleted keys stay valid handles of nothing: every use fails, closing works.
    query(c, nullptr, &error);
    EXPECT_EQ(error, ERROR_BADKEY);
    HKEY under = nullptr;
    // Creating below a deleted key must not bring A\B back through the old handle.
    EXPECT_EQ(RegCreateKey(b, "NEW", &under), ERROR_BADKEY);
    EXPECT_EQ(RegSetValue(c, nullptr, REG_SZ, "x", 1), ERROR_BADKEY);
    char name[16];
    // The code is ERROR_BADKEY and not ERROR_NO_MORE_ITEMS, so a caller can tell a deleted key
    // from one without subkeys.
    EXPECT_EQ(RegEnumKey(b, 0, name, sizeof name), ERROR_BADKEY);
    EXPECT_EQ(RegCloseKey(b), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(c), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "A\\B"), ERROR_BADKEY);
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, nullptr), ERROR_ACCESS_DENIED);
    // The leading backslash is ignored, which leaves an empty path: this names the root just as
    // the null subkey above does.
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "\\"), ERROR_ACCESS_DENIED);
    HKEY a = nullptr;
    ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "A", &a), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(a, nullptr), ERROR_SUCCESS);   // a key can delete itself
    RegCloseKey(a);
    // A\B2 went along with A, and only the sibling AB remains.
    EXPECT_EQ(subkeys(HKEY_CLASSES_ROOT), std::vector<std::string>{"AB"});
}

TEST(Registry, EnumeratesInNameOrder)
{
    TempMachine machine;
    // Set out of order and in mixed case on purpose. Plain byte order would put BETA2 before b;
    // the expected order ignores case and puts it after beta.
    HKEY key = keyWithSubkeys({"zeta", "Alpha", "beta", "BETA2", "b"});
    EXPECT_EQ(subkeys(key), (std::vector<std::string>{"Alpha", "b", "beta", "BETA2", "zeta"}));
    char name[4] = "xyz";
    // The five names have indexes 0 to 4, so 5 is the first one past the end.
    EXPECT_EQ(RegEnumKey(key, 5, name, sizeof name), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegEnumKey(key, 0xFFFFFFFF, name, sizeof name), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegEnumKey(key, 0, name, sizeof name), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Alp");   // cut to the buffer
    EXPECT_EQ(RegEnumKey(key, 0, name, 0), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST(Registry, Handles)
{
    TempMachine machine;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "H", &key), ERROR_SUCCESS);
    uintptr_t value = reinterpret_cast<uintptr_t>(key);
    // A handle is a number from 0xC800 to 0xCFFF, which leaves 2048 possible values.
    EXPECT_GE(value, 0xC800u);
    EXPECT_LE(value, 0xCFFFu);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_BADKEY);   // closed already
    LONG error = 0;
    query(key, nullptr, &error);
    EXPECT_EQ(error, ERROR_BADKEY);
    // The predefined root can be closed without having been opened, unlike the made-up handle
    // 0x1000 below, which lies outside the handle range.
    EXPECT_EQ(RegCloseKey(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x1000)), ERROR_BADKEY);
    EXPECT_EQ(RegOpenKey(reinterpret_cast<HKEY>(0x1000), "H", &key), ERROR_BADKEY);
}

TEST(Registry, UnusableDatabaseIsAnError)
{
    struct Case {
        const char* why;
        void (*spoil)(const std::filesystem::path& file);
        LONG error;
    } cases[] = {
        {"not a database", [](const std::filesystem::path& f) { std::ofstream(f) << std::string(4096, 'x'); }, ERROR_BADDB},
        {"a folder in its place", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }, ERROR_CANTOPEN},
    };
    for (const auto& c : cases) {
        // A new machine for each case, so the spoilt file of one case is not there in the next.
        TempMachine machine;
        // Has to come before the first registry call on this machine, so that the calls meet the
        // spoilt file and not a database they have just made.
        c.spoil(machine.folder() / "registry.db");
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "SOFTWARE", &key), c.error) << c.why;
        EXPECT_EQ(key, nullptr);
        LONG error = 0;
        query(HKEY_CLASSES_ROOT, "SOFTWARE", &error);
        // Reading reports the trouble with the database itself. ERROR_BADKEY here would look like
        // a key that merely does not exist.
        EXPECT_EQ(error, c.error) << c.why;
        char name[8];
        EXPECT_EQ(RegEnumKey(HKEY_CLASSES_ROOT, 0, name, sizeof name), c.error) << c.why;
    }
}

TEST(Registry, EachMachineHasItsOwnDatabase)
{
    TempMachine first;
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "WHO", REG_SZ, "first", 5), ERROR_SUCCESS);
    HKEY firstKey = nullptr;
    ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "WHO", &firstKey), ERROR_SUCCESS);
    {
        // While this second machine exists the predefined root refers to its database, which has
        // no WHO, although first is still alive.
        TempMachine second;
        LONG error = 0;
        query(HKEY_CLASSES_ROOT, "WHO", &error);
        EXPECT_EQ(error, ERROR_BADKEY);
        EXPECT_EQ(query(firstKey, nullptr), "first");   // a handle stays with its database
    }
    // Comes before the predefined root is expected to reach the data of the first machine again.
    first.reload();
    EXPECT_EQ(query(HKEY_CLASSES_ROOT, "WHO"), "first");
    RegCloseKey(firstKey);
}

} // namespace
