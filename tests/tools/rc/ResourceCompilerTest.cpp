/*
 * ResourceCompilerTest.cpp -- the resource compiler end to end: a script with every resource type is
 * compiled into this test binary and read back through the Windows resource calls; scripts with
 * mistakes must stop the build with file, line and reason.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>

#include "ProgramRun.h"
#include "resources/ResourceTable.h"

namespace {

// Tests the resource compiler from both ends. The first tests read resources that were compiled
// into this binary, passing self() as the module handle, and compare them with the fixture files
// or with expected values. The later ones run the compiler as a separate program on scripts
// written to the temporary folder and judge its exit status, its messages and the files it leaves.
// Their folder and file names carry the process id, so test processes running side by side do not
// disturb each other.
HINSTANCE self() { return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x10)); }

TEST(ResourceCompiler, BitmapsAreTheDibWithoutFileHeader)
{
    // Binary mode and stream buffer iterators take over every byte unchanged, blanks and line ends
    // included, as the comparison below needs.
    std::ifstream file(MV_RC_FIXTURES "/colour8.bmp", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

    HRSRC info = FindResource(self(), MAKEINTRESOURCE(107), RT_BITMAP);
    ASSERT_NE(info, nullptr);
    HGLOBAL loaded = LoadResource(self(), info);
    auto* block = static_cast<const unsigned char*>(LockResource(loaded));
    ASSERT_NE(block, nullptr);
    // A bitmap file starts with a BITMAPFILEHEADER of 14 bytes, which a bitmap resource does not
    // carry. The resource is therefore 14 bytes shorter and begins with the BITMAPINFOHEADER.
    ASSERT_EQ(SizeofResource(self(), info), bytes.size() - 14);
    EXPECT_EQ(std::memcmp(block, bytes.data() + 14, bytes.size() - 14), 0);
    EXPECT_EQ(reinterpret_cast<const BITMAPINFOHEADER*>(block)->biBitCount, 8);
    EXPECT_TRUE(FreeResource(loaded));

    EXPECT_NE(FindResource(self(), "logo", RT_BITMAP), nullptr) << "text names match without regard to case";
    EXPECT_NE(FindResource(self(), "#118", RT_BITMAP), nullptr) << "#id names a numeric resource";
    EXPECT_EQ(FindResource(self(), MAKEINTRESOURCE(107), RT_ICON), nullptr) << "types are kept apart";
    EXPECT_EQ(FindResource(self(), MAKEINTRESOURCE(999), RT_BITMAP), nullptr);
}

TEST(ResourceCompiler, LoadBitmapDecodesTheResource)
{
    HBITMAP bitmap = LoadBitmap(self(), MAKEINTRESOURCE(107));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_GT(GetObject(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    // The bitmap from LoadBitmap belongs to the caller and has to be deleted, unlike the resource
    // block it was made from.
    DeleteObject(bitmap);
    EXPECT_EQ(LoadBitmap(self(), MAKEINTRESOURCE(999)), nullptr);
}

TEST(ResourceCompiler, IconsAndCursorsKeepTheWholeFile)
{
    // Size and content are compared from offset 0: in contrast to bitmaps, nothing is cut off the
    // front of these files.
    for (auto [id, type, name] : {std::tuple{141, RT_ICON, "square.ico"}, std::tuple{1617, RT_CURSOR, "hand.cur"}}) {
        std::ifstream file(std::string(MV_RC_FIXTURES "/") + name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        HRSRC info = FindResource(self(), MAKEINTRESOURCE(id), type);
        ASSERT_NE(info, nullptr) << name;
        ASSERT_EQ(SizeofResource(self(), info), bytes.size());
        EXPECT_EQ(std::memcmp(LockResource(LoadResource(self(), info)), bytes.data(), bytes.size()), 0) << name;
    }
}

TEST(ResourceCompiler, StringsWithQuotesEscapesAndCutting)
{
    char buffer[100];
    // The result counts the characters without the terminator, and the %s stays as it stands for
    // the program to fill in.
    EXPECT_EQ(LoadString(self(), 3, buffer, sizeof buffer), 44);
    EXPECT_STREQ(buffer, "Install MV Inkora %s Series printer software");
    LoadString(self(), 2007, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Click OK, and then select \"Install MV Inkora %s Series printer software\".");
    LoadString(self(), 42, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "tab\there");
    EXPECT_EQ(LoadString(self(), 16, buffer, sizeof buffer), 1);

    // Eight bytes hold seven characters and the terminator, so the 44 characters of string 3 are
    // cut to "Install".
    char small[8];
    EXPECT_EQ(LoadString(self(), 3, small, sizeof small), 7) << "cut to the buffer, terminator included";
    EXPECT_STREQ(small, "Install");
    // The old text makes sure that the empty string found afterwards was written by LoadString and
    // is not a leftover of the buffer.
    std::strcpy(buffer, "old");
    EXPECT_EQ(LoadString(self(), 777, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "") << "a missing string leaves an empty text";
}

TEST(ResourceCompiler, DialogTemplates)
{
    // The entry is taken from the resource table directly, because its data is a DialogTemplate
    // structure with strings and a control list, not the packed bytes of a Windows template.
    const mv::resources::ResourceEntry* entry = mv::resources::findResource(MAKEINTRESOURCE(101), LOWORD(RT_DIALOG));
    ASSERT_NE(entry, nullptr);
    auto* dialog = static_cast<const mv::resources::DialogTemplate*>(entry->data);
    EXPECT_EQ(dialog->style, DWORD(WS_POPUP | DS_MODALFRAME | WS_CAPTION | DS_SETFONT))
        << "CAPTION adds WS_CAPTION and FONT adds DS_SETFONT";
    EXPECT_EQ(dialog->cx, 183);
    EXPECT_EQ(dialog->cy, 64);
    EXPECT_EQ(dialog->caption, "Loading...");
    EXPECT_EQ(dialog->fontFace, "MS Sans Serif");
    EXPECT_EQ(dialog->fontPoints, 8);
    // Has to stop the test on a mismatch, since the loop below indexes the controls by the length
    // of the expected table.
    ASSERT_EQ(dialog->controls.size(), 7u);

    // The order is that of the script, and controls are matched by position because the id -1
    // occurs twice. The gauge's style 0x50010000 is WS_CHILD, WS_VISIBLE and WS_TABSTOP together.
    // The two left-aligned texts differ in WS_GROUP, so a script must be able to take away a style
    // that a control gets by default.
    struct Expected {
        const char* className;
        const char* text;
        int id;
        DWORD style;
        int x, y, cx, cy;
    } expected[] = {
        {"QTRgauge", "", 1000, 0x50010000, 16, 23, 151, 16},
        {"BUTTON", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 150, 90, 50, 14},
        {"BUTTON", "Application", 2, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 178, 74, 50, 14},
        {"STATIC", "#141", -1, WS_CHILD | WS_VISIBLE | SS_ICON, 7, 7, 18, 20},
        {"STATIC", "Main text", 1027, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 30, 7, 170, 54},
        {"STATIC", "", -1, WS_CHILD | WS_VISIBLE | SS_BLACKFRAME | WS_BORDER, 7, 65, 276, 1},
        {"STATIC", "no group", 1028, WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 63, 193, 26},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& c = dialog->controls[i];
        const auto& e = expected[i];
        // Adds the control's number to each failure below, which would otherwise show only the
        // differing values.
        SCOPED_TRACE("control " + std::to_string(i));
        EXPECT_EQ(c.className, e.className);
        EXPECT_EQ(c.text, e.text);
        EXPECT_EQ(c.id, e.id);
        EXPECT_EQ(c.style, e.style);
        EXPECT_EQ(c.x, e.x);
        EXPECT_EQ(c.y, e.y);
        EXPECT_EQ(c.cx, e.cx);
        EXPECT_EQ(c.cy, e.cy);
    }
}

// Runs the compiler on a script and gives its exit status and what it printed.
std::pair<int, std::string> compile(const std::string& script)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("rc-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Lies beside the script because file names are looked up from the script's folder. With the
    // picture present, a case that names it can fail only for the reason under test.
    fs::copy_file(MV_RC_FIXTURES "/colour8.bmp", dir / "colour8.bmp", fs::copy_options::overwrite_existing);
    // The unnamed stream is closed at the end of this statement, so the script is complete on disk
    // before the compiler starts.
    std::ofstream(dir / "bad.rc") << script;
    ProgramRun run = runProgram({MV_RC_PATH, (dir / "bad.rc").string(), "-o", (dir / "out.cpp").string()});
    std::string printed = run.out + run.err;
    // Has to be asked before the folder is removed.
    bool wroteOutput = fs::exists(dir / "out.cpp");
    fs::remove_all(dir);
    // The marker travels in the printed text, so that a caller can search for it without a third
    // return value.
    if (wroteOutput && run.status != 0)
        printed += " [output written despite the error]";
    return {run.status, printed};
}

TEST(ResourceCompiler, AnOutputThatCannotBeWrittenLeavesNoFileBehind)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("rc-write-" + std::to_string(::getpid()));
    // A folder in this place defeats the writing for every user, while missing write permission
    // would not stop root.
    fs::create_directories(dir / "out.cpp");   // a folder where the output should go
    // The script itself is valid, so the failure can come only from the output.
    std::ofstream(dir / "ok.rc") << "STRINGTABLE\nBEGIN\n 1 \"a\"\nEND\n";
    ProgramRun run = runProgram({MV_RC_PATH, (dir / "ok.rc").string(), "-o", (dir / "out.cpp").string()});
    std::vector<std::string> left;
    // The listing is taken before the clean-up and shows anything the compiler left beside its
    // output.
    for (const auto& entry : fs::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    fs::remove_all(dir);
    EXPECT_EQ(run.status, 1);
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"ok.rc", "out.cpp"})) << "no temporary file stays beside the output";
}

// A script that never ends or is larger than rc reads is refused in one line instead of exhausting
// memory.
TEST(ResourceCompiler, EndlessOrHugeScriptsAreRefused)
{
    namespace fs = std::filesystem;
    fs::path huge = fs::temp_directory_path() / ("rc-huge-" + std::to_string(::getpid()) + ".rc");
    std::ofstream(huge).close();
    // 20 MiB are 20,971,520 bytes, above the limit of 16 MiB or 16,777,216 bytes that the message
    // names.
    fs::resize_file(huge, 20 * 1024 * 1024);   // sparse: no room taken on the disk
    const struct {
        std::string script;
        std::string says;
    } cases[] = {
        {"/dev/zero", "/dev/zero is not a regular file"},
        {huge.string(), "has 20,971,520 bytes; at most 16,777,216 are read"},
    };
    for (const auto& c : cases) {
        // The shell joins error output to standard output, since popen passes on only the latter.
        std::string command = std::string(MV_RC_PATH) + " " + c.script + " -o /dev/null 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string printed;
        char buffer[512];
        // Reads until the pipe is at its end, which comes when the compiler has finished; only
        // then is the status collected.
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            printed.append(buffer, n);
        int status = ::pclose(pipe);
        // pclose gives a wait status, from which the exit code has to be extracted.
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.script;
        // Exactly one line end means a one-line refusal, with nothing printed before or after it.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_NE(printed.find(c.says), std::string::npos) << printed;
    }
    fs::remove(huge);
}

TEST(ResourceCompiler, BadScriptsStopWithFileLineAndReason)
{
    // Has to outlive the table, which keeps only a pointer to its characters.
    const std::string overlongName = "1 ICON \"" + std::string(300, 'n') + "\"\n";   // longer than a host name may be
    struct Case {
        const char* script;
        const char* message;   // what follows "bad.rc:"
    } cases[] = {
        {"1 BITMAP \"missing.bmp\"\n", "1: no file missing.bmp"},
        {"1 ICON \"\"\n", "1: no file "},                // the script's folder
        {"\n1 CURSOR \".\"\n", "2: no file ."},
        {"#include \".\"\n", "1: no file ."},
        {"\n#include \"./bad.rc\"\n", "2: ./bad.rc includes itself"},
        {overlongName.c_str(), "1: no file nnnn"},
        {"\n\n1 WIDGET \"colour8.bmp\"\n", "3: unknown resource type WIDGET"},
        {"STRINGTABLE\nBEGIN\n 1 \"open\n", "3: text is not closed"},
        {"STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", "4: string 1 is defined twice"},
        {"1 DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_NOSUCH\nBEGIN\nEND\n", "2: unknown name WS_NOSUCH"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n SLIDER \"x\", 1, 0, 0, 1, 1\nEND\n", "3: unknown control SLIDER"},
        {"1 DIALOG 0, 0, 10\nBEGIN\nEND\n", "2: expected ','"},
        {"#undef X\n", "1: unknown directive #undef"},
        {"\n#define TWO 1 2\n", "2: text after the value of #define TWO"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n LTEXT \"a\", 1, 0, 0, 1, 1\n", "4: DIALOG is not closed with END"},
    };
    for (const auto& c : cases) {
        auto [status, printed] = compile(c.script);
        EXPECT_EQ(status, 1) << c.script;
        // A search instead of a comparison, because the script's folder is printed in front and
        // more text may follow: the overlong name is given here by its first four letters only.
        EXPECT_NE(printed.find(std::string("bad.rc:") + c.message), std::string::npos)
            << "script:\n" << c.script << "printed: " << printed;
        // A failed run must not leave an output file that a later build could take for a good one.
        EXPECT_EQ(printed.find("[output written"), std::string::npos) << c.script;
    }
}

} // namespace
