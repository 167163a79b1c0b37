#!/usr/bin/env python3
"""The author's preview of the demo CD end to end: mvcheck --preview writes the report, headless
Chromium opens it and takes a screenshot, and the screenshot must show the matrix as the CD makes
it: a menu thumbnail in each of the six cells of English and German (two rows of three Windows
versions) and, below them, the beeps of the three cells of a language the CD does not map. Every
link and picture of the report must lie inside it, the report holds only HTML, CSS and PNG files,
and a menu page shows the loader's result and the refusal the installed product brings. A copy of
the CD with broken and unusual menus, previewed as a disc image, shows each in its cell or page
(see check_broken_cd).

usage: preview_e2e.py --bin DIR --cd DIR
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zlib
from urllib.parse import unquote

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from e2e import check, outcome, read_png  # noqa: E402

# The menu's title band, RGB(0, 0, 128), and the background of a cell where setup beeps (style.css).
NAVY = (0, 0, 128)
BEEP_CELL = (0xF6, 0xD6, 0xD6)
WINDOW = (1100, 1000)
# The least pixels a region needs to count: a thumbnail's title band or a beeping cell has thousands,
# text and borders far fewer.
LEAST_REGION = 1500
INSTALLED_TEXT = ("MV Inkora IK100 Series software is currently installed on this PC. To reinstall the "
                  "software, you must first select uninstall, reboot the PC, and then select install again.")


def chromium_screenshot(page, picture, size, work):
    """Screenshot of a page by headless Chromium with a profile of its own."""
    browser = shutil.which("chromium")
    check(browser is not None, "chromium is not on PATH")
    if browser is None:
        return False
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    command = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--hide-scrollbars", "--user-data-dir=" + profile, "--window-size=%d,%d" % size,
               "--screenshot=" + picture]
    if os.geteuid() == 0:
        command.append("--no-sandbox")   # Chromium refuses to run as root with its sandbox
    done = subprocess.run(command + ["file://" + page], capture_output=True, text=True, timeout=120)
    check(done.returncode == 0 and os.path.exists(picture),
          "chromium could not take %s: %s" % (picture, done.stderr.strip()[-500:]))
    return os.path.exists(picture)


def regions(rows, colour, tolerance=6):
    """Bounding boxes (left, top, right, bottom) of the connected regions of a colour, big ones only."""
    height, width = len(rows), len(rows[0])
    near = [[all(abs(p[i] - colour[i]) <= tolerance for i in range(3)) for p in row] for row in rows]
    seen = [[False] * width for _ in range(height)]
    boxes = []
    for y in range(height):
        for x in range(width):
            if not near[y][x] or seen[y][x]:
                continue
            stack, count, box = [(x, y)], 0, [x, y, x, y]
            seen[y][x] = True
            while stack:
                cx, cy = stack.pop()
                count += 1
                box = [min(box[0], cx), min(box[1], cy), max(box[2], cx), max(box[3], cy)]
                for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                    if 0 <= nx < width and 0 <= ny < height and near[ny][nx] and not seen[ny][nx]:
                        seen[ny][nx] = True
                        stack.append((nx, ny))
            if count >= LEAST_REGION:
                boxes.append(box)
    return boxes


def grid_rows(boxes):
    """The boxes grouped into rows by their top edge, each row sorted left to right."""
    out = []
    for box in sorted(boxes, key=lambda b: (b[1], b[0])):
        if out and abs(out[-1][0][1] - box[1]) < 20:
            out[-1].append(box)
        else:
            out.append([box])
    return [sorted(row) for row in out]


def check_matrix(index, work):
    picture = os.path.join(work, "index.png")
    if not chromium_screenshot(index, picture, WINDOW, work):
        return
    _, _, rows = read_png(picture)
    thumbnails = grid_rows(regions(rows, NAVY))
    beeps = grid_rows(regions(rows, BEEP_CELL))
    check([len(r) for r in thumbnails] == [3, 3], "thumbnails per matrix row: %s" % [len(r) for r in thumbnails])
    check([len(r) for r in beeps] == [3], "beeping cells per matrix row: %s" % [len(r) for r in beeps])
    if len(thumbnails) == 2 and len(beeps) == 1:
        check(beeps[0][0][1] > thumbnails[1][0][3], "the beeps are not in the row below the menus")
        for column in range(3):
            lefts = [thumbnails[0][column][0], thumbnails[1][column][0], beeps[0][column][0]]
            check(max(lefts) - min(lefts) < 30, "column %d is not one column: left edges %s" % (column, lefts))


def report_files(out):
    for folder, _, names in os.walk(out):
        for name in names:
            yield os.path.join(folder, name)


def check_links(out, build):
    """Every href and src is a relative name of a file inside the report; only static files; no host
    path (of the report, of the build whose programs ran, or of a temporary folder)."""
    real_out = os.path.realpath(out)
    for path in report_files(out):
        name = os.path.relpath(path, out)
        check(name == ".mvpreview" or name.rsplit(".", 1)[-1] in ("html", "css", "png"),
              "the report holds %s" % name)
        if not path.endswith(".html"):
            continue
        with open(path, encoding="cp1252") as page:
            text = page.read()
        check("<script" not in text.lower(), "%s holds a script" % name)
        check("/tmp/" not in text and os.path.realpath(out) not in text and build not in text,
              "%s names a host path" % name)
        for link in re.findall(r'(?:href|src)="([^"]*)"', text):
            check(not re.match(r"^[a-z]+:|^/", link), "%s links outside the report: %s" % (name, link))
            target = os.path.realpath(os.path.join(os.path.dirname(path), unquote(link)))
            check(target.startswith(real_out + os.sep) and os.path.isfile(target),
                  "%s: link %s leads nowhere in the report" % (name, link))


def menu_link(index, directory):
    """The page a matrix cell links for the menu in a directory; group(1) is its name."""
    return re.search(r'<td[^>]*><a href="(menu\d+\.html)">(?:(?!</td>).)*?<code>' + re.escape(directory + "\\mirabe.exe"),
                     index)


def check_menu_page(out, cd, work):
    """The page of the English Windows 95 menu: what the loader put into TEMP, the refusal of a
    second install, and that the browser shows the menu's snapshot on it."""
    with open(os.path.join(out, "index.html"), encoding="cp1252") as page:
        index = page.read()
    found = menu_link(index, "E:\\enu\\set1\\Disk1\\win95")
    check(found is not None, "no cell links the menu E:\\enu\\set1\\Disk1\\win95")
    if not found:
        return
    path = os.path.join(out, found.group(1))
    with open(path, encoding="cp1252") as page:
        text = page.read()
    # The installer the loader expands: the CD's packed one (a zlib stream), of whichever host's build.
    with open(os.path.join(cd, "enu", "set1", "Disk1", "INSTALL.EXZ"), "rb") as packed:
        size = len(zlib.decompress(packed.read()))
    check("<code>INSTALL.EXE</code></td><td>%d</td>" % size in text,
          "the loader's INSTALL.EXE of %d bytes is not on the menu page" % size)
    check(INSTALLED_TEXT in text, "the refusal of a second install is not on the menu page")
    check("C:\\TEMP\\INSTALL.EXE: recorded, not carried out" in text, "the installer's start was not recorded")
    picture = os.path.join(work, "menu.png")
    if chromium_screenshot(path, picture, (1300, 900), work):
        _, _, rows = read_png(picture)
        bands = regions(rows, NAVY)
        check(any(b[2] - b[0] > 500 for b in bands), "the menu page shows no menu snapshot: %s" % bands)


def add_alt_shell(menu_ini, command):
    with open(menu_ini, newline="") as f:
        text = f.read()
    text = re.sub(r"\[Splash\]\r?\n", "[Splash]\r\nImage_Has_Alt_Shell=yes\r\n", text, count=1)
    with open(menu_ini, "w", newline="") as f:
        f.write(text + "\r\n[AltShell]\r\nExec=" + command + "\r\n")


def check_broken_cd(args, work):
    """A copy of the CD with four menus changed: the German NT menu without its settings ends at
    once (a fault), the English Windows 95 menu starts its alternative shell instead of opening (no
    fault), the German Windows 95 one names a missing alternative shell and says so before it
    opens, and the English Windows 3.1 one has a product name that is markup. The copy is previewed
    as the ISO image mvdisc makes of it."""
    cd = os.path.join(work, "broken-cd")
    shutil.copytree(args.cd, cd, symlinks=True)
    os.remove(os.path.join(cd, "deu", "set2", "Disk1", "winnt", "MIRABE.INI"))
    add_alt_shell(os.path.join(cd, "enu", "set1", "Disk1", "win95", "MIRABE.INI"), "$4$\\UNINST.EXE")
    add_alt_shell(os.path.join(cd, "deu", "set1", "Disk1", "win95", "MIRABE.INI"), "$4$\\MISSING.EXE")
    # A product name that is markup: the pages must show it as text.
    win31 = os.path.join(cd, "enu", "set1", "Disk1", "win31", "MIRABE.INI")
    with open(win31, newline="") as f:
        text = f.read()
    with open(win31, "w", newline="") as f:
        f.write(re.sub(r"(?m)^Product=IK100", "Product=<script>IK", text))
    # The changed CD is previewed as a disc image, as mvdisc writes it.
    image = os.path.join(work, "broken.iso")
    made = subprocess.run([os.path.join(args.bin, "mvdisc"), cd, image], capture_output=True, text=True, timeout=120)
    check(made.returncode == 0, "mvdisc of the changed CD: %s" % made.stderr.strip())
    shutil.rmtree(cd)
    out = os.path.join(work, "broken-report")
    done = subprocess.run([os.path.join(args.bin, "mvcheck"), "--preview", out, image],
                          capture_output=True, text=True, timeout=240)
    check(done.returncode == 1, "preview of a broken CD: status %d" % done.returncode)
    check(", 2 faults; checks: 2 errors," in done.stdout, "broken CD summary: %s" % done.stdout)
    with open(os.path.join(out, "index.html"), encoding="cp1252") as page:
        index = page.read()
    cells = re.findall(r'<td class="fault">(.*?)</td>', index)
    check(len(cells) == 1 and "deu\\set2\\Disk1\\winnt" in cells[0] and "without showing the menu" in cells[0],
          "fault cells of the broken CD: %s" % cells)
    check("no window: the menu starts <code>E:\\enu\\set1\\Disk1\\UNINST.EXE</code>" in index,
          "the alternative shell started instead of the English Windows 95 menu is not in its cell")
    found = menu_link(index, "E:\\enu\\set1\\Disk1\\win31")
    if found:
        with open(os.path.join(out, found.group(1)), encoding="cp1252") as page:
            text = page.read()
        check("<script" not in text and "&lt;script&gt;IK Series software is currently not installed" in text,
              "the product name <script>IK is not shown as text on its menu page")
    found = menu_link(index, "E:\\deu\\set1\\Disk1\\win95")
    if found:
        with open(os.path.join(out, found.group(1)), encoding="cp1252") as page:
            shown = re.findall(r'Before its window, the menu shows \([a-z ]+\):<br><a href="([^"]+)"', page.read())
        check(len(shown) == 2 and all(os.path.isfile(os.path.join(out, src)) for src in shown),
              "message 13 before the German Windows 95 menu, once per install state: %s" % shown)
    else:
        check(False, "no cell links the menu E:\\deu\\set1\\Disk1\\win95")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--cd", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="mv-e2e-preview-") as work:
        out = os.path.join(work, "report")
        done = subprocess.run([os.path.join(args.bin, "mvcheck"), "--preview", out, args.cd],
                              capture_output=True, text=True, timeout=240)
        check(done.returncode == 0, "mvcheck --preview status %d: %s" % (done.returncode, done.stderr[-2000:]))
        check("preview setup cases 9/9" in done.stderr and "preview menus 12/12" in done.stderr,
              "no progress on stderr: %s" % done.stderr[-500:])
        check(re.search(r"^preview: 9 cases, 6 menus, 3 cases beep, 0 faults;", done.stdout, re.M) is not None,
              "summary line: %s" % done.stdout)
        index = os.path.join(out, "index.html")
        if os.path.exists(index):
            check_matrix(index, work)
            check_links(out, os.path.dirname(os.path.realpath(args.bin)))
            check_menu_page(out, args.cd, work)
        else:
            check(False, "no index.html")
        check_broken_cd(args, work)
    return outcome("preview end to end")


if __name__ == "__main__":
    sys.exit(main())
