#!/usr/bin/env python3
"""setup run by mvrun on small CD trees, judged by the trace: which menu copy it starts, with which
command text, and how many beeps it gives when it cannot.

usage: setup_e2e.py --mvrun PATH --setup PATH
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from e2e import check, outcome, read_trace  # noqa: E402

SETTINGS = "\r\n".join([
    "[Setup]", "location=cdrom",
    "[OperatingSystem_Map]", "31=win31", "95=win95", "nt4=winnt",
    "[Diskset_To_OS]", "set1=win31,win95", "set2=winnt",
    "[Disksets]", "Count=2", "1=set1", "2=set2",
    "[Languages]", "Count=1", "1=enu", "default=enu",
    "[Language_Map]", "enu=enu", "",
])
MENUS = ["enu/set1/Disk1/win31", "enu/set1/Disk1/win95", "enu/set2/Disk1/winnt"]

# (why, --windows, command line words, settings file or None, expected command text or None, beeps)
CASES = [
    ("Windows 95 starts the win95 menu with -a", "95", ["-a"], SETTINGS,
     "E:\\enu\\set1\\Disk1\\win95\\mirabe.exe -a", 0),
    ("an unsupported version beeps three times", "5.0", ["-a"], SETTINGS, None, 3),
    ("an empty command line leaves one trailing blank", "3.10", [], SETTINGS,
     "E:\\enu\\set1\\Disk1\\win31\\mirabe.exe ", 0),
    ("NT takes the disk set that serves winnt", "nt4", ["/e", "-v", "x=1"], SETTINGS,
     "E:\\enu\\set2\\Disk1\\winnt\\mirabe.exe /e -v x=1", 0),
    ("no settings file beside setup beeps twice", "95", ["-a"], None, None, 2),
]


def make_cd(folder, setup, settings, records):
    os.makedirs(folder)
    shutil.copy(setup, os.path.join(folder, "SETUP.EXE"))
    if settings is not None:
        with open(os.path.join(folder, "MVSETUP.INI"), "w", newline="") as ini:
            ini.write(settings)
    for menu in MENUS:
        os.makedirs(os.path.join(folder, menu))
        stub = os.path.join(folder, menu, "mirabe.exe")
        record = os.path.join(records, menu.replace("/", "_"))
        with open(stub, "w") as script:
            script.write('#!/bin/sh\nprintf "%%s" "$MV_CMDLINE" > "%s"\n' % record)
        os.chmod(stub, 0o755)


def run_case(mvrun, setup, work, case):
    why, windows, words, settings, expected, beeps = case
    records = os.path.join(work, "records")
    os.makedirs(records)
    cd = os.path.join(work, "cd")
    make_cd(cd, setup, settings, records)
    trace_file = os.path.join(work, "trace.jsonl")
    # The menus here are host scripts on the CD, which run only when the run allows them.
    run = subprocess.run([mvrun, "--machine", os.path.join(work, "machine"), "--cdrom", cd, "--allow-host-programs",
                          "--windows", windows, "--trace", trace_file, "--wait", "E:\\SETUP.EXE"] + words,
                         capture_output=True, text=True, timeout=60)
    check(run.returncode == 0, "%s: mvrun status %d: %s" % (why, run.returncode, run.stderr.strip()))
    events = read_trace(trace_file)
    setup_events = [e for e in events if e["prog"] == "SETUP"]
    execs = [e for e in setup_events if e["ev"] == "winexec"]
    beeped = [e for e in setup_events if e["ev"] == "beep"]
    exits = [e for e in setup_events if e["ev"] == "exit"]
    check(len(beeped) == beeps, "%s: %d beeps, expected %d" % (why, len(beeped), beeps))
    check(all(e["type"] == 0x30 for e in beeped), "%s: beeps other than exclamation" % why)
    check([e["code"] for e in exits] == [0], "%s: setup's exit events %s" % (why, exits))
    if expected is None:
        check(not execs, "%s: started %s" % (why, execs))
        check(not os.listdir(records), "%s: a menu ran" % why)
        return
    check(len(execs) == 1, "%s: %d winexec events, expected one" % (why, len(execs)))
    if execs:
        check(execs[0]["cmd"] == expected, "%s: command text %r, expected %r" % (why, execs[0]["cmd"], expected))
        check(execs[0]["result"] >= 32 and execs[0]["show"] == 1, "%s: winexec %s" % (why, execs[0]))
    started = os.listdir(records)
    check(len(started) == 1, "%s: menus that ran: %s" % (why, started))
    if len(started) == 1:
        with open(os.path.join(records, started[0])) as record:
            tail = record.read()
        check(tail == " ".join(words), "%s: the menu got command line %r" % (why, tail))




def main():
    parser = argparse.ArgumentParser()
    for option in ("--mvrun", "--setup"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    for case in CASES:
        with tempfile.TemporaryDirectory(prefix="mv-e2e-setup-") as work:
            run_case(args.mvrun, args.setup, work, case)
    return outcome("%d cases" % len(CASES))


if __name__ == "__main__":
    sys.exit(main())
