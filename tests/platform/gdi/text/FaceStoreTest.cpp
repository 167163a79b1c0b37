/*
 * FaceStoreTest.cpp -- face choices kept between runs: a kept choice answers only while the host's
 * font set-up is as it was, and every change fontconfig would see (a font folder, a configuration
 * file edited, added where an include names it or in an included folder, the locale) or a damaged
 * or unwritable cache gives fontconfig's own answer; kept advances are FreeType's and follow the
 * font file. Each run is a probe process on a fontconfig configuration of the test's own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "HostFolder.h"
#include "ProgramRun.h"
#include "gdi/text/FontconfigIncludes.h"

namespace fs = std::filesystem;
using mv::gdi::text::fontconfigIncludes;

namespace {

// Fonts of fonts-dejavu-core and fonts-liberation (tools/install-deps.sh).
const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const fs::path kLiberation = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
// Asked for by name; a rule that prefers DejaVu Sans shows as DejaVu's file.
constexpr const char* kFace = "Liberation Sans";

// Stamps younger than this may not vouch for what fontconfig read, so nothing is kept then.
constexpr auto kSettle = std::chrono::milliseconds(150);

const std::string kPreferDejaVu =
    "<match><edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>DejaVu Sans</string></edit></match>";

std::string configuration(const fs::path& root, const std::string& rules = "")
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
           "  <dir>" + (root / "fonts").string() + "</dir>\n"
           "  <cachedir>" + (root / "fccache").string() + "</cachedir>\n"
           "  <include ignore_missing=\"yes\">" + (root / "conf.d").string() + "</include>\n"
           "  <include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/fonts.conf</include>\n"
           "  <include ignore_missing=\"yes\">~/.fonts.conf</include>\n"
           "  <!-- German texts in DejaVu, for the locale case -->\n"
           "  <match><test name=\"lang\" compare=\"contains\"><string>de</string></test>"
           "<edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>DejaVu Sans</string></edit></match>\n" +
           rules + "</fontconfig>\n";
}

std::string wrapped(const std::string& rules)
{
    return "<?xml version=\"1.0\"?>\n<fontconfig>" + rules + "</fontconfig>\n";
}

struct Probe {
    bool stored = false;
    std::string answer, fontconfig;
};

// A host of fonts of its own: a font folder with DejaVu Sans and Liberation Sans, a configuration
// that includes files that are not there yet, and a cache folder; made up to the point where a
// kept choice answers.
class FontHost {
public:
    FontHost()
    {
        fs::create_directories(folder / "fonts/a");
        fs::create_directories(folder / "home");
        fs::copy_file(kDejaVu, folder / "fonts/a/DejaVuSans.ttf");
        fs::copy_file(kLiberation, folder / "fonts/a/LiberationSans-Regular.ttf");
        folder.write("fonts.conf", configuration(folder.path()));
        cacheHome = (folder / "cache").string();
        // The first run builds fontconfig's cache of the new font folder and keeps nothing: its
        // configuration is dated ahead, so young however long the run takes to start. Dated back
        // and settled, the next run keeps its choice and the one after it answers from it.
        const fs::path conf = folder / "fonts.conf";
        const auto written = fs::last_write_time(conf);
        fs::last_write_time(conf, written + std::chrono::hours(1));
        EXPECT_FALSE(probe().stored);
        fs::last_write_time(conf, written);
        std::this_thread::sleep_for(kSettle);
        EXPECT_FALSE(probe().stored);
        Probe kept = probe();
        EXPECT_TRUE(kept.stored);
        EXPECT_EQ(kept.answer, kept.fontconfig);
        EXPECT_NE(kept.answer.find("LiberationSans"), std::string::npos) << kept.answer;
    }

    Probe probe(const std::string& lang = "C", const std::string& height = "") const
    {
        ProgramSettings settings;
        settings.environment = {{"FONTCONFIG_FILE", (folder / "fonts.conf").string()},
                                {"HOME", (folder / "home").string()},
                                {"XDG_CONFIG_HOME", (folder / "config").string()},
                                {"XDG_CACHE_HOME", cacheHome},
                                {"LANG", lang}};
        settings.unset = {"FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LC_ALL", "LC_CTYPE", "LANGUAGE",
                          "XDG_DATA_HOME", "XDG_DATA_DIRS"};
        std::vector<std::string> argv{MV_FACE_STORE_PROBE, kFace};
        if (!height.empty())
            argv.push_back(height);
        ProgramRun run = runProgram(argv, settings);
        EXPECT_EQ(run.status, 0) << run.err;
        Probe p;
        size_t first = run.out.find('\n'), second = run.out.find('\n', first + 1);
        p.stored = run.out.starts_with("stored 1");
        p.answer = run.out.substr(first + 1, second - first - 1);
        p.fontconfig = run.out.substr(second + 1, run.out.size() - second - 2);
        return p;
    }

    // The file of kept choices, below the folder (there is one per context).
    std::string storeFile() const
    {
        for (const auto& entry : fs::directory_iterator(folder / "cache/mvsuite"))
            return "cache/mvsuite/" + entry.path().filename().string();
        return "";
    }

    HostFolder folder;
    std::string cacheHome;
};

// After a change: fontconfig answers, and it answers `expected`.
void expectFontconfigAnswer(const Probe& p, const char* expected)
{
    EXPECT_FALSE(p.stored);
    EXPECT_EQ(p.answer, p.fontconfig);
    EXPECT_NE(p.answer.find(expected), std::string::npos) << p.answer;
}

} // namespace

TEST(FaceStore, EveryChangeFontconfigWouldSeeGivesItsAnswer)
{
    struct Case {
        const char* what;
        void (*change)(HostFolder&);
        const char* expected;
    } cases[] = {
        {"font removed from a font folder",
         [](HostFolder& f) { fs::remove(f / "fonts/a/LiberationSans-Regular.ttf"); }, "DejaVuSans"},
        {"configuration file edited in place",
         [](HostFolder& f) { f.write("fonts.conf", configuration(f.path(), kPreferDejaVu)); }, "DejaVuSans"},
        {"file added to an included folder that was missing",
         [](HostFolder& f) { f.write("conf.d/50-test.conf", wrapped(kPreferDejaVu)); }, "DejaVuSans"},
        {"user configuration made where an xdg include looks",
         [](HostFolder& f) { f.write("config/fontconfig/fonts.conf", wrapped(kPreferDejaVu)); }, "DejaVuSans"},
        {"file made where a ~ include looks",
         [](HostFolder& f) { f.write("home/.fonts.conf", wrapped(kPreferDejaVu)); }, "DejaVuSans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontHost host;
        c.change(host.folder);
        expectFontconfigAnswer(host.probe(), c.expected);
    }
}

TEST(FaceStore, CacheWrittenByAnotherProgramKeepsTheChoice)
{
    FontHost host;
    host.folder.write("fccache/another-program.cache-8", "cache of a folder this host does not use");
    EXPECT_TRUE(host.probe().stored);
}

TEST(FaceStore, AnotherLocaleGivesFontconfigsAnswer)
{
    FontHost host;
    expectFontconfigAnswer(host.probe("de_DE.UTF-8"), "DejaVuSans");
    EXPECT_TRUE(host.probe().stored);   // each locale keeps its own choices
}

TEST(FaceStore, DamagedCacheFileGivesFontconfigsAnswerAndIsWrittenAgain)
{
    FontHost host;
    std::string file = host.storeFile();
    std::string bytes = host.folder.read(file);
    std::string flipped = bytes;
    flipped[flipped.size() / 2] ^= 0x20;
    for (const std::string& damaged : {bytes.substr(0, bytes.size() / 2), flipped, std::string()}) {
        host.folder.write(file, damaged);
        expectFontconfigAnswer(host.probe(), "LiberationSans");
        EXPECT_TRUE(host.probe().stored);
    }
}

TEST(FaceStore, UnwritableCacheFolderGivesFontconfigsAnswer)
{
    FontHost host;
    host.folder.write("not-a-folder", "");
    host.cacheHome = (host.folder / "not-a-folder").string();
    expectFontconfigAnswer(host.probe(), "LiberationSans");
    expectFontconfigAnswer(host.probe(), "LiberationSans");
}

TEST(FaceStore, KeptAdvancesAreFreeTypesAndFollowTheFontFile)
{
    FontHost host;
    constexpr const char* kHeight = "-11";
    host.probe("C", kHeight);   // works them out and keeps them
    Probe kept = host.probe("C", kHeight);
    EXPECT_TRUE(kept.stored);
    EXPECT_EQ(kept.answer, kept.fontconfig);

    // Another font under the same name: the kept advances no longer hold.
    host.folder.write("fonts/a/LiberationSans-Regular.ttf", host.folder.read("fonts/a/DejaVuSans.ttf"));
    Probe replaced = host.probe("C", kHeight);
    EXPECT_FALSE(replaced.stored);
    EXPECT_EQ(replaced.answer, replaced.fontconfig);
    EXPECT_NE(replaced.answer, kept.answer);
}

TEST(FontconfigIncludes, FindsEveryIncludeOrGivesUp)
{
    using List = std::vector<std::string>;
    struct Case {
        const char* text;
        bool readable;
        List names;   // with "xdg:" before a name of prefix="xdg"
    } cases[] = {
        {"<include ignore_missing=\"yes\">conf.d</include>", true, {"conf.d"}},
        {"<include prefix='xdg' ignore_missing=\"yes\">fontconfig/fonts.conf</include>", true, {"xdg:fontconfig/fonts.conf"}},
        {"<include\n  ignore_missing=\"yes\"\n>~/.fonts.conf</include><include>local.conf</include>", true,
         {"~/.fonts.conf", "local.conf"}},
        // An include in a comment is listed too: more names are harmless.
        {"<!-- <include>old.conf</include> B&W --><include>new.conf</include>", true, {"old.conf", "new.conf"}},
        {"<includes>x</includes><include/>", true, {}},
        // What could spell an include this scan does not follow.
        {"<include>&home;/.fonts.conf</include>", false, {}},
        {"<include><![CDATA[x.conf]]></include>", false, {}},
        {"<include prefix=\"cwd\">x.conf</include>", false, {}},
        {"<include>x.conf", false, {}},
        {"<include ignore_missing=yes>x.conf</include>", false, {}},
        {"<include>a<b/></include>", false, {}},
    };
    for (const Case& c : cases) {
        auto includes = fontconfigIncludes(c.text);
        ASSERT_EQ(includes.has_value(), c.readable) << c.text;
        if (!includes)
            continue;
        List names;
        for (const auto& include : *includes)
            names.push_back((include.xdgPrefix ? "xdg:" : "") + include.name);
        EXPECT_EQ(names, c.names) << c.text;
    }
}
