#!/usr/bin/env python3
"""mvdisc on small CD folders, judged by Debian's isoinfo and by running what it wrote: a folder
with names that Windows 3.1 cannot read in a disk set it is given is refused with exactly those
names and no image; otherwise the image has the label, ISO level 1 names, Joliet, the files' dates,
AUTORUN.INF (the folder's own when it has one) and the autorun script, which starts SETUP.EXE
through mvrun or says what to install. A damaged image is one line from mvrun and from mvcheck.

usage: mvdisc_e2e.py --bin DIR
"""
import argparse
import os
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from e2e import check, outcome, write  # noqa: E402

OLD_DATE = 981173106   # 2001-02-03 04:05:06 UTC
SETTINGS = ("[Setup]\r\nlocation=cdrom\r\n[OperatingSystem_Map]\r\n31=win31\r\n95=win95\r\nnt4=winnt\r\n"
            "[Diskset_To_OS]\r\nset1=win31,win95\r\nset2=winnt\r\n[Disksets]\r\nCount=2\r\n1=set1\r\n2=set2\r\n"
            "[Languages]\r\nCount=1\r\n1=enu\r\ndefault=enu\r\n")


def cd_folder(root):
    write(os.path.join(root, "SETUP.EXE"), "#!/bin/sh\n")
    write(os.path.join(root, "MVSETUP.INI"), SETTINGS)
    write(os.path.join(root, "README.TXT"), "read me\r\n", date=OLD_DATE)
    write(os.path.join(root, "enu", "set1", "Disk1", "win31", "MIRABE.EXE"), "#!/bin/sh\n")
    # Disk set 2 serves Windows NT only, which reads Joliet: long names are fine there.
    write(os.path.join(root, "enu", "set2", "Disk1", "Bonus Software Guide.txt"), "bonus")


def mvdisc(bin_dir, *args):
    return subprocess.run([os.path.join(bin_dir, "mvdisc")] + list(args), capture_output=True, text=True, timeout=60)


def isoinfo(*args):
    return subprocess.run(["isoinfo"] + list(args), capture_output=True, text=True, timeout=30).stdout


def extracted(image, name):
    """A file of the image, byte for byte."""
    return subprocess.run(["isoinfo", "-i", image, "-x", name], capture_output=True, timeout=30).stdout


def refusal(bin_dir, work):
    root = os.path.join(work, "refused")
    cd_folder(root)
    write(os.path.join(root, "enu", "set1", "Disk1", "Read Me First.txt"), "r")
    write(os.path.join(root, "enu", "set1", "Disk1", "win31", "pictures-2"), "p")
    write(os.path.join(root, "Manual.html"), "m")
    image = os.path.join(work, "refused.iso")
    done = mvdisc(bin_dir, root, image)
    listed = sorted(line.strip() for line in done.stderr.splitlines()[1:])
    check(done.returncode == 1, "refusal: status %d" % done.returncode)
    check(listed == ["Manual.html", "enu/set1/Disk1/Read Me First.txt", "enu/set1/Disk1/win31/pictures-2"],
          "refusal: listed %s" % listed)
    check("3 names that Windows 3.1 cannot read" in done.stderr, "refusal: %s" % done.stderr.strip())
    check(not [name for name in os.listdir(work) if name.startswith("refused.iso")], "refusal: an image was written")


def image_contents(bin_dir, work):
    root = os.path.join(work, "Printer CD")
    cd_folder(root)
    image = os.path.join(work, "printer.iso")
    done = mvdisc(bin_dir, root, image)
    check(done.returncode == 0, "image: status %d: %s" % (done.returncode, done.stderr.strip()))
    check(done.stdout == "" and done.stderr == "", "image: mvdisc said %r %r" % (done.stdout, done.stderr))
    info = isoinfo("-d", "-i", image)
    check("Volume id: PRINTER_CD" in info, "image: label from the folder's name: %s" % info)
    check("Joliet" in info, "image: no Joliet")
    primary = isoinfo("-l", "-i", image)
    check("README.TXT;1" in primary and "AUTORUN.INF;1" in primary, "image: root names %s" % primary)
    check(any("Feb  3 2001" in line and "README.TXT" in line for line in primary.splitlines()),
          "image: README.TXT lost its date")
    joliet = isoinfo("-J", "-l", "-i", image)
    check("Bonus Software Guide.txt" in joliet, "image: the Joliet name is missing")
    inf = extracted(image, "/AUTORUN.INF;1")
    check(inf == b"[autorun]\r\nopen=SETUP.EXE\r\nicon=SETUP.EXE,0\r\n", "image: AUTORUN.INF %r" % inf)
    rock = isoinfo("-R", "-l", "-i", image)
    check(any(line.startswith("-r-xr-xr-x") and line.endswith(" autorun ") for line in rock.splitlines()),
          "image: the autorun script is not executable on Linux:\n%s" % rock)

    # The folder's own AUTORUN.INF goes on the disc as it is, and a label can be given.
    write(os.path.join(root, "autorun.inf"), "[autorun]\r\nopen=SETUP.EXE /auto\r\n")
    done = mvdisc(bin_dir, "--label", "IK100_2001", root, image)
    check(done.returncode == 0, "own AUTORUN.INF: status %d: %s" % (done.returncode, done.stderr.strip()))
    check("Volume id: IK100_2001" in isoinfo("-d", "-i", image), "own label not used")
    check(extracted(image, "/AUTORUN.INF;1") == b"[autorun]\r\nopen=SETUP.EXE /auto\r\n",
          "own AUTORUN.INF replaced")
    for args, why in ((["--label", "bad label", root, image], "a label with a blank"),
                      ([root], "no IMAGE"),
                      ([root, os.path.join(root, "in.iso")], "an image inside its folder")):
        done = mvdisc(bin_dir, *args)
        check(done.returncode == 2 and done.stderr.count("\n") == 1, "%s: status %d: %s" % (why, done.returncode, done.stderr))


def autorun_script(bin_dir, work):
    """The script as the desktop runs it from a mounted disc: with mvrun on PATH, and without."""
    disc = os.path.join(work, "mounted")
    os.makedirs(disc)
    subprocess.run(["isoinfo", "-R", "-i", os.path.join(work, "printer.iso"), "-x", "/autorun"],
                   stdout=open(os.path.join(disc, "autorun"), "wb"), check=True, timeout=30)
    os.chmod(os.path.join(disc, "autorun"), 0o555)
    fake = os.path.join(work, "fakebin")
    write(os.path.join(fake, "mvrun"), '#!/bin/sh\nprintf "%s\\n" "$@" > "$MVRUN_ARGS"\n')
    os.chmod(os.path.join(fake, "mvrun"), stat.S_IRWXU)
    args_file = os.path.join(work, "mvrun-args")
    env = {"PATH": fake + ":/usr/bin:/bin", "MVRUN_ARGS": args_file}
    done = subprocess.run([os.path.join(disc, "autorun")], env=env, capture_output=True, text=True, timeout=30)
    with open(args_file) as f:
        given = f.read().splitlines()
    check(done.returncode == 0 and given == ["--cdrom", disc, "E:\\SETUP.EXE"], "autorun with mvrun: %s" % given)
    empty = os.path.join(work, "emptybin")
    os.makedirs(empty)
    for tool in ("sh", "dirname"):
        os.symlink(subprocess.run(["sh", "-c", "command -v " + tool], capture_output=True, text=True).stdout.strip(),
                   os.path.join(empty, tool))
    done = subprocess.run([os.path.join(disc, "autorun")], env={"PATH": empty}, capture_output=True, text=True,
                          timeout=30)
    check(done.returncode == 1 and "mvsuite" in done.stderr, "autorun without mvrun: %d %s" % (done.returncode, done.stderr))


def damaged(bin_dir, work):
    with open(os.path.join(work, "printer.iso"), "rb") as f:
        whole = f.read()
    cut = os.path.join(work, "cut.iso")
    with open(cut, "wb") as f:
        f.write(whole[:len(whole) // 2])
    machine = os.path.join(work, "machine")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "MV_MACHINE")}
    # The image's SETUP.EXE is a host script, which runs from a CD only when the run allows it.
    mvrun = [os.path.join(bin_dir, "mvrun"), "--machine", machine, "--display", "memory", "--allow-host-programs",
             "--wait"]
    # The machine is made by a first run; then its own [Drives] names the image, as --cdrom does.
    run = subprocess.run(mvrun + ["--cdrom", os.path.join(work, "printer.iso"), "E:\\SETUP.EXE"],
                         capture_output=True, text=True, timeout=60, env=env)
    check(run.returncode == 0, "a whole image: mvrun status %d: %s" % (run.returncode, run.stderr))
    with open(os.path.join(machine, "machine.ini"), "a") as ini:
        ini.write("\n[Drives]\nF=cdrom:%s\n" % cut)
    for command in (mvrun + ["--cdrom", cut, "E:\\SETUP.EXE"], mvrun + ["C:\\WINDOWS\\WIN.INI"],
                    [os.path.join(bin_dir, "mvcheck"), cut]):
        done = subprocess.run(command, capture_output=True, text=True, timeout=60, env=env)
        name = " ".join(os.path.basename(word) for word in command[:1] + command[-1:])
        check(done.returncode == 2, "%s on a damaged image: status %d" % (name, done.returncode))
        check(done.stderr.count("\n") == 1 and "damaged image: cut short" in done.stderr and cut in done.stderr,
              "%s on a damaged image said %r" % (name, done.stderr))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="mv-e2e-mvdisc-") as work:
        refusal(args.bin, work)
        image_contents(args.bin, work)
        autorun_script(args.bin, work)
        damaged(args.bin, work)
    return outcome("mvdisc end to end")


if __name__ == "__main__":
    sys.exit(main())
