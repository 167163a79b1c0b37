/*
 * WindowRunTest.cpp -- the window system on X as the programs meet it, run through mvrun on its own
 * Xvfb: a second start that finds the first one's window and brings it to the front, setup's
 * Chinese-shell rule against a real X client, and a scripted snapshot of a dialog.
 */
#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "TempMachine.h"

namespace fs = std::filesystem;

namespace {

// Runs mvrun with args and without DISPLAY, so that it brings its own X server; its exit status.
int runMvrun(const std::vector<std::string>& args, const fs::path& errors)
{
    // MVRUN and PROBE are string literals set by the build. MV_MACHINE is removed along with
    // DISPLAY, so a value in the tester's own environment cannot reach the run. The error output
    // goes to a file, which lets a failing assertion print it and one test compare it word for
    // word.
    std::vector<std::string> argv{MVRUN};
    argv.insert(argv.end(), args.begin(), args.end());
    ProgramRun run = runProgram(argv, {.unset = {"DISPLAY", "MV_MACHINE"}});
    std::ofstream(errors) << run.err;
    return run.status;
}

std::string readText(const fs::path& file)
{
    // A file that cannot be opened reads as an empty string, so a trace that was never written
    // looks like a trace without events.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Trace lines of one event; with `step`, only the probe events of that step.
std::vector<std::string> events(const fs::path& trace, const std::string& ev, const std::string& step = "")
{
    // Matching is by plain text, so it depends on the trace writing its keys without spaces, as in
    // "ev":"probe". Lines keep their order in the file, so the first element is the earliest
    // event.
    std::vector<std::string> out;
    std::istringstream lines(readText(trace));
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"ev\":\"" + ev + "\"") != std::string::npos &&
            (step.empty() || line.find("\"step\":\"" + step + "\"") != std::string::npos))
            out.push_back(line);
    return out;
}

void installScript(const TempMachine& m, const std::string& dosPath, const std::string& body)
{
    m.writeFile(dosPath, "#!/bin/sh\n" + body);
    // Adding the owner's permissions leaves the other bits as they are; without the execute bit
    // the script could not be started under its DOS name.
    fs::permissions(m.hostPath(dosPath), fs::perms::owner_all, fs::perm_options::add);
}

void installProgram(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

} // namespace

TEST(WindowRun, SecondStartBringsTheFirstWindowToTheFront)
{
    TempMachine m;
    installProgram(PROBE, m.hostPath("C:\\PROBE.EXE"));
    // An X client of another program that covers the probe's window.
    installScript(m, "C:\\COVER.EXE", "exec xmessage -title Cover -geometry 400x300+0+0 -timeout 6 cover\n");
    fs::path trace = m.folder() / "trace.jsonl";
    ASSERT_EQ(runMvrun({"--machine", m.folder().string(), "--trace", trace.string(), "--wait", "C:\\PROBE.EXE"},
                       m.folder() / "errors.txt"),
              0)
        << readText(m.folder() / "errors.txt");

    // The probe itself drives this run: its first instance traces "before", starts the second
    // instance, which traces "second", and then traces "after". Exactly one line per step shows
    // that neither instance ran twice.
    auto before = events(trace, "probe", "before");
    ASSERT_EQ(before.size(), 1u) << readText(trace);
    EXPECT_NE(before[0].find("\"covered\":true"), std::string::npos) << before[0];
    // The order runs from the topmost window down. The pattern leaves the list open after two
    // names, so further windows below them do not matter.
    EXPECT_NE(before[0].find("\"order\":[\"Xmessage\",\"ProbeWindow\""), std::string::npos) << before[0];
    auto second = events(trace, "probe", "second");
    ASSERT_EQ(second.size(), 1u) << readText(trace);
    EXPECT_NE(second[0].find("\"found\":true"), std::string::npos);
    EXPECT_EQ(events(trace, "beep").size(), 1u);   // the second start beeps once and ends
    auto after = events(trace, "probe", "after");
    ASSERT_EQ(after.size(), 1u) << readText(trace);
    EXPECT_NE(after[0].find("\"raised\":true"), std::string::npos) << after[0];
    // The cover must still be listed here. It closes itself after 6 seconds, so both of the
    // probe's waits have to succeed within that time.
    EXPECT_NE(after[0].find("\"order\":[\"ProbeWindow\",\"Xmessage\""), std::string::npos) << after[0];
}

TEST(WindowRun, SetupSeesARealChineseShellWindow)
{
    struct Case {
        const char* title;
        const char* country;
        const char* language;
        const char* why;
    } cases[] = {
        {"RichWin 97", "1", "chs", "a RichWin window outside China switches to the Chinese directory"},
        {"RichWin 97", "886", "enu", "Taiwan keeps the mapped language"},
        {"Notes", "1", "enu", "no Chinese shell: the mapped language"},
    };
    for (const auto& c : cases) {
        TempMachine m;
        fs::path cd = m.folder() / "cd";
        installProgram(SETUP, cd / "SETUP.EXE");
        // The language map knows only enu, and enu is also the default, so chs can be chosen only
        // through the Chinese-shell rule.
        std::ofstream(cd / "MVSETUP.INI") << "[Setup]\r\nlocation=cdrom\r\n[OperatingSystem_Map]\r\n95=win95\r\n"
                                             "[Diskset_To_OS]\r\nset1=win95\r\n[Disksets]\r\nCount=1\r\n1=set1\r\n"
                                             "[Languages]\r\nCount=2\r\n1=enu\r\n2=chs\r\ndefault=enu\r\n"
                                             "[Language_Map]\r\nenu=enu\r\n";
        // Both languages get a startable menu, so the choice cannot be decided by which file
        // happens to exist.
        for (const char* lang : {"enu", "chs"}) {
            fs::path menu = cd / lang / "set1" / "Disk1" / "win95" / "mirabe.exe";
            fs::create_directories(menu.parent_path());
            std::ofstream(menu) << "#!/bin/sh\nexit 0\n";
            fs::permissions(menu, fs::perms::owner_all, fs::perm_options::add);
        }
        // sLanguage is enu in every case; only the country and the window title vary.
        m.writeFile("C:\\WINDOWS\\WIN.INI", std::string("[intl]\r\nsLanguage=enu\r\niCountry=") + c.country + "\r\n");
        // The script below polls for the titled window up to 200 times, 0.05 s apart, roughly 10
        // seconds, so that setup does not look before the window exists. It saves setup's status
        // before the kill, which would otherwise replace it.
        fs::path setupTrace = m.folder() / "setup.jsonl";
        // Inside the run: a real X client with the title, then setup run through mvrun on that display.
        installScript(m, "C:\\SHELL.EXE",
                      std::string("xmessage -title '") + c.title + "' -geometry +0+0 -timeout 30 shell &\nxm=$!\n"
                          "i=0; while ! xwininfo -name '" + c.title + "' >/dev/null 2>&1 && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
                          "'" MVRUN "' --machine '" + m.folder().string() + "' --cdrom '" + cd.string() +
                          "' --allow-host-programs --windows 95 --trace '" + setupTrace.string() + "' --wait 'E:\\SETUP.EXE'\n"
                          "status=$?\nkill $xm\nexit $status\n");
        // The outer run writes its own trace, so the events counted below come from setup's run
        // alone.
        fs::path outer = m.folder() / "outer.jsonl";
        ASSERT_EQ(runMvrun({"--machine", m.folder().string(), "--trace", outer.string(), "--wait", "C:\\SHELL.EXE"},
                           m.folder() / "errors.txt"),
                  0)
            << c.why << ": " << readText(m.folder() / "errors.txt");
        auto starts = events(setupTrace, "winexec");
        ASSERT_EQ(starts.size(), 1u) << c.why << "\n" << readText(setupTrace);
        // The trace is JSON, so each backslash of the command is doubled there and doubled again
        // in this literal. For chs the line must hold E:\\chs\\set1\\Disk1\\win95\\mirabe.exe,
        // followed by a space and the closing quote.
        std::string expected = std::string("\"cmd\":\"E:\\\\") + c.language + "\\\\set1\\\\Disk1\\\\win95\\\\mirabe.exe \"";
        EXPECT_NE(starts[0].find(expected), std::string::npos) << c.why << "\n" << starts[0];
        EXPECT_TRUE(events(setupTrace, "beep").empty()) << c.why;
    }
}

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(int x, int y) const
    {
        // Rows are packed, three bytes a pixel, from the top down. In a picture 200 wide, pixel
        // (5, 2) starts at byte (2 * 200 + 5) * 3 = 1215. The coordinates are not checked and must
        // lie inside the picture.
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
};

bool readPng(const fs::path& file, Picture& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return false;
    // The format must be set between the two libpng calls and before PNG_IMAGE_SIZE, which
    // computes the buffer size from it. The row stride of 0 passed below means rows without
    // padding, as at() expects.
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

} // namespace

TEST(WindowRun, ScriptSnapshotsADialogAndAnswersItWithAKey)
{
    TempMachine m;
    installProgram(PROBE, m.hostPath("C:\\PROBE.EXE"));
    fs::path shot = m.folder() / "dialog.png";
    fs::path script = m.folder() / "dialog.script";
    // The snapshot has to come before the key, because Return closes the dialog. The 400 ms pause
    // gives the dialog time to draw after it becomes visible.
    std::ofstream(script) << "# the probe's dialog\nwait-window #32770 8000\nsleep 400\nsnapshot " << shot.string()
                          << " #32770\nkey return\n";
    fs::path trace = m.folder() / "trace.jsonl";
    ASSERT_EQ(runMvrun({"--machine", m.folder().string(), "--script", script.string(), "--trace", trace.string(),
                        "--wait", "C:\\PROBE.EXE", "dialog"},
                       m.folder() / "errors.txt"),
              0)
        << readText(m.folder() / "errors.txt");
    auto result = events(trace, "probe", "dialog");
    ASSERT_EQ(result.size(), 1u) << readText(trace);
    // IDOK is 1, and the dialog procedure hands the command id to EndDialog; Cancel would give 2.
    EXPECT_NE(result[0].find("\"result\":1"), std::string::npos) << result[0];   // Return pressed OK

    auto windows = events(trace, "window");
    ASSERT_FALSE(windows.empty());
    int l = 0, t = 0, r = 0, b = 0;
    // The first window event gives the dialog's rectangle as left, top, right, bottom. Right and
    // bottom are exclusive, so the plain differences are the size the snapshot must have, frame
    // included.
    size_t rect = windows[0].find("\"rect\":[");
    ASSERT_NE(rect, std::string::npos);
    ASSERT_EQ(std::sscanf(windows[0].c_str() + rect, "\"rect\":[%d,%d,%d,%d]", &l, &t, &r, &b), 4);
    Picture p;
    ASSERT_TRUE(readPng(shot, p));
    EXPECT_EQ(p.width, r - l);
    EXPECT_EQ(p.height, b - t);
    // Windows 3.1 looks: the black outer line of the frame, the active caption bar, the dialog's
    // white background.
    EXPECT_EQ(p.at(0, p.height / 2), 0x000000u) << "frame";
    EXPECT_EQ(p.at(p.width - 1, p.height / 2), 0x000000u) << "frame";
    EXPECT_EQ(p.at(p.width - 8, 12), 0x000080u) << "caption bar";
    // This point, 8 rows above the bottom edge at mid-width, must stay free of controls in dialog
    // 100.
    EXPECT_EQ(p.at(p.width / 2, p.height - 8), 0xFFFFFFu) << "client background";
}

TEST(WindowRun, AFailingScriptCommandStopsTheRunWithStatusOne)
{
    TempMachine m;
    installProgram(PROBE, m.hostPath("C:\\PROBE.EXE"));
    fs::path script = m.folder() / "missing.script";
    // The dialog is open and nobody answers it, so despite --wait the run can end only because the
    // script fails.
    std::ofstream(script) << "wait-window NoSuchClass 300\n";
    fs::path errors = m.folder() / "errors.txt";
    EXPECT_EQ(runMvrun({"--machine", m.folder().string(), "--script", script.string(), "--wait", "C:\\PROBE.EXE",
                        "dialog"},
                       errors),
              1);
    // The whole error output is compared, so any additional message fails the test as well.
    EXPECT_EQ(readText(errors),
              "mvrun: script line 1: wait-window NoSuchClass 300: no visible window of class NoSuchClass after 300 ms\n");
}

TEST(WindowRun, WithoutWaitTheProgramsEndWithTheScript)
{
    TempMachine m;
    fs::path probe = m.hostPath("C:\\PROBE.EXE");
    installProgram(PROBE, probe);
    fs::path script = m.folder() / "look.script";
    std::ofstream(script) << "wait-window #32770 8000\n";   // the dialog stays open
    fs::path trace = m.folder() / "trace.jsonl";
    ASSERT_EQ(runMvrun({"--machine", m.folder().string(), "--script", script.string(), "--trace", trace.string(),
                        "C:\\PROBE.EXE", "dialog"},
                       m.folder() / "errors.txt"),
              0)
        << readText(m.folder() / "errors.txt");
    EXPECT_EQ(events(trace, "window").size(), 1u) << "the dialog came up";
    EXPECT_TRUE(events(trace, "exit").empty()) << "the probe was stopped, it did not end by itself";
    // No process of the probe is left behind.
    std::error_code ec;
    // Entries without a readable exe link, such as plain files or other users' processes, set ec
    // and are passed over. The probe's path is made canonical because the kernel's link holds the
    // resolved path, which would differ if the temporary folder were reached through a symbolic
    // link.
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        auto exe = fs::read_symlink(entry.path() / "exe", ec);
        EXPECT_FALSE(!ec && exe == fs::canonical(probe)) << "left running: " << entry.path();
    }
}
