#!/usr/bin/env python3
"""The menu run by mvrun on small CD trees, judged by the trace: the switch actions it starts,
the error dialog it shows, the automatic starts that end without a window, the menu window on X
driven by the keyboard, the dialogs on X (the start-up question with its default button, the
menu's frame drawn inactive under the error dialog), a second menu started from another folder
that finds the first, and the chain from setup through the menu to the installer.

usage: mirabe_e2e.py --mvrun PATH --mvreg PATH --mirabe PATH --setup PATH [--snapshot-dir DIR]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from e2e import check, outcome, png_size, read_png, read_trace, write  # noqa: E402

MENU = "enu/set1/Disk1/win95"
MENU_DOS = "E:\\enu\\set1\\Disk1\\win95\\mirabe.exe"
INSTALLER_DOS = "E:\\enu\\set1\\Disk1\\setup.exe"
INSTALL_KEY = "SOFTWARE\\Morvane\\D1\\P1\\700\\Install"

MENU_SETTINGS = "\r\n".join([
    "[Splash]", "DivID=D1", "PNum=P1", "Product=700",
    "[Slots]", "CDROMCount=2",
    "[Slot0]", "Type=Install", "CDROM=yes", "Exec=$4$\\setup.exe -s",
    "[Slot1]", "Type=Uninstall", "CDROM=yes", "Exec=$4$\\uninst.exe",
    "",
])
DISK_SET_SETTINGS = "\r\n".join(["[Languages]", "Count=1", "1=enu", ""])
CD_SETTINGS = "\r\n".join([
    "[Setup]", "location=cdrom",
    "[OperatingSystem_Map]", "95=win95",
    "[Diskset_To_OS]", "set1=win95",
    "[Disksets]", "Count=1", "1=set1",
    "[Languages]", "Count=1", "1=enu", "default=enu",
    "[Language_Map]", "enu=enu", "",
])
INSTALLED_TEXTS = [
    "OK", "#141",
    "MV Inkora 700 Series software is currently installed on this PC. To reinstall the software, "
    "you must first select uninstall, reboot the PC, and then select install again.",
    "Click OK to continue.",
]


def make_cd(cd, mirabe, setup, record):
    """A CD with the real menu, its settings, and a stub installer that records its command line."""
    menu_dir = os.path.join(cd, MENU)
    os.makedirs(menu_dir)
    shutil.copy(mirabe, os.path.join(menu_dir, "mirabe.exe"))
    write(os.path.join(menu_dir, "MIRABE.INI"), MENU_SETTINGS)
    write(os.path.join(cd, "enu/set1/Disk1/MVSETUP.INI"), DISK_SET_SETTINGS)
    installer = os.path.join(cd, "enu/set1/Disk1/setup.exe")
    write(installer, '#!/bin/sh\nprintf "%%s" "$MV_CMDLINE" > "%s"\n' % record)
    os.chmod(installer, 0o755)
    if setup:
        shutil.copy(setup, os.path.join(cd, "SETUP.EXE"))
        write(os.path.join(cd, "MVSETUP.INI"), CD_SETTINGS)


def run(args, work, program, words, registry=(), script=None, allow_host_programs=True, wait=True,
        answer_dialogs=True):
    machine = os.path.join(work, "machine")
    trace = os.path.join(work, "trace.jsonl")
    for key, value in registry:
        subprocess.run([args.mvreg, "--machine", machine, "set", key, value], check=True,
                       capture_output=True, timeout=30)
    # Without a script nothing is shown; with one, mvrun brings its own X server.
    display = ["--script", script] if script else ["--display", "memory"]
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "MV_MACHINE")}
    # The programs the slots start are host scripts on the CD, which run only when the run allows them.
    allow = ["--allow-host-programs"] if allow_host_programs else []
    done = subprocess.run([args.mvrun, "--machine", machine, "--cdrom", os.path.join(work, "cd")] + allow +
                          ["--windows", "95"] + display + (["--dialogs", "auto"] if answer_dialogs else [])
                          + ["--trace", trace]
                          + (["--wait"] if wait else []) + [program] + words,
                          capture_output=True, text=True, timeout=90, env=env)
    return done, read_trace(trace), machine


def events(trace, prog, ev):
    return [e for e in trace if e["prog"] == prog and e["ev"] == ev]


def menu_case(args, why, words, registry, expect_started, expect_dialogs, after=None):
    with tempfile.TemporaryDirectory(prefix="mv-e2e-mirabe-") as work:
        record = os.path.join(work, "installer-ran")
        make_cd(os.path.join(work, "cd"), args.mirabe, None, record)
        done, trace, machine = run(args, work, MENU_DOS, words, registry)
        check(done.returncode == 0, "%s: mvrun status %d: %s" % (why, done.returncode, done.stderr.strip()))
        started = [e["cmd"] for e in events(trace, "MIRABE", "winexec") if e["result"] >= 32]
        check(started == expect_started, "%s: started %s, expected %s" % (why, started, expect_started))
        check(os.path.exists(record) == bool(expect_started), "%s: the installer ran: %s" % (why, os.path.exists(record)))
        dialogs = [(e["id"], e["texts"], e["result"]) for e in events(trace, "MIRABE", "dialog")]
        check(dialogs == expect_dialogs, "%s: dialogs %s, expected %s" % (why, dialogs, expect_dialogs))
        menus = [e for e in events(trace, "MIRABE", "window") if e["class"] == "SplashDialog"]
        check(not menus, "%s: the menu window was opened: %s" % (why, menus))
        exits = [e["code"] for e in events(trace, "MIRABE", "exit")]
        check(exits == [0], "%s: exit events %s" % (why, exits))
        if after:
            after(machine)


def refused_script_case(args):
    why = "a host script that the Install slot names on the CD is not started without permission"
    with tempfile.TemporaryDirectory(prefix="mv-e2e-mirabe-") as work:
        record = os.path.join(work, "installer-ran")
        make_cd(os.path.join(work, "cd"), args.mirabe, None, record)
        done, trace, _ = run(args, work, MENU_DOS, ["-i"], allow_host_programs=False)
        check(done.returncode == 0, "%s: mvrun status %d: %s" % (why, done.returncode, done.stderr.strip()))
        results = [(e["cmd"], e["result"]) for e in events(trace, "MIRABE", "winexec")]
        check(results == [(INSTALLER_DOS + " -s", 11)], "%s: winexec %s" % (why, results))
        refused = [e["file"] for e in events(trace, "MIRABE", "refused")]
        check(refused == [INSTALLER_DOS], "%s: refused events %s" % (why, refused))
        lines = [line for line in done.stderr.splitlines() if INSTALLER_DOS in line]
        check(len(lines) == 1, "%s: stderr %r" % (why, done.stderr))
        check(not os.path.exists(record), "%s: the script ran" % why)


def window_case(args, pipe_picture=False):
    why = "the menu window on X: Tab and Return start the Install slot and close the menu"
    if pipe_picture:
        why += ", with a named pipe for a picture"
    with tempfile.TemporaryDirectory(prefix="mv-e2e-mirabe-") as work:
        record = os.path.join(work, "installer-ran")
        make_cd(os.path.join(work, "cd"), args.mirabe, None, record)
        if pipe_picture:
            # Opening a pipe without a writer blocks: the menu must take it for a missing picture.
            with open(os.path.join(work, "cd", MENU, "MIRABE.INI"), "a", newline="") as ini:
                ini.write("[BMPS]\r\nPrinterBMP=printer.bmp\r\n")
            os.mkfifo(os.path.join(work, "cd", MENU, "printer.bmp"))
        shot = os.path.join(work, "menu.png")
        script = os.path.join(work, "menu.script")
        write(script, "wait-window SplashDialog 8000\nsleep 300\nsnapshot %s SplashDialog\n"
                      "key tab\nkey return\n" % shot)
        done, trace, _ = run(args, work, MENU_DOS, [], script=script)
        check(done.returncode == 0, "%s: mvrun status %d: %s" % (why, done.returncode, done.stderr.strip()))
        menus = [(e["class"], e["caption"]) for e in events(trace, "MIRABE", "window") if e["class"] == "SplashDialog"]
        check(menus == [("SplashDialog", "700")], "%s: windows %s" % (why, menus))
        check(os.path.exists(shot) and png_size(shot) == (610, 354),
              "%s: snapshot of the window: %s" % (why, png_size(shot) if os.path.exists(shot) else "missing"))
        started = [e["cmd"] for e in events(trace, "MIRABE", "winexec") if e["result"] >= 32]
        check(started == [INSTALLER_DOS + " -s"], "%s: started %s" % (why, started))
        check(os.path.exists(record), "%s: the installer did not run" % why)
        exits = [e["code"] for e in events(trace, "MIRABE", "exit")]
        check(exits == [0], "%s: exit events %s" % (why, exits))


def dialogs_on_x_case(args):
    installed = ((INSTALL_KEY + "\\InstallState", "1"),)
    why = "the start-up question shows its default button before any key is pressed"
    with tempfile.TemporaryDirectory(prefix="mv-e2e-mirabe-") as work:
        make_cd(os.path.join(work, "cd"), args.mirabe, None, os.path.join(work, "installer-ran"))
        write(os.path.join(work, "cd", MENU, "MIRABE.INI"),
              MENU_SETTINGS.replace("[Slots]", "Image_Has_ClipArt=yes\r\n[Slots]"))
        shot = os.path.join(work, "question.png")
        script = os.path.join(work, "question.script")
        write(script, "wait-window #32770 8000\nsleep 300\nsnapshot %s #32770\nkey escape\n" % shot)
        done, trace, _ = run(args, work, MENU_DOS, ["-a"], installed, script=script, answer_dialogs=False)
        check([e["id"] for e in events(trace, "MIRABE", "dialog")] == [134], "%s: dialogs %s" % (why, trace))
        if not os.path.exists(shot):
            check(False, "%s: no snapshot" % why)
        else:
            width, height, rows = read_png(shot)
            # "CD Menu" sits right of "Application" in the bottom row of the dialog: its outline
            # is black, two pixels wide, where an unpainted button leaves the dialog's white.
            corner = [row[width * 4 // 5:width - 8] for row in rows[height - 40:height - 6]]
            black = sum(p == (0, 0, 0) for row in corner for p in row)
            check(black > 150, "%s: %d black pixels where the CD Menu button belongs" % (why, black))
            if args.snapshot_dir:
                shutil.copy(shot, os.path.join(args.snapshot_dir, "question-134.png"))

    why = "the menu's frame is drawn inactive while its error dialog is up"
    with tempfile.TemporaryDirectory(prefix="mv-e2e-mirabe-") as work:
        make_cd(os.path.join(work, "cd"), args.mirabe, None, os.path.join(work, "installer-ran"))
        before, during = os.path.join(work, "before.png"), os.path.join(work, "during.png")
        script = os.path.join(work, "owner.script")
        write(script, "wait-window SplashDialog 8000\nsleep 300\nsnapshot %s SplashDialog\nkey tab\nkey return\n"
                      "wait-window #32770 8000\nsleep 300\nsnapshot %s SplashDialog\nkey return\nsleep 300\n"
              % (before, during))
        done, trace, _ = run(args, work, MENU_DOS, [], installed, script=script, wait=False, answer_dialogs=False)
        check([e["id"] for e in events(trace, "MIRABE", "dialog")] == [2820], "%s: dialogs %s" % (why, trace))
        frames = []
        for shot in (before, during):
            frames.append(read_png(shot)[2][300][2] if os.path.exists(shot) else None)
        # The dialog frame's band: the active caption colour, then the inactive one.
        check(frames == [(0, 0, 128), (255, 255, 255)], "%s: frame colours %s" % (why, frames))
        if args.snapshot_dir and os.path.exists(during):
            shutil.copy(during, os.path.join(args.snapshot_dir, "menu-under-dialog.png"))


def second_menu_case(args):
    why = "a second menu from another folder of the CD finds the first by its module name"
    with tempfile.TemporaryDirectory(prefix="mv-e2e-mirabe-") as work:
        cd = os.path.join(work, "cd")
        make_cd(cd, args.mirabe, None, os.path.join(work, "installer-ran"))
        other = os.path.join(cd, "enu/set1/Disk1/win31")
        os.makedirs(other)
        shutil.copy(args.mirabe, os.path.join(other, "MIRABE.EXE"))
        write(os.path.join(other, "MIRABE.INI"), MENU_SETTINGS)
        # The menu's own Install slot starts the other copy and keeps the menu open.
        write(os.path.join(cd, MENU, "MIRABE.INI"), MENU_SETTINGS.replace(
            "Exec=$4$\\setup.exe -s", "Exec=E:\\enu\\set1\\Disk1\\win31\\MIRABE.EXE\r\nClose=no"))
        script = os.path.join(work, "second.script")
        write(script, "wait-window SplashDialog 8000\nsleep 300\nkey tab\nkey return\nsleep 2000\n")
        done, trace, _ = run(args, work, MENU_DOS, [], script=script, wait=False)
        check(done.returncode == 0, "%s: mvrun status %d: %s" % (why, done.returncode, done.stderr.strip()))
        pids = []
        for e in trace:
            if e["prog"] == "MIRABE" and e["pid"] not in pids:
                pids.append(e["pid"])
        check(len(pids) == 2, "%s: menu processes %s" % (why, pids))
        if len(pids) != 2:
            return
        second = [e for e in trace if e["pid"] == pids[1]]
        check([e["type"] for e in second if e["ev"] == "beep"] == [48], "%s: the second menu's beeps %s" % (why, second))
        check(not [e for e in second if e["ev"] == "window"], "%s: the second menu opened a window" % why)
        check([e["code"] for e in second if e["ev"] == "exit"] == [0], "%s: the second menu's exit" % why)
        menus = [e for e in events(trace, "MIRABE", "window") if e["class"] == "SplashDialog"]
        check(len(menus) == 1, "%s: menu windows %s" % (why, menus))


def chain_case(args):
    why = "setup -> mirabe -> installer"
    with tempfile.TemporaryDirectory(prefix="mv-e2e-mirabe-") as work:
        record = os.path.join(work, "installer-ran")
        make_cd(os.path.join(work, "cd"), args.mirabe, args.setup, record)
        done, trace, _ = run(args, work, "E:\\SETUP.EXE", ["-i", "-v", "who=setup"])
        check(done.returncode == 0, "%s: mvrun status %d: %s" % (why, done.returncode, done.stderr.strip()))
        setup_execs = [e["cmd"] for e in events(trace, "SETUP", "winexec")]
        check(setup_execs == [MENU_DOS + " -i -v who=setup"],
              "%s: setup started %s" % (why, setup_execs))
        menu_execs = [e["cmd"] for e in events(trace, "MIRABE", "winexec") if e["result"] >= 32]
        check(menu_execs == [INSTALLER_DOS + " -s"], "%s: the menu started %s" % (why, menu_execs))
        if os.path.exists(record):
            with open(record) as ran:
                check(ran.read() == "-s", "%s: the installer's command line" % why)
        else:
            check(False, "%s: the installer did not run" % why)
        for prog in ("SETUP", "MIRABE"):
            exits = [e["code"] for e in events(trace, prog, "exit")]
            check(exits == [0], "%s: %s exit events %s" % (why, prog, exits))


def main():
    parser = argparse.ArgumentParser()
    for option in ("--mvrun", "--mvreg", "--mirabe", "--setup"):
        parser.add_argument(option, required=True)
    parser.add_argument("--snapshot-dir")
    args = parser.parse_args()

    menu_case(args, "-i starts the Install slot and ends", ["-i"], (), [INSTALLER_DOS + " -s"], [])
    installed = ((INSTALL_KEY + "\\InstallState", "1"),)
    menu_case(args, "-i with the product installed shows message 2", ["-i"], installed, [],
              [(2820, INSTALLED_TEXTS, 2)])

    def show_flag_is_back(machine):
        shown = subprocess.run([args.mvreg, "--machine", machine, "get", INSTALL_KEY + "\\ShowFlag"],
                               capture_output=True, text=True, timeout=30).stdout.strip()
        check(shown == "1", "ShowFlag after the automatic start: %r" % shown)

    menu_case(args, "-a installed with ShowFlag 0 ends without a window", ["-a"],
              installed + ((INSTALL_KEY + "\\ShowFlag", "0"),), [], [], show_flag_is_back)
    refused_script_case(args)
    window_case(args)
    window_case(args, pipe_picture=True)
    dialogs_on_x_case(args)
    second_menu_case(args)
    chain_case(args)

    return outcome("menu end to end")


if __name__ == "__main__":
    sys.exit(main())
