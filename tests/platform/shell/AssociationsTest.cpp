/*
 * AssociationsTest.cpp -- WIN.INI [extensions] values and the command they give for a document.
 */
#include <gtest/gtest.h>

#include "kernel/DosPathText.h"
#include "shell/Associations.h"

using namespace mv::shell;

// The program ends at the first blank after it and the rest are the arguments. Blanks at both ends
// and between the two parts are dropped, so "  C:\APPS\VIEW.EXE   /r ^.doc  " gives "/r ^.doc" as
// arguments.
TEST(Associations, ValuesSplitIntoProgramAndArguments)
{
    struct Case {
        const char* value;
        bool valid;
        const char* program;
        const char* arguments;
    } cases[] = {
        {"notepad.exe ^.txt", true, "notepad.exe", "^.txt"},
        {"  C:\\APPS\\VIEW.EXE   /r ^.doc  ", true, "C:\\APPS\\VIEW.EXE", "/r ^.doc"},
        {"write.exe", true, "write.exe", ""},
        {"", false, "", ""},
        {"    ", false, "", ""},
    };
    for (const auto& c : cases) {
        auto a = parseAssociation(c.value);
        ASSERT_EQ(a.has_value(), c.valid) << c.value;
        if (!a)
            continue;
        EXPECT_EQ(a->program, c.program) << c.value;
        EXPECT_EQ(a->arguments, c.arguments) << c.value;
    }
}

TEST(Associations, CaretStandsForTheDocumentWithoutItsExtension)
{
    // The caret gives way to the path without its extension and the text after it stays, so
    // "^.txt" with README.DOC gives README.txt. If that text is the document's own extension in
    // any case, the document's spelling wins.
    struct Case {
        const char* arguments;
        const char* document;
        const char* expected;
    } cases[] = {
        {"^.txt", "C:\\DOCS\\README.TXT", "C:\\DOCS\\README.TXT"},          // the document's own spelling
        {"/p ^.wri /x", "E:\\MANUAL.WRI", "/p E:\\MANUAL.WRI /x"},
        {"^.txt", "C:\\DOCS\\README.DOC", "C:\\DOCS\\README.txt"},          // another extension
        {"^.txtx", "C:\\A.TXT", "C:\\A.txtx"},                             // not the same extension
        {"", "C:\\DOCS\\README.TXT", "C:\\DOCS\\README.TXT"},          // no arguments: the document
        {"/r", "C:\\A.DOC", "/r C:\\A.DOC"},                           // no caret: document follows
        {"^.txt", "C:\\V1.5\\README", "C:\\V1.5\\README.txt"},         // dot of a folder is kept
        {"^ ^", "C:\\A.B", "C:\\A C:\\A"},
    };
    // The program name is a filler: it appears in none of the expected texts, which hold arguments
    // alone.
    for (const auto& c : cases)
        EXPECT_EQ(documentArguments({"p.exe", c.arguments}, c.document), c.expected) << c.arguments;
}

TEST(Associations, ProgramFilesByTheirExtension)
{
    // The extension keeps the spelling of the path, while the test for a program ignores case, as
    // "Com" shows. Only the last extension counts: X.EXE.TXT is a document.
    struct Case {
        const char* path;
        const char* extension;
        bool program;
    } cases[] = {
        {"C:\\DOCS\\README.TXT", "TXT", false}, {"setup.exe", "exe", true}, {"A:\\RUN.Com", "Com", true},
        {"GO.BAT", "BAT", true},                {"DOS.PIF", "PIF", true},   {"C:\\V1.5\\README", "", false},
        {"E:NOTES", "", false},                 {"X.EXE.TXT", "TXT", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mv::kernel::DosPathText(c.path).extension(), c.extension) << c.path;
        EXPECT_EQ(isProgramFile(c.path), c.program) << c.path;
    }
}
