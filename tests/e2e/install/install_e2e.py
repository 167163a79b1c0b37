#!/usr/bin/env python3
"""The build as a user gets it: `cmake --install` into a scratch prefix, and the Debian package that
CPack makes, unpacked with dpkg -x (never installed into the machine). From both, every tool
answers --version with "TOOL (MV Inkora CD suite) VERSION" and --help with its Usage line, has its
man page, and mvdisc turns a folder into an image that mvcheck of the same prefix reads.

usage: install_e2e.py --build DIR --version VERSION
"""
import argparse
import glob
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from e2e import check, outcome, write  # noqa: E402

TOOLS = ("mvrun", "mvreg", "mvpack", "mvcheck", "mvdisc")
PROGRAMS = ("setup", "mirabe", "kodalo")


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=300, **kwargs)


def judge_prefix(prefix, version, where):
    for tool in TOOLS:
        binary = os.path.join(prefix, "bin", tool)
        shown = run([binary, "--version"])
        check(shown.returncode == 0 and shown.stdout == "%s (MV Inkora CD suite) %s\n" % (tool, version),
              "%s: %s --version: %d %r" % (where, tool, shown.returncode, shown.stdout))
        helped = run([binary, "--help"])
        check(helped.returncode == 0 and helped.stdout.startswith("Usage: " + tool + " ") and not helped.stderr,
              "%s: %s --help: %d %r" % (where, tool, helped.returncode, helped.stdout[:80]))
        page = os.path.join(prefix, "share", "man", "man1", tool + ".1")
        check(os.path.exists(page) and ".TH %s " % tool.upper() in open(page).read(), "%s: no man page of %s" % (where, tool))
    for program in PROGRAMS:
        check(os.access(os.path.join(prefix, "lib", "mvsuite", program), os.X_OK), "%s: no program %s" % (where, program))
    check(os.access(os.path.join(prefix, "share", "mvsuite", "autorun"), os.X_OK), "%s: no autorun script" % where)
    # The installed tools work together: an image made by mvdisc reads back through mvcheck.
    with tempfile.TemporaryDirectory(prefix="mv-e2e-install-cd-") as work:
        write(os.path.join(work, "cd", "SETUP.EXE"), "#!/bin/sh\n")
        image = os.path.join(work, "cd.iso")
        made = run([os.path.join(prefix, "bin", "mvdisc"), os.path.join(work, "cd"), image])
        check(made.returncode == 0, "%s: mvdisc: %s" % (where, made.stderr.strip()))
        checked = run([os.path.join(prefix, "bin", "mvcheck"), image])
        check("mvsetup.ini: error: missing" in checked.stdout, "%s: mvcheck of the image: %s" % (where, checked.stdout))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="mv-e2e-install-") as work:
        prefix = os.path.join(work, "prefix")
        installed = run(["cmake", "--install", args.build, "--prefix", prefix])
        check(installed.returncode == 0, "cmake --install: %s" % installed.stderr.strip())
        judge_prefix(prefix, args.version, "installed prefix")

        packed = run(["cpack", "-G", "DEB", "--config", os.path.join(args.build, "CPackConfig.cmake"),
                      "-B", os.path.join(work, "package")])
        debs = glob.glob(os.path.join(work, "package", "*.deb"))
        check(packed.returncode == 0 and len(debs) == 1, "cpack: %s %s" % (packed.stdout[-300:], packed.stderr[-300:]))
        if debs:
            info = run(["dpkg-deb", "--field", debs[0], "Package", "Version", "Depends"]).stdout
            check("Package: mvsuite" in info and "Version: " + args.version in info and "xorriso" in info
                  and "libiso9660" in info, "the package's fields: %s" % info)
            root = os.path.join(work, "root")
            unpacked = run(["dpkg", "-x", debs[0], root])
            check(unpacked.returncode == 0, "dpkg -x: %s" % unpacked.stderr.strip())
            judge_prefix(os.path.join(root, "usr"), args.version, "package")
    return outcome("install end to end")


if __name__ == "__main__":
    sys.exit(main())
