/*
 * PreviewTest.cpp -- the pieces of the author's preview that stand apart from running programs:
 * the case matrix a CD's mvsetup.ini gives, and reading trace lines back. The whole preview of the
 * demo CD, opened in a browser, is the end-to-end test in tests/e2e-preview.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CdTree.h"
#include "PreviewCases.h"
#include "ScratchMachine.h"
#include "TracedEvents.h"

using namespace mv::mvcheck;
using mv::mvpack::ScratchMachine;

namespace {

// The rows of the matrix as "label=code" ("+chs" for a Chinese shell), for one CD tree.
std::vector<std::string> rows(const CdTree& cd)
{
    // previewMatrix gets only a DOS path, so the tree has to be open as drive E before the call,
    // and machine has to outlive it.
    ScratchMachine machine;
    std::string error;
    EXPECT_TRUE(machine.open(cd.root(), 'E', error)) << error;
    std::vector<std::string> out;
    for (const LanguageRow& r : previewMatrix("E:\\").rows)
        out.push_back(r.label + "=" + r.languageCode + (r.chineseShell ? "+chs" : ""));
    return out;
}

// Each case makes one kind of change to the standard tree and compares the whole list, so both the
// order of the rows and any extra row count.
TEST(PreviewMatrix, RowsFollowWhatSetupCanReach)
{
    struct Case {
        const char* why;
        std::function<void(const CdTree&)> change;
        std::vector<std::string> expected;
    } cases[] = {
        {"one mapped language, and a language the disc does not map, which beeps", [](const CdTree&) {},
         {"enu=enu", "other languages=fra"}},
        {"codes leading to one directory make one row, taken by its first code",
         [](const CdTree& cd) {
             // With enu, eng and fra all leading to enu there is still one row, named after enu.
             // As fra is now mapped, it can no longer stand for the unmapped languages, and that
             // row shows ita instead.
             cd.setIni("mvsetup.ini", "Language_Map", "eng", "enu");
             cd.setIni("mvsetup.ini", "Language_Map", "fra", "enu");
         },
         {"enu=enu", "other languages=ita"}},
        {"a code mapped to an unlisted directory falls back to the default: a row of its own",
         [](const CdTree& cd) { cd.setIni("mvsetup.ini", "Language_Map", "deu", "ger"); },
         {"enu=enu", "deu=deu", "other languages=fra"}},
        {"an override replaces every language",
         [](const CdTree& cd) { cd.setIni("mvsetup.ini", "Languages", "override", "enu"); },
         {"every language=enu"}},
        {"a listed chs adds the Chinese shell",
         [](const CdTree& cd) {
             // Count goes from 1 to 2 together with the new entry 2, so the list and its length
             // stay in step.
             cd.setIni("mvsetup.ini", "Languages", "Count", "2");
             cd.setIni("mvsetup.ini", "Languages", "2", "chs");
         },
         {"enu=enu", "other languages=fra", "Chinese shell=enu+chs"}},
        {"a copy that is not a CD reads no language",
         [](const CdTree& cd) { cd.setIni("mvsetup.ini", "Setup", "location", "disk1"); },
         {"every language=enu"}},
    };
    for (const Case& c : cases) {
        // A new tree for every case, so that no change carries over into the next.
        CdTree cd;
        c.change(cd);
        EXPECT_EQ(rows(cd), c.expected) << c.why;
    }
}

// The keys are those of [OperatingSystem_Map] in the tree's mvsetup.ini, in its order. All three
// map to win95, yet each keeps a column of its own.
TEST(PreviewMatrix, ColumnsAreTheVersionsSetupTellsApart)
{
    CdTree cd;
    ScratchMachine machine;
    std::string error;
    // Stops the test here, as a matrix read without the drive would say nothing about the columns.
    ASSERT_TRUE(machine.open(cd.root(), 'E', error)) << error;
    std::vector<std::string> keys;
    for (const WindowsColumn& c : previewMatrix("E:\\").columns)
        keys.push_back(c.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"31", "95", "nt4"}));
}

// One line carries every kind of value the reader has to take: numbers, escaped text, a list and a
// bare true. Numbers and texts are asked for by key, while t, pid, prog and ev have fields of
// their own.
TEST(TracedEvents, LinesReadBackAsTheTraceWroteThem)
{
    TracedEvent e;
    ASSERT_TRUE(parseTraceLine(R"({"t":12,"pid":7,"prog":"MIRABE","ev":"dialog","id":2820,"caption":"a \"b\" \\c\u00e4",)"
                               R"("texts":["OK","x, y"],"recorded":true})",
                               e));
    EXPECT_EQ(e.t, 12);
    EXPECT_EQ(e.pid, 7);
    EXPECT_EQ(e.prog, "MIRABE");
    EXPECT_EQ(e.ev, "dialog");
    EXPECT_EQ(e.number("id"), 2820);
    EXPECT_EQ(e.text("caption"), "a \"b\" \\c\xe4") << "escapes, and a Latin-1 letter back as its code-page byte";
    EXPECT_EQ(e.lists["texts"], (std::vector<std::string>{"OK", "x, y"}));
    // A bare true is kept as the text "true".
    EXPECT_EQ(e.text("recorded"), "true");
    // The second argument is what comes back when the value cannot be read as a number.
    EXPECT_EQ(e.number("caption", -1), -1) << "a text is no number";

    // The same letter, this time as the two raw bytes C3 A4 instead of an escape; both spellings
    // must end as the single byte E4.
    ASSERT_TRUE(parseTraceLine("{\"ev\":\"x\",\"text\":\"\xc3\xa4\"}", e)) << "UTF-8 as the trace writes it";
    EXPECT_EQ(e.text("text"), "\xe4");

    // In turn: an empty line, two objects cut short, a nested object, a text without its closing
    // quote, and a list where an object belongs.
    for (const char* broken : {"", "{", R"({"t":1,)", R"({"a":{"b":1}})", R"({"a":"unterminated})", "[1]"})
        EXPECT_FALSE(parseTraceLine(broken, e)) << broken;
}

} // namespace
