#!/usr/bin/env python3
"""Start-up of the Windows programs under Wine against our platform, on the same machine and the same
X server: how long setup takes from start to the end of the menu it starts (setup -h: the menu reads
its settings and the registry and ends without a window), and how long the menu takes from start
until its window is painted on the screen. Prints the median of each and the ratio Wine / ours;
the target is a ratio of at most 1.5.

usage: wine_startup.py [--build DIR] [--runs N]      (DIR: the build folder, default build/)
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "support"))
from wine import Screen, WinePrefix  # noqa: E402

MENU = "E:\\enu\\set1\\Disk1\\win95\\MIRABE.EXE"
# The menu is centred on the 640 x 480 screen; its window lies at (15, 63).
MENU_CORNER = (15, 63)
# Two points of the painted window, from its corner: the yellow of the logo and the light end of the
# body's gradient. Both are there only once the back buffer has been copied to the screen.
LOGO = (18, 25)
GRADIENT_END = (560, 340)
CLOSE_BUTTON = (573, 35)
TARGET_RATIO = 1.5


def painted(screen):
    def pixel(offset):
        x, y = MENU_CORNER[0] + offset[0], MENU_CORNER[1] + offset[1]
        return screen.pixel(x, y)
    r, g, b = pixel(LOGO)
    r2, g2, b2 = pixel(GRADIENT_END)
    return r > 180 and g > 140 and b < 110 and g2 > 150 and b2 > 150


def time_menu(start, screen):
    """Seconds from starting the menu until it is painted; the menu is then closed with its button."""
    began = time.perf_counter()
    process = start()
    while not painted(screen):
        if time.perf_counter() - began > 30:
            raise RuntimeError("the menu was not painted within 30 s")
        time.sleep(0.002)
    elapsed = time.perf_counter() - began
    screen.click(MENU_CORNER[0] + CLOSE_BUTTON[0], MENU_CORNER[1] + CLOSE_BUTTON[1])
    process.wait(timeout=30)
    screen.move(0, 0)
    time.sleep(0.3)
    return elapsed


def time_run(run):
    began = time.perf_counter()
    run()
    return time.perf_counter() - began


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    bin_dir = os.path.join(args.build, "bin")
    windows_bin = os.path.join(args.build, "windows", "bin")
    assemble = os.path.join(root, "examples", "demo-cd", "assemble.sh")
    with tempfile.TemporaryDirectory(prefix="mv-bench-wine-") as work:
        linux_cd, windows_cd = os.path.join(work, "linux-cd"), os.path.join(work, "windows-cd")
        subprocess.run(["bash", assemble, bin_dir, linux_cd], check=True)
        subprocess.run(["bash", assemble, "--windows", windows_bin, bin_dir, windows_cd], check=True)
        wine = WinePrefix()
        try:
            wine.mount_cdrom(windows_cd)
            wine.set_version("95")
            keeper = subprocess.Popen(["wine", "start", "/min", "/wait", "notepad"], env=wine.env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            screen = Screen(wine.display)
            screen.move(0, 0)
            machine = os.path.join(work, "machine")
            mvrun = [os.path.join(bin_dir, "mvrun"), "--machine", machine, "--cdrom", linux_cd, "--windows", "95"]
            quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
            ours_env = dict(os.environ, DISPLAY=wine.display)
            hosts = {
                "ours": (lambda: subprocess.run(mvrun + ["--display", "memory", "--wait", "E:\\SETUP.EXE", "-h"],
                                                check=True, **quiet),
                         lambda: subprocess.Popen(mvrun + ["--display", "x11", "--wait", MENU], env=ours_env,
                                                  **quiet)),
                "wine": (lambda: wine.wine(["E:\\SETUP.EXE", "-h"]),
                         lambda: subprocess.Popen(["wine", MENU], env=wine.env, **quiet)),
            }
            results = {}
            for name, (setup, menu) in hosts.items():
                setup()   # the first run fills the caches of both hosts
                results[name] = (statistics.median(time_run(setup) for _ in range(args.runs)),
                                 statistics.median(time_menu(menu, screen) for _ in range(args.runs)))
            # What Wine itself takes to start and end a process that does nothing, for reading the
            # first line: setup -h is two processes.
            empty = statistics.median(time_run(lambda: wine.wine(["cmd", "/c", "exit"])) for _ in range(args.runs))
            screen.close()
            keeper.kill()
        finally:
            wine.close()
    print("%-36s %10s %10s %8s" % ("median of %d runs" % args.runs, "ours", "wine", "ratio"))
    ok = True
    for index, what in enumerate(("setup -h, to the end of the menu", "menu start until painted")):
        ours, under_wine = results["ours"][index], results["wine"][index]
        ratio = under_wine / ours
        ok = ok and ratio <= TARGET_RATIO
        print("%-36s %8.1f ms %8.1f ms %8.2f" % (what, ours * 1000, under_wine * 1000, ratio))
    print("%-36s %11s %8.1f ms" % ("an empty Wine process (cmd /c exit)", "", empty * 1000))
    print("target: wine within %.1fx of ours: %s" % (TARGET_RATIO, "met" if ok else "NOT met"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
