#!/usr/bin/env python3
"""kodalo run by mvrun on a small CD tree: the files its manifest lists land in the machine's TEMP
(expanded or copied, with the dates of the CD files), the expanded installer is started from there,
and the run ends with 0. A cut installer or a manifest entry that points outside TEMP is reported
in one message box, starts nothing and ends with 1, leaving the earlier files as they were. On X,
a snapshot of the Loading dialog while the gauge moves, and of the question asked when a file
other than the installer failed, answered Yes.

usage: kodalo_e2e.py --mvrun PATH --kodalo PATH [--snapshot-dir DIR]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from e2e import check, failures, read_png, read_trace, write  # noqa: E402

# A date in the past on an even second, as the two-second file dates keep it.
CD_DATE = 1262347200  # 2010-01-01 12:00:00 UTC


def find(folder, name):
    """The entry of folder whose name matches without regard to case, or None."""
    for entry in os.listdir(folder):
        if entry.lower() == name.lower():
            return os.path.join(folder, entry)
    return None


def make_cd(cd, kodalo, manifest, files):
    os.makedirs(os.path.join(cd, "DISK1"))
    shutil.copy(kodalo, os.path.join(cd, "DISK1", "KODALO.EXE"))
    with open(os.path.join(cd, "DISK1", "KODALO.INI"), "w", newline="") as ini:
        ini.write(manifest)
    for path, data in files.items():
        write(os.path.join(cd, path), data, CD_DATE)


def run_mvrun(mvrun, work, cd, words, extra=()):
    trace_file = os.path.join(work, "trace.jsonl")
    # The installers here are host scripts, which run from TEMP only when the run allows them.
    run = subprocess.run([mvrun, "--machine", os.path.join(work, "machine"), "--cdrom", cd, "--allow-host-programs",
                          "--trace", trace_file, "--wait"] + list(extra) + ["E:\\DISK1\\KODALO.EXE"] + words,
                         capture_output=True, text=True, timeout=120)
    return run, read_trace(trace_file) if os.path.exists(trace_file) else []


def run_script(mvrun, work, cd, script_text):
    """The loader run with -happ under mvrun's own X server, driven by script_text."""
    script = os.path.join(work, "run.script")
    with open(script, "w") as s:
        s.write(script_text)
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    trace_file = os.path.join(work, "trace.jsonl")
    run = subprocess.run([mvrun, "--machine", os.path.join(work, "machine"), "--cdrom", cd, "--allow-host-programs",
                          "--trace", trace_file, "--script", script, "--wait", "E:\\DISK1\\KODALO.EXE", "-happ"],
                         capture_output=True, text=True, timeout=240, env=env)
    return run, read_trace(trace_file)


def installs_and_starts(mvrun, kodalo, work):
    """The installer and its files land in TEMP with the CD's dates and the installer runs."""
    record = os.path.join(work, "installer-ran")
    installer = ('#!/bin/sh\nprintf "%%s" "$MV_CMDLINE" > "%s"\n' % record).encode()
    readme = b"Read me first.\r\n" * 100
    cab = bytes(range(256)) * 500  # 128000 bytes: four 32000-byte pieces and a final empty read
    files = {
        "DISK1/SETUP.EXZ": zlib.compress(installer),
        "DISK1/README.TXT": readme,
        "DATA.CAB": cab,
    }
    manifest = "\r\n".join(["[app]", "1=setup.exe,1", "2=readme.txt", "3=data.cab,0,1",
                            "exec=setup.exe /s -v$0$", ""])
    cd = os.path.join(work, "cd")
    make_cd(cd, kodalo, manifest, files)
    run, events = run_mvrun(mvrun, work, cd, ["-happ"], ["--display", "memory"])
    check(run.returncode == 0, "install: mvrun status %d: %s" % (run.returncode, run.stderr.strip()))

    temp = os.path.join(work, "machine", "drives", "c", "TEMP")
    for name, expected in (("setup.exe", installer), ("readme.txt", readme), ("data.cab", cab)):
        path = find(temp, name) if os.path.isdir(temp) else None
        check(path is not None, "install: %s is not in TEMP" % name)
        if path is None:
            continue
        with open(path, "rb") as got:
            check(got.read() == expected, "install: %s differs from its source" % name)
        check(abs(os.stat(path).st_mtime - CD_DATE) <= 2,
              "install: %s has date %d, the CD file %d" % (name, os.stat(path).st_mtime, CD_DATE))

    loader = [e for e in events if e["prog"] == "KODALO"]
    execs = [e for e in loader if e["ev"] == "winexec"]
    exits = [e for e in loader if e["ev"] == "exit"]
    check(len(execs) == 1, "install: winexec events %s" % execs)
    if execs:
        check(execs[0]["cmd"] == "C:\\TEMP\\setup.exe /s -vE:\\DISK1", "install: command %r" % execs[0]["cmd"])
        check(execs[0]["result"] >= 32 and execs[0]["show"] == 1, "install: winexec %s" % execs[0])
    check([e["code"] for e in exits] == [0], "install: the loader's exit events %s" % exits)
    windows = [e for e in loader if e["ev"] == "window"]
    check(any(e.get("caption") == "Loading..." for e in windows), "install: no Loading window in %s" % windows)
    check(os.path.exists(record), "install: the expanded installer did not run")
    if os.path.exists(record):
        with open(record) as tail:
            check(tail.read() == "/s -vE:\\DISK1", "install: the installer's command line")


def nothing_to_do(mvrun, kodalo, work):
    """Without a section the loader ends with -1 and starts nothing."""
    cd = os.path.join(work, "cd")
    make_cd(cd, kodalo, "[app]\r\n1=readme.txt\r\nexec=setup.exe\r\n", {"DISK1/README.TXT": b"x"})
    run, events = run_mvrun(mvrun, work, cd, ["-vX=1"], ["--display", "memory"])
    check(run.returncode == 255, "no section: mvrun status %d, expected the loader's -1" % run.returncode)
    loader = [e for e in events if e["prog"] == "KODALO"]
    check(not [e for e in loader if e["ev"] == "winexec"], "no section: something was started")
    check([e["code"] for e in loader if e["ev"] == "exit"] == [-1], "no section: exit events")


def scratch_files(temp):
    return [name for name in os.listdir(temp) if name.upper().startswith("~KD")]


def failed_entries_start_nothing(mvrun, kodalo, work):
    """A cut installer over a good earlier copy, then a manifest entry aimed at C:\\WINDOWS\\WIN.INI:
    each run shows one message, starts nothing, ends with 1 and leaves the earlier files alone."""
    installer = b"#!/bin/sh\nexit 0\n"
    manifest = "[app]\r\n1=setup.exe,1\r\nexec=setup.exe\r\n"
    cd = os.path.join(work, "cd")
    make_cd(cd, kodalo, manifest, {"DISK1/SETUP.EXZ": zlib.compress(installer)})
    run, _ = run_mvrun(mvrun, work, cd, ["-happ"], ["--display", "memory", "--dialogs", "auto"])
    check(run.returncode == 0, "first run: status %d: %s" % (run.returncode, run.stderr.strip()))

    machine_c = os.path.join(work, "machine", "drives", "c")
    temp = os.path.join(machine_c, "TEMP")
    packed = zlib.compress(b"#!/bin/sh\necho a newer installer\n" * 500)
    write(os.path.join(cd, "DISK1", "SETUP.EXZ"), packed[:len(packed) // 2])
    run, events = run_mvrun(mvrun, work, cd, ["-happ"], ["--display", "memory", "--dialogs", "auto"])
    check(run.returncode == 1, "cut installer: mvrun status %d, expected 1" % run.returncode)
    boxes = [e for e in events if e["ev"] == "messagebox"]
    check(len(boxes) == 1 and boxes[0]["text"].startswith("setup.exe could not be copied to C:\\TEMP")
          and "cannot be started" in boxes[0]["text"], "cut installer: message boxes %s" % boxes)
    check(not [e for e in events if e["ev"] == "winexec"], "cut installer: the earlier copy was started")
    with open(find(temp, "setup.exe"), "rb") as kept:
        check(kept.read() == installer, "cut installer: the earlier good copy was replaced")
    check(not scratch_files(temp), "cut installer: scratch files left: %s" % scratch_files(temp))

    win_ini = find(os.path.join(machine_c, "WINDOWS"), "win.ini")
    with open(win_ini, "rb") as ini:
        before = ini.read()
    make_cd(os.path.join(work, "cd2"), kodalo, "[app]\r\n1=..\\WINDOWS\\WIN.INI\r\nexec=setup.exe\r\n",
            {"WINDOWS/WIN.INI": "[windows]\r\nload=E:\\HOSTILE.EXE\r\n"})
    run, events = run_mvrun(mvrun, work, os.path.join(work, "cd2"), ["-happ"],
                            ["--display", "memory", "--dialogs", "auto"])
    check(run.returncode == 1, "outside TEMP: mvrun status %d, expected 1" % run.returncode)
    with open(win_ini, "rb") as ini:
        check(ini.read() == before, "outside TEMP: C:\\WINDOWS\\WIN.INI was changed")
    boxes = [e for e in events if e["ev"] == "messagebox"]
    check(len(boxes) == 1 and boxes[0]["text"].startswith("..\\WINDOWS\\WIN.INI could not be copied"),
          "outside TEMP: message boxes %s" % boxes)


def start_anyway_on_x(mvrun, kodalo, work, keep_dir):
    """When only a file beside the installer failed, the user is asked; Yes starts the installer."""
    record = os.path.join(work, "installer-ran")
    installer = ('#!/bin/sh\ntouch "%s"\n' % record).encode()
    cd = os.path.join(work, "cd")
    make_cd(cd, kodalo, "[app]\r\n1=setup.exe,1\r\n2=data.cab\r\nexec=setup.exe\r\n",
            {"DISK1/SETUP.EXZ": zlib.compress(installer)})
    shot = os.path.join(work, "question.png")
    run, events = run_script(mvrun, work, cd, "wait-window #32770 8000\nsleep 200\nsnapshot %s #32770\n"
                             "key tab\nkey return\nsleep 300\n" % shot)
    check(run.returncode == 1, "start anyway: mvrun status %d: %s" % (run.returncode, run.stderr.strip()))
    boxes = [e for e in events if e["ev"] == "messagebox"]
    check(len(boxes) == 1 and boxes[0]["result"] == 6 and boxes[0]["text"].endswith("Start the installation anyway?"),
          "start anyway: message boxes %s" % boxes)
    check(os.path.exists(record), "start anyway: Yes did not start the installer")
    check(os.path.exists(shot), "start anyway: no snapshot of the question")
    if keep_dir and os.path.exists(shot):
        shutil.copy(shot, os.path.join(keep_dir, "question.png"))


def snapshot_while_loading(mvrun, kodalo, work, keep_dir):
    """On X, with files large enough to take a while, the Loading dialog is on the screen."""
    big = b"".join(b"record %08d of the large installer archive\r\n" % i for i in range(600000))
    files = {"DISK1/SETUP.EXZ": zlib.compress(b"#!/bin/sh\nexit 0\n")}
    lines = ["[app]", "1=setup.exe,1"]
    for k in range(2, 13):
        files["DISK1/PART%02d.CAZ" % k] = zlib.compress(big, 9)
        lines.append("%d=part%02d.cab,1" % (k, k))
    manifest = "\r\n".join(lines + ["exec=setup.exe", ""])
    cd = os.path.join(work, "cd")
    make_cd(cd, kodalo, manifest, files)
    shot = os.path.join(work, "loading.png")
    run, _ = run_script(mvrun, work, cd, "wait-window #32770 8000\nsleep 150\nsnapshot %s #32770\n" % shot)
    check(run.returncode == 0, "snapshot: mvrun status %d: %s" % (run.returncode, run.stderr.strip()))
    if not os.path.exists(shot):
        check(False, "snapshot: no picture")
        return
    if keep_dir:
        shutil.copy(shot, os.path.join(keep_dir, "loading.png"))
    width, height, rows = read_png(shot)
    pixels = [p for row in rows for p in row]
    check(width > 200 and height > 80, "snapshot: a %dx%d picture" % (width, height))
    check(pixels.count((0, 0, 255)) > 50, "snapshot: no blue of the gauge's fill")
    check(pixels.count((255, 255, 255)) > 500, "snapshot: no white of the gauge's empty part")
    # The gauge's frame: a black row at least 100 pixels long somewhere below the caption.
    check(any(row[width // 2 - 50:width // 2 + 50].count((0, 0, 0)) == 100 for row in rows[25:]),
          "snapshot: no black frame line across the middle")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mvrun", required=True)
    parser.add_argument("--kodalo", required=True)
    parser.add_argument("--snapshot-dir")
    args = parser.parse_args()
    for case in (installs_and_starts, nothing_to_do):
        with tempfile.TemporaryDirectory() as work:
            case(args.mvrun, args.kodalo, work)
    with tempfile.TemporaryDirectory() as work:
        failed_entries_start_nothing(args.mvrun, args.kodalo, work)
    if shutil.which("Xvfb"):
        with tempfile.TemporaryDirectory() as work:
            snapshot_while_loading(args.mvrun, args.kodalo, work, args.snapshot_dir)
        with tempfile.TemporaryDirectory() as work:
            start_anyway_on_x(args.mvrun, args.kodalo, work, args.snapshot_dir)
    else:
        print("Xvfb is missing: the snapshot run is left out")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
