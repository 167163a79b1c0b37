#!/usr/bin/env python3
"""A CD made of Windows programs, run on Linux through mvrun as a user would: the demo CD with the
Windows builds of SETUP.EXE, MIRABE.EXE and KODALO.EXE and of its installer. Setup chooses the
menu, the menu opens, a scripted click on Install starts the loader, the loader expands the
installer into TEMP and starts it; the suite's three programs run as their native builds, the
installer (no program of the suite) under Wine, whose registry value mvreg then reads from the
machine. A value the suite wrote before must have been seen under Wine and kept. Without Wine the
installer does not start, and the trace and one line on stderr say why.

The machine folder is kept between runs (MACHINE), so that its Wine prefix is made once.

usage: windows_cd_e2e.py --bin DIR --windows-bin DIR --examples DIR --machine DIR --shots DIR
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from e2e import check, failures, outcome, png_size, read_trace  # noqa: E402

INSTALL_STATE = "SOFTWARE\\Morvane\\Printers\\IK\\IK100\\Install\\InstallState"
# A key the suite's side writes before the installer runs: the installer must not make it go.
SUITE_KEY = "SOFTWARE\\Morvane\\Judge\\WrittenBySuite"
DISK1 = "E:\\enu\\set1\\Disk1"

# The menu window lies at (15,63) on the machine's 640 x 480 screen; (240,170) is the middle of the
# Install button's icon. Wine's first start on a machine makes its prefix, hence the long wait for
# the installer's message box, which Wine shows as an X window of the class install.exe, in the
# middle of the screen, with its OK button at (322,268).
SCRIPT = """wait-window SplashDialog 10000
sleep 500
snapshot SHOTS/windows-cd-menu.png SplashDialog
click 240 170
wait-window install.exe 90000
sleep 1000
snapshot SHOTS/windows-cd-installer.png
click 322 268
"""


def run_mvrun(args, machine, cd, trace, extra, env=None, timeout=240):
    env = dict(env if env is not None else os.environ)
    env.pop("DISPLAY", None)
    env.pop("MV_MACHINE", None)
    try:
        return subprocess.run([os.path.join(args.bin, "mvrun"), "--machine", machine, "--cdrom", cd, "--windows", "95",
                               "--trace", trace] + extra, capture_output=True, text=True, timeout=timeout, env=env)
    except subprocess.TimeoutExpired as timeout_error:
        # The run's own programs end with mvrun, which the timeout killed.
        return subprocess.CompletedProcess(timeout_error.cmd, -1, "", "timed out after %d s" % timeout)


def mvreg(args, machine, *words):
    done = subprocess.run([os.path.join(args.bin, "mvreg"), "--machine", machine] + list(words),
                          capture_output=True, text=True, timeout=30)
    return done.stdout.strip() if done.returncode == 0 else None


def prefix_keys(machine, key):
    """The text of an export of KEY from the machine's Wine prefix, through Wine's own regedit."""
    out = os.path.join(machine, "wine", "judge-export.reg")
    env = dict(os.environ, WINEPREFIX=os.path.join(machine, "wine"), WINEDEBUG="-all", WINEARCH="win32")
    subprocess.run(["wine", "regedit", "/E", "Z:" + out.replace("/", "\\"), key], env=env, timeout=120,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # This Wine session has no display, so its desktop is Wine's default size; a run that starts
    # while it lingers would join it and centre its windows on that size, off the run's screen.
    subprocess.run(["wineserver", "-w"], env=env, timeout=60)
    if not os.path.exists(out):
        return ""
    with open(out, "rb") as f:
        data = f.read()
    os.remove(out)
    return data.decode("utf-16") if data[:2] == b"\xff\xfe" else data.decode("latin-1")


def check_start_to_end(args, work):
    cd = os.path.join(work, "cd")
    subprocess.run(["bash", os.path.join(args.examples, "demo-cd", "assemble.sh"), "--windows", args.windows_bin,
                    args.bin, cd], check=True, timeout=60)
    for program in ("SETUP.EXE", DISK1[3:].replace("\\", "/") + "/KODALO.EXE",
                    DISK1[3:].replace("\\", "/") + "/win95/MIRABE.EXE"):
        with open(os.path.join(cd, program), "rb") as f:
            check(f.read(2) == b"MZ", "%s on the CD is no Windows program" % program)
    subprocess.run(["bash", os.path.join(args.examples, "demo-cd", "machine.sh"), args.machine, args.bin],
                   check=True, timeout=60)
    # What an earlier run left: the software installed, files in TEMP.
    mvreg(args, args.machine, "set", INSTALL_STATE, "0")
    mvreg(args, args.machine, "set", SUITE_KEY, "suite")
    temp = os.path.join(args.machine, "drives", "c", "TEMP")
    shutil.rmtree(temp, ignore_errors=True)
    os.makedirs(temp)

    script = os.path.join(work, "tour.script")
    with open(script, "w") as f:
        f.write(SCRIPT.replace("SHOTS", args.shots))
    trace = os.path.join(work, "trace.jsonl")
    done = run_mvrun(args, args.machine, cd, trace, ["--script", script, "--wait", "E:\\SETUP.EXE"])
    check(done.returncode == 0, "mvrun status %d: %s" % (done.returncode, done.stderr.strip()))
    events = read_trace(trace)

    standins = {e["module"]: e for e in events if e["ev"] == "standin"}
    for module, native in (("SETUP", "setup"), ("MIRABE", "mirabe"), ("KODALO", "kodalo")):
        check(module in standins and os.path.basename(standins[module]["native"]) == native,
              "no native %s stood in for %s.EXE: %s" % (native, module, standins))
    menu = [e for e in events if e["prog"] == "MIRABE" and e["ev"] == "window"]
    check(menu and menu[0]["class"] == "SplashDialog", "the menu window did not open: %s" % menu)
    started = [e for e in events if e["prog"] == "KODALO" and e["ev"] == "winexec"]
    check(started and started[0]["cmd"].upper() == "C:\\TEMP\\INSTALL.EXE" and started[0]["result"] >= 32,
          "the loader did not start the installer from TEMP: %s" % started)
    check("INSTALL.EXE" in [n.upper() for n in os.listdir(temp)], "no INSTALL.EXE expanded into TEMP")
    # The installer's own lines come from the Windows build's layer, under Wine.
    said = [e for e in events if e["prog"] == "INSTALL" and e["ev"] == "messagebox"]
    check(said, "the installer said nothing under Wine")
    wine = [e for e in events if e["ev"] == "wine"]
    check(len(wine) == 1 and wine[0]["file"].upper() == "C:\\TEMP\\INSTALL.EXE" and wine[0].get("code") == 0
          and wine[0].get("keys", 0) >= 1, "the installer did not end under Wine with a change: %s" % wine)

    check(mvreg(args, args.machine, "get", INSTALL_STATE) == "1",
          "InstallState in the machine after the installer: %r" % mvreg(args, args.machine, "get", INSTALL_STATE))
    check(mvreg(args, args.machine, "get", SUITE_KEY) == "suite", "the suite's own key was lost")
    seen = prefix_keys(args.machine, "HKEY_CLASSES_ROOT\\" + SUITE_KEY)
    check('@="suite"' in seen, "the suite's key was not seen under Wine: %r" % seen[:300])
    # Without Wine's own Marlett in the prefix, its dialogs show an "r" for the close box.
    fonts = os.path.join(args.machine, "wine", "drive_c", "windows", "Fonts")
    check("marlett.ttf" in [n.lower() for n in os.listdir(fonts)], "Wine's own fonts are not in the prefix")

    for name in ("windows-cd-menu.png", "windows-cd-installer.png"):
        path = os.path.join(args.shots, name)
        check(os.path.exists(path), "no snapshot " + name)
    menu_shot = os.path.join(args.shots, "windows-cd-menu.png")
    if os.path.exists(menu_shot):
        check(png_size(menu_shot) == (610, 354), "menu snapshot of %s" % (png_size(menu_shot),))
    return cd


def check_without_wine(args, work, cd):
    """The same installer on a host whose PATH holds no Wine: WinExec's "cannot run" result."""
    trace = os.path.join(work, "nowine.jsonl")
    machine = os.path.join(work, "nowine-machine")
    env = dict(os.environ, PATH="/nonexistent")
    done = run_mvrun(args, machine, cd, trace, ["--display", "memory", "--wait", DISK1 + "\\UNINST.EXE"], env=env,
                     timeout=60)
    events = read_trace(trace)
    refused = [e for e in events if e["ev"] == "refused"]
    check(done.returncode != 0, "mvrun without Wine reported success")
    check(len(refused) == 1 and "Wine" in refused[0]["why"] and refused[0]["file"].upper() == (DISK1 + "\\UNINST.EXE").upper(),
          "no refusal naming Wine in the trace: %s" % events)
    lines = [line for line in done.stderr.splitlines() if "Wine" in line]
    check(len(lines) == 1 and "UNINST.EXE" in lines[0].upper() and "Wine would run" in lines[0],
          "stderr without Wine: %r" % done.stderr)


def main():
    parser = argparse.ArgumentParser()
    for option in ("--bin", "--windows-bin", "--examples", "--machine", "--shots"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix="mv-windows-cd-")
    try:
        cd = check_start_to_end(args, work)
        check_without_wine(args, work, cd)
    finally:
        if not failures:
            shutil.rmtree(work, ignore_errors=True)
    status = outcome("CD of Windows programs end to end")
    if failures:
        print("work folder kept:", work)
    return status


if __name__ == "__main__":
    sys.exit(main())
