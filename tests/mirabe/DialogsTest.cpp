/*
 * DialogsTest.cpp -- the error dialog's three texts from the message catalogue with the product
 * name, the keys that close it, and the question dialog's two answers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <mvcommon.h>

#include "MenuFixture.h"
#include "mirabe.h"

namespace {

// Checks the error dialog and the question dialog through their dialog procedures. Texts are read
// from modeless dialogs, which need no modal loop, while the closing keys are tested modally with
// a key queued beforehand. The tests share the global productName, which SetUp fills after the
// base fixture has built the machine and which one test overwrites. The last test goes through
// ShowErrorDialog and reads the result from the trace.
class DialogsTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        lstrcpy(productName, "Series 700");
    }
    static std::string itemText(HWND dialog, int id)
    {
        char text[512] = "";
        GetWindowText(GetDlgItem(dialog, id), text, sizeof text);
        return text;
    }
    static std::string caption(HWND dialog)
    {
        char text[512] = "";
        GetWindowText(dialog, text, sizeof text);
        return text;
    }
    // Runs a dialog modally after one key press has been queued for it.
    int answerWithKey(int templateId, DLGPROC proc, int virtualKey)
    {
        // The fixture sets MV_DIALOGS to auto, which makes modal dialogs answer themselves; with
        // it removed, the injected key decides the result.
        unsetenv("MV_DIALOGS");
        mv::display::Event press;
        press.kind = mv::display::Event::Kind::KeyDown;
        press.virtualKey = virtualKey;
        // The key has to be queued first, because DialogBoxParam returns only once the dialog has
        // ended.
        display->inject(press);
        return DialogBoxParam(menuInstance, MAKEINTRESOURCE(templateId), nullptr, proc, 2);
    }
};

TEST_F(DialogsTest, ErrorDialogShowsTheMessageWithTheProductName)
{
    struct Case {
        int n;
        const char* main;
        const char* advice;
    } cases[] = {
        {2,
         "MV Inkora Series 700 Series software is currently installed on this PC. To reinstall the software, you must "
         "first select uninstall, reboot the PC, and then select install again.",
         "Click OK to continue."},
        {7, "MV Inkora Series 700 Series software is currently not installed on this PC. ",
         "Click OK, and then select \"Install MV Inkora Series 700 Series printer software\"."},
        {1, "Error executing installer program. Check MV Inkora Series 700 Series  CD-ROM or diskette media for problems.",
         "Click OK, correct the problem, and try again."},
        {11, "Please restart Windows before (re)installing MV Inkora Series 700 Series software.",
         "Click OK, restart Windows, and try again."},
        {13, "An error occured trying to start a program. Check MV Inkora Series 700 Series CD-ROM for problems.",
         "Click OK, correct the problem, and try again."},
        {14, "", ""},
    };
    // Number 14 has no texts, so both items are expected empty while the caption still carries the
    // product name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        HWND dialog = CreateDialogParam(menuInstance, MAKEINTRESOURCE(IDD_ERROR), nullptr, ErrorDialogProc, c.n);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(itemText(dialog, IDC_MAIN_TEXT), c.main);
        EXPECT_EQ(itemText(dialog, IDC_ADVICE_TEXT), c.advice);
        EXPECT_EQ(caption(dialog), "MV Inkora Series 700 Series");
        DestroyWindow(dialog);
    }
}

TEST_F(DialogsTest, TheProductNameIsNeverAFormatAndLongTextsAreCut)
{
    // If the name were used as a format, its %s and %d would ask for arguments nobody passes; it
    // has to appear unchanged.
    lstrcpy(productName, "%s%d%s");
    HWND dialog = CreateDialogParam(menuInstance, MAKEINTRESOURCE(IDD_ERROR), nullptr, ErrorDialogProc, 2);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(caption(dialog), "MV Inkora %s%d%s Series");
    DestroyWindow(dialog);

    std::string longName(259, 'n');
    lstrcpy(productName, longName.c_str());
    dialog = CreateDialogParam(menuInstance, MAKEINTRESOURCE(IDD_ERROR), nullptr, ErrorDialogProc, 2);
    ASSERT_NE(dialog, nullptr);
    // "MV Inkora " takes 10 characters, so 245 of the 259 n's fit into the 255 that are kept.
    EXPECT_EQ(caption(dialog), ("MV Inkora " + longName).substr(0, 255));
    EXPECT_EQ(itemText(dialog, IDC_MAIN_TEXT), ("MV Inkora " + longName).substr(0, 255));
    DestroyWindow(dialog);

    char out[8];
    // Eight bytes hold seven characters and the terminator: "ab" and five n's. The return value
    // counts what was stored, not the 263 characters of the full text.
    EXPECT_EQ(FormatProductText(out, sizeof out, "ab%scd"), 7);
    EXPECT_STREQ(out, "abnnnnn");
}

TEST_F(DialogsTest, KeysThatCloseTheDialogs)
{
    EXPECT_EQ(answerWithKey(IDD_ERROR, ErrorDialogProc, VK_RETURN), 2) << "Return works like OK";
    EXPECT_EQ(answerWithKey(IDD_ERROR, ErrorDialogProc, VK_ESCAPE), 2);
    EXPECT_EQ(answerWithKey(IDD_MENU_OR_APPLICATION, MenuOrApplicationDialogProc, VK_ESCAPE), 2)
        << "Escape is Application";
    EXPECT_EQ(answerWithKey(IDD_MENU_OR_APPLICATION, MenuOrApplicationDialogProc, VK_RETURN), 1) << "Return is CD Menu";
}

TEST_F(DialogsTest, TheErrorDialogIsTracedWithItsComposedTexts)
{
    // MV_DIALOGS is still auto here, so the call returns without a key press.
    ShowErrorDialog(7);
    std::vector<TraceFields> dialogs = trace().events("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].at("id"), "2820");
    EXPECT_EQ(dialogs[0].at("caption"), "MV Inkora Series 700 Series");
    // The result is 2 although message 7 was shown, so it does not echo the message number.
    EXPECT_EQ(dialogs[0].at("result"), "2");
    EXPECT_NE(dialogs[0].at("texts").find("currently not installed"), std::string::npos);
}

} // namespace
