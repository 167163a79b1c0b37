#!/usr/bin/env python3
"""The demo CD end to end: assembled from the built programs into a temporary folder and run by
setup on a fresh demo machine without a person. Setup picks the menu by Windows version and
language; -i installs (the loader expands the installer, which sets InstallState 1); a second -i is
refused with dialog 2820 and message 2; the user's guide button opens GUIDE.TXT in the demo viewer
through its WIN.INI association; -x uninstalls (InstallState 0); bonus software (-b) and
registration (-e) are then refused with message 7. Last, the CD as an ISO image, made by mvdisc and
by Debian's genisoimage by hand (ISO 9660 names only), runs install, the user's guide and uninstall
exactly as the folder does: the same traces.

usage: demo_e2e.py --bin DIR --examples DIR
"""
import argparse
import filecmp
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from e2e import check, outcome, read_trace, write  # noqa: E402

INSTALL_STATE = "SOFTWARE\\Morvane\\Printers\\IK\\IK100\\Install\\InstallState"
DISK1 = "E:\\enu\\set1\\Disk1"
INSTALLED_TEXT = ("MV Inkora IK100 Series software is currently installed on this PC. To reinstall the "
                  "software, you must first select uninstall, reboot the PC, and then select install again.")
NOT_INSTALLED_TEXT = "MV Inkora IK100 Series software is currently not installed on this PC. "

# Windows version and WIN.INI language -> the menu setup starts (the CD's MVSETUP.INI at work).
MENU_CASES = [
    ("95", "enu", "E:\\enu\\set1\\Disk1\\win95\\mirabe.exe -h"),
    ("31", "deu", "E:\\deu\\set1\\Disk1\\win31\\mirabe.exe -h"),
    ("nt4", "dea", "E:\\deu\\set2\\Disk1\\winnt\\mirabe.exe -h"),
    ("95", "fra", "E:\\enu\\set1\\Disk1\\win95\\mirabe.exe -h"),   # no Language_Map entry: beeps
]

# The menu window lies at (15,63) on the machine's 640 x 480 screen: the middles of the icons of the
# user's guide button and of the closing button.
GUIDE_SCRIPT = ("wait-window SplashDialog 10000\nsleep 300\nclick 240 380\nsleep 1500\n"
                "click 588 98\n")


class Demo:
    def __init__(self, args, work):
        self.bin = args.bin
        self.work = work
        self.cd = os.path.join(work, "demo-cd")
        self.machine = os.path.join(work, "machine")
        subprocess.run(["bash", os.path.join(args.examples, "demo-cd", "assemble.sh"), self.bin, self.cd],
                       check=True, timeout=60)
        subprocess.run(["bash", os.path.join(args.examples, "demo-cd", "machine.sh"), self.machine, self.bin],
                       check=True, timeout=60)

    def run(self, words, windows="95", script=None, cdrom=None):
        trace = os.path.join(self.work, "trace.jsonl")
        if os.path.exists(trace):
            os.remove(trace)
        display = ["--script", script] if script else ["--display", "memory"]
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "MV_MACHINE")}
        done = subprocess.run([os.path.join(self.bin, "mvrun"), "--machine", self.machine, "--cdrom", cdrom or self.cd,
                               "--windows", windows] + display + ["--dialogs", "auto", "--trace", trace,
                               "--wait", "E:\\SETUP.EXE"] + words,
                              capture_output=True, text=True, timeout=90, env=env)
        check(done.returncode == 0, "%s: mvrun status %d: %s" % (words, done.returncode, done.stderr.strip()))
        return read_trace(trace)

    def install_state(self):
        got = subprocess.run([os.path.join(self.bin, "mvreg"), "--machine", self.machine, "get", INSTALL_STATE],
                             capture_output=True, text=True, timeout=30)
        return got.stdout.strip() if got.returncode == 0 else None

    def set_language(self, code):
        win_ini = os.path.join(self.machine, "drives", "c", "WINDOWS", "WIN.INI")
        with open(win_ini, newline="") as f:
            text = f.read()
        write(win_ini, re.sub(r"(?im)^sLanguage=.*$", "sLanguage=" + code + "\r", text))

    def temp_file(self, name):
        return os.path.join(self.machine, "drives", "c", "TEMP", name)


def events(trace, prog, ev):
    return [e for e in trace if e["prog"] == prog and e["ev"] == ev]


def menu_choice(demo):
    for windows, language, expected in MENU_CASES:
        demo.set_language(language)
        trace = demo.run(["-h"], windows)
        started = [e["cmd"] for e in events(trace, "SETUP", "winexec")]
        beeps = events(trace, "SETUP", "beep")
        why = "Windows %s, language %s" % (windows, language)
        if language == "fra":
            check(started == [] and len(beeps) == 2, "%s: started %s, %d beeps" % (why, started, len(beeps)))
        else:
            check(started == [expected], "%s: setup started %s, expected %s" % (why, started, expected))
            check(not events(trace, "MIRABE", "winexec"), "%s: -h started something" % why)
    demo.set_language("enu")


def install(demo, bin_dir):
    trace = demo.run(["-i"])
    menu = [e["cmd"] for e in events(trace, "MIRABE", "winexec")]
    check(menu == [DISK1 + "\\KODALO.EXE -h ik100"], "install: the menu started %s" % menu)
    loader = [e["cmd"] for e in events(trace, "KODALO", "winexec")]
    check(loader == ["C:\\TEMP\\INSTALL.EXE"], "install: the loader started %s" % loader)
    check(filecmp.cmp(demo.temp_file("INSTALL.EXE"), os.path.join(bin_dir, "demoinstall"), shallow=False),
          "install: the expanded installer differs from the built one")
    check(filecmp.cmp(demo.temp_file("README.TXT"), os.path.join(demo.cd, "enu", "set1", "Disk1", "README.TXT"),
                      shallow=False), "install: the read-me was not copied")
    boxes = [e["text"] for e in events(trace, "INSTALL", "messagebox")]
    check(boxes == ["MV Inkora IK100 Series software was installed."], "install: message boxes %s" % boxes)
    check(demo.install_state() == "1", "install: InstallState %r" % demo.install_state())


def refused(demo, switch, texts, state):
    """A switch action that the install state refuses: dialog 2820 with its main text, nothing started."""
    trace = demo.run([switch])
    why = "%s with InstallState %s" % (switch, state)
    dialogs = [(e["id"], e["texts"][2:3]) for e in events(trace, "MIRABE", "dialog")]
    check(dialogs == [(2820, [texts])], "%s: dialogs %s" % (why, dialogs))
    check(not events(trace, "MIRABE", "winexec"), "%s: something was started" % why)
    check(demo.install_state() == state, "%s: InstallState %r afterwards" % (why, demo.install_state()))


def guide(demo):
    script = os.path.join(demo.work, "guide.script")
    write(script, GUIDE_SCRIPT)
    trace = demo.run([], script=script)
    shells = [(e["file"], e["dir"], e["result"] > 32) for e in events(trace, "MIRABE", "shellexecute")]
    check(shells == [(DISK1 + "\\GUIDE.TXT", DISK1 + "\\", True)], "guide: ShellExecute %s" % shells)
    with open(os.path.join(demo.cd, "enu", "set1", "Disk1", "GUIDE.TXT")) as f:
        text = f.read()
    shown = [e["text"] for e in events(trace, "MVVIEW", "messagebox")]
    check(shown == [text], "guide: the viewer showed %s" % shown)
    check([e["code"] for e in events(trace, "MIRABE", "exit")] == [0], "guide: the menu did not close")


def uninstall(demo):
    trace = demo.run(["-x"])
    menu = [e["cmd"] for e in events(trace, "MIRABE", "winexec")]
    check(menu == [DISK1 + "\\UNINST.EXE"], "uninstall: the menu started %s" % menu)
    boxes = [e["text"] for e in events(trace, "UNINST", "messagebox")]
    check(boxes == ["MV Inkora IK100 Series software was removed."], "uninstall: message boxes %s" % boxes)
    check(demo.install_state() == "0", "uninstall: InstallState %r" % demo.install_state())


def without_clock(trace):
    """The events of a run without what differs between any two runs: the times, the process ids and
    the order in which two programs' lines reach the trace, which is the scheduler's (a program
    started by WinExec may write its first line before its starter writes that of the WinExec).
    Each program's own lines keep their order."""
    lines = [{k: v for k, v in e.items() if k not in ("t", "pid")} for e in trace]
    return sorted(lines, key=lambda e: e["prog"])


def make_images(demo, bin_dir):
    """The images of the demo CD: mvdisc's, and one made by hand with genisoimage (no Joliet)."""
    images = {"mvdisc": os.path.join(demo.work, "demo.iso"), "genisoimage": os.path.join(demo.work, "plain.iso")}
    commands = {"mvdisc": [os.path.join(bin_dir, "mvdisc"), demo.cd, images["mvdisc"]],
                "genisoimage": ["genisoimage", "-quiet", "-V", "PLAIN", "-o", images["genisoimage"], demo.cd]}
    for name, command in commands.items():
        made = subprocess.run(command, capture_output=True, text=True, timeout=120)
        check(made.returncode == 0, "%s: status %d: %s" % (name, made.returncode, made.stderr.strip()))
    return {name: path for name, path in images.items() if os.path.exists(path)}


def image_runs_as_folder(demo, bin_dir):
    script = os.path.join(demo.work, "guide.script")
    write(script, GUIDE_SCRIPT)
    steps = (("install", ["-i"], None), ("guide", [], script), ("uninstall", ["-x"], None))
    for name, image in make_images(demo, bin_dir).items():
        for windows in ("31", "95"):
            runs = {}
            for medium in (demo.cd, image):
                runs[medium] = [without_clock(demo.run(words, windows, script=steer, cdrom=medium))
                                for _, words, steer in steps]
                if medium == image:
                    check(filecmp.cmp(demo.temp_file("INSTALL.EXE"), os.path.join(bin_dir, "demoinstall"),
                                      shallow=False), "%s image: the expanded installer differs" % name)
            for (step, _, _), folder_trace, image_trace in zip(steps, runs[demo.cd], runs[image]):
                check(folder_trace and folder_trace == image_trace,
                      "%s image, Windows %s, %s: the trace differs from the folder's:\n%s\n%s" %
                      (name, windows, step, folder_trace, image_trace))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--examples", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="mv-e2e-demo-") as work:
        demo = Demo(args, work)
        menu_choice(demo)
        install(demo, args.bin)
        refused(demo, "-i", INSTALLED_TEXT, "1")
        guide(demo)
        uninstall(demo)
        # Bonus software and registration are offered by this CD, and refused without the product.
        for switch in ("-b", "-e"):
            refused(demo, switch, NOT_INSTALLED_TEXT, "0")
        image_runs_as_folder(demo, args.bin)
    return outcome("demo end to end")


if __name__ == "__main__":
    sys.exit(main())
