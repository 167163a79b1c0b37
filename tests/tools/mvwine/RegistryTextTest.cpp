/*
 * RegistryTextTest.cpp -- the texts through which the machine's registration database and a Wine
 * prefix's are kept in step: what is read from Wine's export, and which changes go back.
 */
#include <gtest/gtest.h>

#include "RegistryText.h"

namespace {

using mv::mvwine::KeyMap;

// Wine's regedit writes UTF-16LE behind a byte order mark, with CR LF line ends.
std::string utf16(const std::u16string& text)
{
    // The two bytes of the mark are FF FE, the low byte first, which tells the reader the byte
    // order.
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        // The low byte goes first as well: U+20AC becomes AC 20.
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

TEST(WineExport, DefaultValuesOfClassesRootOnly)
{
    std::string exported = utf16(
        u"Windows Registry Editor Version 5.00\r\n\r\n"
        u"[HKEY_CLASSES_ROOT]\r\n@=\"the root\"\r\n\r\n"
        u"[HKEY_CLASSES_ROOT\\SOFTWARE\\Morvane\\Install]\r\n@=\"1\"\r\n\"Named\"=\"not a 3.1 value\"\r\n\r\n"
        u"[HKEY_CLASSES_ROOT\\SOFTWARE\\Morvane\\Path]\r\n@=\"C:\\\\TEMP\\\\\\\"x\\\"\"\r\n\r\n"
        u"[HKEY_CLASSES_ROOT\\SOFTWARE\\Morvane\\Empty]\r\n\"Other\"=dword:00000001\r\n\r\n"
        u"[HKEY_CLASSES_ROOT\\SOFTWARE\\Morvane\\Caf\u00e9]\r\n@=\"na\u00efve \u20ac \u4e2d\"\r\n\r\n"
        u"[HKEY_LOCAL_MACHINE\\Software\\Wine]\r\n@=\"another hive\"\r\n");
    KeyMap keys = mv::mvwine::keysOfWineExport(exported);

    // Keys are looked up in capitals, but only a to z are raised: the last letter of Café stays E9
    // instead of becoming C9. In its value the euro sign has the code 80 and the Chinese character
    // has none, hence the question mark.
    struct Case {
        const char* key;
        const char* value;
        const char* why;
    } cases[] = {
        {"SOFTWARE\\MORVANE\\INSTALL", "1", "the default value; named values have no place in a 3.1 database"},
        {"SOFTWARE\\MORVANE\\PATH", "C:\\TEMP\\\"x\"", "backslashes and quotes unescaped"},
        {"SOFTWARE\\MORVANE\\EMPTY", "", "a key without a default value is still a key"},
        {"SOFTWARE\\MORVANE\\CAF\xE9", "na\xEFve \x80 ?", "into the Windows code page; what it lacks becomes ?; keys compare a to z only"},
    };
    // Six sections are exported; without the root itself and the one under HKEY_LOCAL_MACHINE four
    // keys remain.
    EXPECT_EQ(keys.size(), std::size(cases)) << "the root and other hives are left out";
    for (const auto& c : cases) {
        // This must come before the lookup below, because the [] operator adds a key that is not
        // there and would hide its absence.
        ASSERT_TRUE(keys.count(c.key)) << c.why;
        EXPECT_EQ(keys[c.key].value, c.value) << c.why;
    }
    // The map key is folded for comparing, and the original spelling is kept beside it for writing
    // back.
    EXPECT_EQ(keys["SOFTWARE\\MORVANE\\INSTALL"].spelling, "SOFTWARE\\Morvane\\Install");
}

TEST(KeyChanges, OnlyWhatChangedGoesBack)
{
    // Builds a map as the readers do: filed under the folded path, with the path as written kept
    // as the spelling.
    auto keys = [](std::initializer_list<std::pair<const char*, const char*>> list) {
        KeyMap map;
        for (auto [key, value] : list)
            map[mv::mvwine::keyOfPath(key)] = {key, value};
        return map;
    };
    // From before to after, A stays and gives no section, A\Old vanishes and is deleted, B gets a
    // new value, C keeps its key with an empty value, and New\Key is added. An emptied value must
    // not turn into a deletion.
    KeyMap before = keys({{"A", "same"}, {"A\\Old", "x"}, {"B", "was"}, {"C", "emptied"}});
    KeyMap after = keys({{"A", "same"}, {"B", "now"}, {"C", ""}, {"New\\Key", "made"}});
    auto changes = mv::mvwine::changesBetween(before, after);

    EXPECT_EQ(mv::mvwine::regSections(changes),
              "[-HKEY_CLASSES_ROOT\\A\\Old]\n\n"
              "[HKEY_CLASSES_ROOT\\B]\n@=\"now\"\n\n"
              "[HKEY_CLASSES_ROOT\\C]\n@=\"\"\n\n"
              "[HKEY_CLASSES_ROOT\\New\\Key]\n@=\"made\"\n\n");
    EXPECT_TRUE(mv::mvwine::changesBetween(after, after).empty());
}

TEST(KeyChanges, MvregTextReadsBackAsKeys)
{
    // Unlike Wine's export, this text is plain bytes with bare LF line ends.
    auto keys = mv::mvwine::keysOfMvregText("REGEDIT4\n\n[HKEY_CLASSES_ROOT\\SOFTWARE\\M]\n\n"
                                            "[HKEY_CLASSES_ROOT\\SOFTWARE\\M\\State]\n@=\"1\"\n\n");
    ASSERT_TRUE(keys);
    EXPECT_EQ((*keys)["SOFTWARE\\M"].value, "");
    EXPECT_EQ((*keys)["SOFTWARE\\M\\STATE"].value, "1");
    // Unreadable text gives no map at all, which a caller can tell from a database without keys;
    // an empty map would look as if every key had been deleted.
    EXPECT_FALSE(mv::mvwine::keysOfMvregText("not a registry text"));
}

} // namespace
