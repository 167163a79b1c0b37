/*
 * ScriptTest.cpp -- reading mvrun automation scripts: every command, key names with modifiers,
 * comments, and the line that a mistake is reported on.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "Script.h"

using mv::mvrun::ScriptCommand;
using Kind = ScriptCommand::Kind;

// Hands small scripts to parseScript and compares the commands or the error text that come back,
// and asks scriptKeyCode directly for single key names. A good script gives true and one command
// for each line that holds one; each command remembers its source line. A script with a mistake
// gives false and a message that begins with the line number. The table-driven tests use fresh
// command lists and error strings for each case, so no case sees another's results.
TEST(Script, EveryCommandReads)
{
    const char* text =
        "# start\n"
        "wait-window SplashDialog\n"
        "wait-window #32770 2500   # dialogs\n"
        "\n"
        "move 10 -5\n"
        "down\n"
        "up\n"
        "click 300 200\n"
        "key Return\n"
        "key ctrl+shift+F12\n"
        "sleep 250\n"
        "snapshot out/menu.png SplashDialog\n"
        "snapshot screen.png\n";
    std::vector<ScriptCommand> c;
    std::string error;
    ASSERT_TRUE(mv::mvrun::parseScript(text, c, error)) << error;
    // Thirteen lines, less the comment line and the blank one, leave eleven commands.
    ASSERT_EQ(c.size(), 11u);
    EXPECT_EQ(c[0].kind, Kind::WaitWindow);
    EXPECT_EQ(c[0].className, "SplashDialog");
    // The script gives no time here, so this is the default wait of ten seconds.
    EXPECT_EQ(c[0].milliseconds, 10000);
    EXPECT_EQ(c[0].line, 2);
    // The # of #32770 belongs to the class name while the later one on the same line opens a
    // comment, so a reader that cuts at the first # fails here.
    EXPECT_EQ(c[1].className, "#32770");
    EXPECT_EQ(c[1].milliseconds, 2500);
    EXPECT_EQ(c[2].kind, Kind::Move);
    EXPECT_EQ(c[2].y, -5);
    EXPECT_EQ(c[3].kind, Kind::Down);
    EXPECT_EQ(c[4].kind, Kind::Up);
    EXPECT_EQ(c[5].kind, Kind::Click);
    EXPECT_EQ(c[5].x, 300);
    EXPECT_EQ(c[6].virtualKey, VK_RETURN);
    EXPECT_FALSE(c[6].control || c[6].shift);
    // Function key codes are consecutive, so F12 is VK_F1 plus 11.
    EXPECT_EQ(c[7].virtualKey, VK_F1 + 11);
    EXPECT_TRUE(c[7].control && c[7].shift);
    EXPECT_EQ(c[8].kind, Kind::Sleep);
    EXPECT_EQ(c[8].milliseconds, 250);
    EXPECT_EQ(c[9].file, "out/menu.png");
    EXPECT_EQ(c[9].className, "SplashDialog");
    EXPECT_TRUE(c[10].className.empty());
    EXPECT_EQ(c[10].line, 13);
}

TEST(Script, KeyNames)
{
    // A code of 0 means that the name is no key. Names match in either case, letters give their
    // upper-case code, and F keys run from f1 to f12 without a leading zero.
    struct Case {
        const char* name;
        int vk;
    } cases[] = {
        {"return", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"tab", VK_TAB},  {"left", VK_LEFT}, {"space", VK_SPACE},
        {"a", 'A'},            {"Z", 'Z'},            {"0", '0'},       {"9", '9'},        {"f1", VK_F1},
        {"f10", VK_F10},       {"f12", VK_F1 + 11},   {"f13", 0},       {"f0", 0},         {"f01", 0},
        {"enter", 0},          {"", 0},               {"ab", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mv::mvrun::scriptKeyCode(c.name), c.vk) << c.name;
}

TEST(Script, MistakesNameTheirLine)
{
    // The whole message is compared. A negative number is refused for sleep, although move accepts
    // one, and an unknown key is quoted together with its modifiers.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"sleep 10\nfly 1 2\n", "2: unknown command 'fly'"},
        {"click 10\n", "1: click takes 2 arguments"},
        {"move 1 2 3\n", "1: move takes 2 arguments"},
        {"sleep -1\n", "1: '-1' is not a number"},
        {"sleep 1x\n", "1: '1x' is not a number"},
        {"wait-window\n", "1: wait-window takes 1 to 2 arguments"},
        {"\n\nkey ctrl+hyper\n", "3: unknown key 'ctrl+hyper'"},
        {"down now\n", "1: down takes 0 arguments"},
        {"snapshot\n", "1: snapshot takes 1 to 2 arguments"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(mv::mvrun::parseScript(c.text, commands, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(Script, KeyModifiersInEitherOrder)
{
    // A repeated modifier changes nothing. These texts have no line end, so a last line without
    // one must be read too.
    struct Case {
        const char* line;
        int vk;
        bool control, shift;
    } cases[] = {
        {"key ctrl+a", 'A', true, false},
        {"key shift+ctrl+a", 'A', true, true},
        {"key SHIFT+Tab", VK_TAB, false, true},
        {"key ctrl+ctrl+1", '1', true, false},
    };
    for (const auto& c : cases) {
        std::vector<ScriptCommand> commands;
        std::string error;
        ASSERT_TRUE(mv::mvrun::parseScript(c.line, commands, error)) << c.line << ": " << error;
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].virtualKey, c.vk) << c.line;
        EXPECT_EQ(commands[0].control, c.control) << c.line;
        EXPECT_EQ(commands[0].shift, c.shift) << c.line;
    }
}
