/*
 * SlotsTest.cpp -- mirabe.ini read into the slot table: shown places by count and medium, the
 * image flags that hide types, the hidden modifier-click entries, the closing entry, expansion of
 * Exec and Shell, and the button font height.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <mvcommon.h>

#include "MenuFixture.h"
#include "mirabe.h"

namespace {

const char* const kMenu = "E:\\enu\\set1\\Disk1\\win95";

// One [SlotN] section: offered on CD-ROM unless said otherwise.
std::string slot(int n, const std::string& type, const std::string& extra = "CDROM=yes\r\n")
{
    // The section number goes into the command, E:\runN.exe, so a loaded slot can be traced back
    // to its section. Text passed as extra replaces the CDROM line, so such callers state the
    // medium themselves.
    return "[Slot" + std::to_string(n) + "]\r\nType=" + type + "\r\nExec=E:\\run" + std::to_string(n) + ".exe\r\n" + extra;
}

// Ten offered sections are more than the six places for slot buttons, so the count setting and the
// upper limit decide the result, not a lack of sections.
std::string tenInstallSlots()
{
    std::string ini;
    for (int i = 0; i < 10; i++)
        ini += slot(i, "Install");
    return ini;
}

class SlotsTest : public MenuTest {
protected:
    // The settings, the medium and the language are set before LoadMenuSlots, which reads them.
    // Clearing the language keeps a value from an earlier test out.
    void load(const std::string& ini, int cdrom = 1)
    {
        menuAt(kMenu, ini);
        mediaIsCdrom = cdrom;
        languageCode[0] = '\0';
        LoadMenuSlots();
    }
    // The index of the slot whose command is E:\runN.exe among the shown ones, in order.
    std::vector<int> shownSections() const
    {
        std::vector<int> sections;
        // The last counted entry is the closing button, so the loop stops before it. Character 6
        // of E:\runN.exe is the section digit, which limits section numbers to 0 to 9.
        for (int i = 0; i + 1 < slotCount; i++)
            sections.push_back(slotTable[i].command[6] - '0');
        return sections;
    }
};

// The closing entry comes right behind the shown slots, so its index changes with the count while
// its pictures, text and position stay fixed.
void expectClosingEntry(int index)
{
    const MenuSlot& close = slotTable[index];
    EXPECT_EQ(close.active, 1);
    EXPECT_EQ(close.actionType, ACTION_CLOSE);
    EXPECT_EQ(close.bitmapId[0], 128);
    EXPECT_EQ(close.bitmapId[1], 132);
    EXPECT_EQ(close.bitmapId[2], 130);
    EXPECT_EQ(close.maskId[0], 129);
    EXPECT_EQ(close.maskId[1], 133);
    EXPECT_EQ(close.maskId[2], 131);
    EXPECT_EQ(close.textId, 16);
    EXPECT_EQ(close.closeAfterLaunch, 1);
    const LONG expected[4] = {540, 10, 58, 42};
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(close.position[k], expected[k]) << "the closing row, whatever the index";
}

TEST_F(SlotsTest, CountsDecideHowManySlotsAreShown)
{
    struct Case {
        const char* slots;   // the [Slots] section's body
        int cdrom;
        // Places used plus one for the closing entry, with at most six places: a count of 3 gives
        // 4 and a count of 9 gives 7. Negative counts act as 0, trailing letters are ignored, and
        // a number too large for an integer acts as the maximum. The diskette row gives 1 because
        // its sections offer CD-ROM alone.
        int expectedCount;
    } cases[] = {
        {"CDROMCount=3\r\n", 1, 4},
        {"CDROMCount=9\r\n", 1, 7},
        {"CDROMCount= +2\r\n", 1, 3},
        {"CDROMCount=2x\r\n", 1, 3},
        {"CDROMCount=0\r\n", 1, 1},
        {"CDROMCount=-4\r\n", 1, 1},
        {"", 1, 1},
        {"CDROMCount=5\r\nDisketteCount=1\r\n", 0, 1},
        {"CDROMCount=99999999999999999999\r\n", 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots);
        std::string ini = std::string("[Slots]\r\n") + c.slots + tenInstallSlots();
        load(ini, c.cdrom);
        EXPECT_EQ(slotCount, c.expectedCount);
        expectClosingEntry(slotCount - 1);
        std::vector<int> sections;
        for (int i = 0; i + 1 < c.expectedCount; i++)
            sections.push_back(i);
        if (c.cdrom) {
            // Sections fill the places in ascending order, so a count of 3 shows exactly 0, 1 and
            // 2.
            EXPECT_EQ(shownSections(), sections);
        }
    }
}

TEST_F(SlotsTest, ShownSlotsGetTheirTypeLayoutAndPictures)
{
    // The flags are spelled yes, 1, T and y, and the type names vary in case; each spelling must
    // be understood, or the slot that depends on it would be missing below.
    std::string ini = "[Slots]\r\nCDROMCount=6\r\n[Splash]\r\nImage_Has_Bundles=yes\r\nImage_Has_MakeDisk=1\r\n"
                      "Image_Has_EReg=T\r\nImage_Has_Online_Docs=y\r\n" +
                      slot(0, "install") + slot(1, "FreeSoftware") + slot(2, "MakeDisk") +
                      slot(3, "ElectronicRegistration") + slot(4, "UNINSTALL") + slot(5, "OnlineDocs");
    load(ini);
    struct Expected {
        int actionType;
        WORD bitmap;
        WORD text;
        // The position follows from the place in the menu, not from the type: the second shown
        // slot stands at 190, 147 whatever it launches.
        LONG position[4];
    } expected[] = {
        {ACTION_INSTALL, 107, 3, {190, 76, 200, 55}},
        {ACTION_FREE_SOFTWARE, 105, 2, {190, 147, 200, 55}},
        {ACTION_MAKE_DISK, 127, 10, {400, 147, 200, 55}},
        {ACTION_EREGISTRATION, 121, 9, {190, 218, 200, 55}},
        {ACTION_UNINSTALL, 106, 6, {400, 218, 200, 55}},
        {ACTION_ONLINE_DOCS, 103, 12, {190, 289, 200, 55}},
    };
    // The loop reads six slots and the closing entry is expected at index 6, so a wrong count ends
    // the test first.
    ASSERT_EQ(slotCount, 7);
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        const MenuSlot& s = slotTable[i];
        EXPECT_EQ(s.active, 1);
        EXPECT_EQ(s.actionType, expected[i].actionType);
        EXPECT_EQ(s.textId, expected[i].text);
        EXPECT_EQ(s.state, 0);
        // Normal slots use one picture for all three faces, unlike the closing entry. Loading the
        // table stores ids only; the face bitmaps stay null.
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(s.bitmapId[k], expected[i].bitmap);
            EXPECT_EQ(s.maskId[k], 118);
            EXPECT_EQ(s.faceBitmap[k], nullptr);
        }
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(s.position[k], expected[i].position[k]);
    }
    expectClosingEntry(6);
    // A sum of 4 requires the four flags given in the settings to be set; the two that are not
    // mentioned must be 0.
    EXPECT_EQ(imageHasBundles + imageHasMakeDisk + imageHasEReg + imageHasOnlineDocs, 4);
    EXPECT_EQ(imageHasAltShell + imageHasClipArt, 0);
}

TEST_F(SlotsTest, SlotsThatDoNotFitTheImageOrMediumAreSkippedWithoutUsingAPlace)
{
    struct Case {
        const char* why;
        std::string sections;
        int cdrom;
        std::vector<int> shown;
    } cases[] = {
        {"FreeSoftware without Image_Has_Bundles", slot(0, "Install") + slot(1, "FreeSoftware") + slot(2, "Uninstall"),
         1, {0, 2}},
        {"MakeDisk, EReg and OnlineDocs without their flags",
         slot(0, "MakeDisk") + slot(1, "ElectronicRegistration") + slot(2, "OnlineDocs") + slot(3, "Install"), 1, {3}},
        {"a diskette-only slot on CD-ROM", slot(0, "Install", "Diskette=yes\r\n") + slot(1, "Uninstall"), 1, {1}},
        {"CDROM no", slot(0, "Install", "CDROM=no\r\n") + slot(1, "Uninstall"), 1, {1}},
        {"a diskette run reads Diskette", slot(0, "Install", "Diskette=yes\r\n") + slot(1, "Uninstall"), 0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Both counts are 6, more than any case has sections, so a missing slot was dropped for
        // its type or medium and not for lack of places.
        load("[Slots]\r\nCDROMCount=6\r\nDisketteCount=6\r\n" + c.sections, c.cdrom);
        EXPECT_EQ(shownSections(), c.shown);
        expectClosingEntry(slotCount - 1);
    }
}

TEST_F(SlotsTest, HiddenActionsGoToTheirFixedEntriesAndTakeNoPlace)
{
    // The count of 2 applies to visible slots alone. Sections 0, 2, 3 and 4 are hidden actions, so
    // reading goes on past them and Install and Uninstall, sections 1 and 5, take the two places.
    load("[Slots]\r\nCDROMCount=2\r\n" + slot(0, "CLeft", "CDROM=1\r\nShell=E:\\first.txt\r\n") + slot(1, "Install") +
         slot(2, "SLeft") + slot(3, "cleft", "CDROM=1\r\nShell=E:\\second.txt\r\n") + slot(4, "CSLeft") +
         slot(5, "Uninstall"));
    EXPECT_EQ(shownSections(), (std::vector<int>{1, 5}));
    EXPECT_EQ(slotCount, 3);
    struct Hidden {
        int entry;
        int actionType;
        const char* command;
        const char* document;
    } hidden[] = {
        {SLOT_S_LEFT, ACTION_S_LEFT, "E:\\run2.exe", ""},
        {SLOT_C_LEFT, ACTION_C_LEFT, "E:\\run3.exe", "E:\\second.txt"},
        {SLOT_CS_LEFT, ACTION_CS_LEFT, "E:\\run4.exe", ""},
    };
    for (const Hidden& h : hidden) {
        SCOPED_TRACE(h.entry);
        const MenuSlot& s = slotTable[h.entry];
        EXPECT_EQ(s.active, 1);
        EXPECT_EQ(s.actionType, h.actionType);
        EXPECT_STREQ(s.command, h.command) << "the later CLeft replaces the earlier";
        EXPECT_STREQ(s.document, h.document);
        // No section here has a Close line. An ordinary slot would then default to closing the
        // menu, but a hidden one must not.
        EXPECT_EQ(s.closeAfterLaunch, 0) << "the menu stays open after a hidden action";
        EXPECT_EQ(s.position[2], 0) << "no button";
        EXPECT_EQ(s.bitmapId[0], 0);
    }
}

TEST_F(SlotsTest, CloseExecAndShellValues)
{
    // The variable has to exist before loading, because $4$ is replaced while the settings are
    // read.
    WriteStringVar("4", "E:\\enu\\set1\\Disk1");
    load("[Slots]\r\nCDROMCount=4\r\n"
         "[Slot0]\r\nType=Install\r\nCDROM=yes\r\nExec=E:\\setup.exe -s, more text\r\n"
         "[Slot1]\r\nType=Uninstall\r\nCDROM=yes\r\nClose=no\r\nExec=$4$\\uninst.exe\r\n"
         "[Slot2]\r\nType=Something\r\nCDROM=yes\r\nClose=whatever\r\nShell=$4$\\guide^,1.txt\r\n");
    // Four places are allowed but three sections exist: three slots plus the closing entry.
    ASSERT_EQ(slotCount, 4);
    EXPECT_STREQ(slotTable[0].command, "E:\\setup.exe -s") << "only the first field";
    EXPECT_EQ(slotTable[0].closeAfterLaunch, 1) << "Close missing closes";
    EXPECT_STREQ(slotTable[1].command, "E:\\enu\\set1\\Disk1\\uninst.exe") << "macros name string variables";
    EXPECT_EQ(slotTable[1].closeAfterLaunch, 0);
    // A plain comma ends the field, as in Slot0; written as ^, it stays in the value as an
    // ordinary comma.
    EXPECT_STREQ(slotTable[2].document, "E:\\enu\\set1\\Disk1\\guide,1.txt");
    EXPECT_EQ(slotTable[2].closeAfterLaunch, 1) << "an unreadable Close keeps the default";
    // An unknown type still takes a place and keeps its command or document; it just has no
    // picture and no text of its own.
    EXPECT_EQ(slotTable[2].actionType, ACTION_OTHER);
    EXPECT_EQ(slotTable[2].bitmapId[0], 0);
    EXPECT_EQ(slotTable[2].maskId[0], 118);
    EXPECT_EQ(slotTable[2].textId, 0);
    WriteStringVar("4", "changed");
    EXPECT_STREQ(slotTable[1].command, "E:\\enu\\set1\\Disk1\\uninst.exe") << "expanded once, at loading";
}

TEST_F(SlotsTest, ButtonFontHeightByLanguage)
{
    struct Case {
        const char* language;
        const char* sizes;
        // A size for the current language wins, a size of 0 counts as missing, then default
        // applies, and without either the height is 12. The row expecting 12 follows one that left
        // 11, so loading must set the height afresh.
        int height;
    } cases[] = {
        {"ger", "ger=15\r\ndefault=11\r\n", 15},
        {"ger", "ger=0\r\ndefault=11\r\n", 11},
        {"fra", "ger=15\r\ndefault=11\r\n", 11},
        {"fra", "ger=15\r\n", 12},
        {"", "=14\r\ndefault=11\r\n", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " / " + c.sizes);
        menuAt(kMenu, std::string("[Button Font Sizes]\r\n") + c.sizes);
        lstrcpy(languageCode, c.language);
        LoadMenuSlots();
        EXPECT_EQ(buttonFontHeight, c.height);
    }
}

} // namespace
