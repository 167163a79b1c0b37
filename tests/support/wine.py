"""Running the Windows build of the suite under Wine for the end-to-end tests: an X server and a Wine
prefix of their own, made once for a whole table of cases, the CD as drive E:, the Windows version
set through the prefix's registry, and real input and snapshots through XTest and XGetImage.

Nothing here touches the user's own Wine prefix or display."""
import ctypes
import os
import shutil
import struct
import subprocess
import tempfile
import time
import zlib

# Wine's names for the Windows versions a test asks for (HKCU\Software\Wine, value Version).
WINE_VERSIONS = {"31": "win31", "95": "win95", "98": "win98", "nt4": "nt40"}


def start_xvfb(width, height):
    """An Xvfb of its own on a display number it picks itself; (process, ":N")."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                server.kill()
                raise RuntimeError("Xvfb did not come up")
            number += chunk
    return server, ":" + number.decode().strip()


class WinePrefix:
    """A Wine prefix made for one run of a test: 32-bit, its own X server, no Mono or Gecko prompts
    and no menu entries written into the user's desktop, TEMP at C:\\TEMP as on the machines of
    mvrun, and a persistent wineserver so that the programs of one case do not each start a new
    one."""

    def __init__(self, width=640, height=480):
        self.root = tempfile.mkdtemp(prefix="mv-wine-")
        self.prefix = os.path.join(self.root, "prefix")
        self.xvfb, self.display = start_xvfb(width, height)
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("MV_") and k != "WINEPREFIX"}
        self.env.update({"WINEPREFIX": self.prefix, "WINEARCH": "win32", "WINEDEBUG": "-all",
                         "WINEDLLOVERRIDES": "mscoree,mshtml,winemenubuilder.exe=", "DISPLAY": self.display})
        self._watch()
        try:
            self._make()
        except BaseException:
            self.close()
            raise

    def _watch(self):
        """A watchdog that ends the prefix's programs and the X server when this process ends
        without closing them (killed by a test timeout), so that nothing of the run stays behind."""
        script = ('while kill -0 %d 2>/dev/null; do sleep 2; done; wineserver -k; kill %d; rm -rf "%s"'
                  % (os.getpid(), self.xvfb.pid, self.root))
        subprocess.Popen(["sh", "-c", script], env=self.env, start_new_session=True,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def _make(self):
        os.makedirs(self.prefix)
        subprocess.run(["wineserver", "-p"], env=self.env, check=True, timeout=60)
        subprocess.run(["wineboot", "-i"], env=self.env, check=True, timeout=300,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.makedirs(self.c("TEMP"), exist_ok=True)
        self.import_registry([
            "[HKEY_CURRENT_USER\\Environment]", '"TEMP"="C:\\\\TEMP"', '"TMP"="C:\\\\TEMP"',
            # Wine draws the frames itself: there is no window manager on this display.
            "[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]", '"Managed"="N"', '"Decorated"="N"',
            "[HKEY_LOCAL_MACHINE\\Software\\Wine\\Drives]", '"e:"="cdrom"',
        ])
        # Wine's mount manager reads the drive types when it starts: start its services again.
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=60)
        subprocess.run(["wineserver", "-p"], env=self.env, check=True, timeout=60)

    def c(self, *parts):
        """The host path of a path on drive C:."""
        return os.path.join(self.prefix, "drive_c", *parts)

    def import_registry(self, lines):
        path = os.path.join(self.root, "import.reg")
        with open(path, "w", newline="\r\n") as reg:
            reg.write("REGEDIT4\n\n" + "\n".join(lines) + "\n")
        self.wine(["regedit", "/S", path])

    def wine(self, words, extra_env=None, timeout=60):
        """Runs a program in the prefix until it ends. Its output is not kept: the programs it starts
        would hold a pipe open after it has ended."""
        env = dict(self.env, **(extra_env or {}))
        return subprocess.run(["wine"] + words, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=timeout)

    def set_version(self, version):
        self.import_registry(["[HKEY_CURRENT_USER\\Software\\Wine]", '"Version"="%s"' % WINE_VERSIONS[version]])

    def mount_cdrom(self, folder):
        link = os.path.join(self.prefix, "dosdevices", "e:")
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(os.path.abspath(folder), link)

    def windows_path(self, host_path):
        """The Windows name of a host path: Wine shows the whole Linux tree as drive Z:."""
        return "Z:" + os.path.abspath(host_path).replace("/", "\\")

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60, capture_output=True)
        self.xvfb.terminate()
        self.xvfb.wait(timeout=30)
        shutil.rmtree(self.root, ignore_errors=True)


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """Real input and snapshots on an X display, as mvrun's scripts do on its own."""

    ZPIXMAP = 2

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        for name in ("XTestFakeMotionEvent", "XTestFakeButtonEvent"):
            getattr(self.xtest, name).argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)

    def move(self, x, y):
        self.xtest.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x11.XFlush(self.dpy)
        time.sleep(0.1)

    def click(self, x, y):
        self.move(x, y)
        self.xtest.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.xtest.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.x11.XFlush(self.dpy)

    def snapshot(self, path, left, top, right, bottom):
        """Writes the rectangle of the screen as an RGB PNG; the rows of pixels it holds."""
        rows = self.grab(left, top, right - left, bottom - top)
        write_png(path, right - left, bottom - top, rows)
        return rows

    def pixel(self, x, y):
        """(r, g, b) of one point of the screen."""
        return tuple(self.grab(x, y, 1, 1)[0])

    def grab(self, left, top, width, height):
        """Rows of RGB bytes of a rectangle of the screen (a 24-bit display keeps 32-bit pixels)."""
        root = self.x11.XDefaultRootWindow(self.dpy)
        image = self.x11.XGetImage(self.dpy, root, left, top, width, height, 0xFFFFFFFF, self.ZPIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed")
        img = image.contents
        raw = ctypes.string_at(img.data, img.bytes_per_line * height)
        rows = []
        for y in range(height):
            line = raw[y * img.bytes_per_line:y * img.bytes_per_line + 4 * width]
            rows.append(bytes(b for x in range(width) for b in (line[4 * x + 2], line[4 * x + 1], line[4 * x])))
        self.x11.XFree(img.data)
        self.x11.XFree(image)
        return rows

    def close(self):
        self.x11.XCloseDisplay(self.dpy)


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    data = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as png:
        png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(data, 9)) + chunk(b"IEND", b""))
