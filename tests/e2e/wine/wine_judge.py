#!/usr/bin/env python3
"""Wine as the second judge: the demo CD run step by step on our platform (through mvrun) and, built
for Windows, under Wine, in lockstep. Every step must leave the same trace events on both hosts
(commands started, beeps, dialogs and their texts, message boxes, exit codes, the menu window) and
the same state behind: the registry values and string variables written and the files expanded into
TEMP. The steps: setup's choice for each Windows version and language, the menu's switch actions and
refusals, one scripted click on the menu (the loader expands the installer into TEMP and starts
it), the loader on its own, and under Wine the second start of a running menu and a probe of the
layer's services that the CD does not show (LayerProbe.cpp). First of all, every Windows program
must name itself in its version resource as the suite's module it is.

The differences between the hosts that are not faults are listed in docs/windows-and-wine.md; this
script leaves out exactly those (see comparable()).

usage: wine_judge.py --bin DIR --windows-bin DIR --examples DIR [--shots DIR]
"""
import argparse
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from e2e import check, outcome, read_trace, write  # noqa: E402
from wine import Screen, WinePrefix  # noqa: E402

DISK1 = "E:\\enu\\set1\\Disk1"
MORVANE = "HKEY_CLASSES_ROOT\\SOFTWARE\\Morvane"
INSTALL_STATE = "SOFTWARE\\Morvane\\Printers\\IK\\IK100\\Install\\InstallState"
# Where the middles of the Install button's icon and of the closing button lie in the menu window,
# from its top-left corner.
INSTALL_ICON = (225, 107)
CLOSE_ICON = (573, 35)
# mvrun's versions for the Windows versions of the table (Windows 98 reports 3.95, as 95 does).
MVRUN_VERSIONS = {"31": "31", "95": "95", "98": "3.95", "nt4": "nt4"}

# (why, Windows version, WIN.INI language, program, command-line words)
STEPS = [("setup on Windows %s, language %s" % (version, language), version, language, "E:\\SETUP.EXE", ["-h"])
         for version in ("31", "95", "98", "nt4") for language in ("enu", "deu")] + [
    ("setup with a language the CD does not list", "95", "fra", "E:\\SETUP.EXE", ["-h"]),
    ("bonus software refused before installing", "95", "enu", "E:\\SETUP.EXE", ["-b"]),
    ("a click on Install in the menu", "95", "enu", "E:\\SETUP.EXE", "click"),
    ("install refused once installed", "95", "enu", "E:\\SETUP.EXE", ["-i"]),
    ("registration opens its document, with a string variable", "95", "enu", "E:\\SETUP.EXE",
     ["-e", "-v", "who=judge"]),
    ("uninstall", "nt4", "enu", "E:\\SETUP.EXE", ["-x"]),
    ("the loader with a section its manifest lacks", "95", "enu", DISK1 + "\\KODALO.EXE", ["-h", "nosuch"]),
]


def comparable(events):
    """The events of a run as both hosts must give them, by program. Left out, as the hosts differ
    there by design: the time and process id of each line; the window lines of dialogs and message
    boxes (their own lines say what they showed, and Wine is not asked to show a message box that
    is answered at once); the exact success value of WinExec and ShellExecute (any value above 32);
    the start of the associated program that our ShellExecute makes through WinExec, and the letter
    case of the document name it hands that program (upper case, as Windows 3.1 did)."""
    by_program = {}
    for i, e in enumerate(events):
        if e["ev"] == "window" and e["class"] == "#32770":
            continue
        following = next((later for later in events[i + 1:] if later["pid"] == e["pid"]), None)
        if e["ev"] == "winexec" and following and following["ev"] == "shellexecute":
            continue
        if e["prog"] == "MVVIEW" and e["ev"] == "messagebox":
            e = dict(e, caption=e["caption"].upper())
        fields = {k: v for k, v in e.items() if k not in ("t", "pid", "prog", "ev")}
        if e["ev"] == "winexec" and fields["result"] >= 32:
            fields["result"] = "started"
        if e["ev"] == "shellexecute" and fields["result"] > 32:
            fields["result"] = "started"
        by_program.setdefault(e["prog"], []).append((e["ev"], fields))
    return by_program


def registry_values(text):
    """{key: value} of the default values in a registry export (REGEDIT4 or 5)."""
    values, key = {}, None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            key = line[1:-1].lower()
        elif line.startswith("@=") and key:
            values[key] = line[2:].strip('"').replace("\\\\", "\\")
    return values


def string_variables(path):
    """The [strings] section of a string-variable file, or None when there is none."""
    if not os.path.exists(path):
        return None
    with open(path, encoding="latin-1") as mvi:
        return dict(re.findall(r"(?m)^([^=\[\r\n;]+)=(.*?)\r?$", mvi.read()))


class LinuxHost:
    """The demo CD on our platform: the demo machine, runs through mvrun."""

    name = "linux"

    def __init__(self, args, work):
        self.bin = args.bin
        self.work = work
        self.cd = os.path.join(work, "linux-cd")
        self.machine = os.path.join(work, "linux-machine")
        self.installer = os.path.join(self.bin, "demoinstall")
        subprocess.run(["bash", os.path.join(args.examples, "demo-cd", "assemble.sh"), self.bin, self.cd],
                       check=True, timeout=60)
        subprocess.run(["bash", os.path.join(args.examples, "demo-cd", "machine.sh"), self.machine, self.bin],
                       check=True, timeout=60)

    def set_language(self, code):
        win_ini = os.path.join(self.machine, "drives", "c", "WINDOWS", "WIN.INI")
        with open(win_ini, newline="") as f:
            text = f.read()
        write(win_ini, re.sub(r"(?im)^sLanguage=.*$", "sLanguage=" + code + "\r", text))

    def run(self, version, program, words, shot):
        trace = os.path.join(self.work, "linux.jsonl")
        if os.path.exists(trace):
            os.remove(trace)
        if words == "click":
            script = os.path.join(self.work, "click.script")
            # The menu is centred on the 640 x 480 screen: its corner lies at (15, 63).
            write(script, "wait-window SplashDialog 10000\nsleep 500\nsnapshot %s SplashDialog\nclick %d %d\n"
                  % (shot, 15 + INSTALL_ICON[0], 63 + INSTALL_ICON[1]))
            display, words = ["--script", script], []
        else:
            display = ["--display", "memory"]
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "MV_MACHINE")}
        done = subprocess.run([os.path.join(self.bin, "mvrun"), "--machine", self.machine, "--cdrom", self.cd,
                               "--windows", MVRUN_VERSIONS[version]] + display +
                              ["--dialogs", "auto", "--trace", trace, "--wait", program] + words,
                              capture_output=True, text=True, timeout=120, env=env)
        # The loader's -1 comes back as 255; the exit lines say which program ended how.
        check(done.returncode in (0, 255), "linux: %s: mvrun status %d: %s"
              % (program, done.returncode, done.stderr.strip()))
        return read_trace(trace)

    def registry(self):
        done = subprocess.run([os.path.join(self.bin, "mvreg"), "--machine", self.machine, "export"],
                              capture_output=True, text=True, timeout=30)
        return {k: v for k, v in registry_values(done.stdout).items() if k.startswith(MORVANE.lower())}

    def temp(self, *name):
        return os.path.join(self.machine, "drives", "c", "TEMP", *name)


class WineHost:
    """The demo CD of the Windows build under Wine, in one prefix for the whole table."""

    name = "wine"

    def __init__(self, args, work):
        self.work = work
        self.cd = os.path.join(work, "windows-cd")
        self.installer = os.path.join(args.windows_bin, "INSTALL.EXE")
        subprocess.run(["bash", os.path.join(args.examples, "demo-cd", "assemble.sh"), "--windows",
                        args.windows_bin, args.bin, self.cd], check=True, timeout=60)
        self.wine = WinePrefix()
        self.keeper = self.screen = None
        try:
            self._prepare(args)
        except BaseException:
            self.close()
            raise

    def _prepare(self, args):
        self.wine.mount_cdrom(self.cd)
        # The demo viewer opens .txt documents, as on the demo machine.
        shutil.copy(os.path.join(args.windows_bin, "MVVIEW.EXE"), self.wine.c("windows", "MVVIEW.EXE"))
        self.wine.import_registry(["[HKEY_CLASSES_ROOT\\.txt]", '@="txtfile"',
                                   "[HKEY_CLASSES_ROOT\\txtfile\\shell\\open\\command]",
                                   '@="C:\\\\windows\\\\MVVIEW.EXE %1"'])
        # Wine's desktop process ends a moment after the last window and is slow to come back: a
        # minimised program that stays for the whole table keeps it.
        self.keeper = subprocess.Popen(["wine", "start", "/min", "/wait", "notepad"], env=self.wine.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.screen = Screen(self.wine.display)

    def set_language(self, code):
        # Wine, as Windows NT, keeps WIN.INI's [intl] in the registry.
        self.wine.import_registry(["[HKEY_CURRENT_USER\\Control Panel\\International]", '"sLanguage"="%s"' % code])

    def run(self, version, program, words, shot):
        trace = os.path.join(self.work, "wine.jsonl")
        if os.path.exists(trace):
            os.remove(trace)
        self.wine.set_version(version)
        env = {"MV_TRACE": self.wine.windows_path(trace), "MV_DIALOGS": "auto",
               "MV_RUN_T0": str(int(time.time() * 1000))}
        click = words == "click"
        done = self.wine.wine([program] + ([] if click else words), env)
        check(done.returncode in (0, 255), "wine: %s: status %d" % (program, done.returncode))
        if click:
            self.click_install(trace, shot, env)
        return self.wait_for_programs(trace)

    def click_install(self, trace, shot, env):
        menu = self.wait_for(trace, lambda events: [e for e in events if e["ev"] == "window" and
                                                     e["class"] == "SplashDialog"])
        if not menu:
            check(False, "wine: the menu window did not appear")
            return
        left, top, right, bottom = menu[0]["rect"]
        # The pointer away from the buttons, so that the snapshot shows none of them lit.
        self.screen.move(0, 0)
        time.sleep(0.5)
        rows = self.screen.snapshot(shot, left, top, right, bottom)
        check(len({row for row in rows}) > 10, "wine: the snapshot of the menu is blank")
        self.screen.click(left + INSTALL_ICON[0], top + INSTALL_ICON[1])

    def second_start(self):
        """A second start of a running menu finds the first (hPrevInstance, which Win32 does not
        give): it beeps once and ends, and the first stays until its closing button is clicked."""
        first, second = (os.path.join(self.work, name) for name in ("wine-first.jsonl", "wine-second.jsonl"))
        for trace in (first, second):
            if os.path.exists(trace):
                os.remove(trace)
        self.wine.wine(["E:\\SETUP.EXE"], {"MV_TRACE": self.wine.windows_path(first), "MV_DIALOGS": "auto"})
        menu = self.wait_for(first, lambda events: [e for e in events if e["ev"] == "window" and
                                                     e["class"] == "SplashDialog"])
        self.wine.wine([DISK1 + "\\win95\\MIRABE.EXE", "-h"], {"MV_TRACE": self.wine.windows_path(second)})
        events = [(e["ev"], e.get("type", e.get("code"))) for e in self.wait_for_programs(second)]
        check(events == [("beep", 0x30), ("exit", 0)], "wine: the second start of the menu gave %s" % events)
        if menu:
            left, top = menu[0]["rect"][:2]
            self.screen.click(left + CLOSE_ICON[0], top + CLOSE_ICON[1])
        exits = [e["code"] for e in self.wait_for_programs(first) if e["prog"] == "MIRABE" and e["ev"] == "exit"]
        check(exits == [0], "wine: the first menu did not close: %s" % exits)

    def probe_layer(self, windows_bin):
        """The layer's services that the CD does not show on its own, through LayerProbe.cpp."""
        os.makedirs(self.wine.c("PROBE"), exist_ok=True)
        shutil.copy(os.path.join(windows_bin, "LAYERPROBE.EXE"), self.wine.c("LAYERPROBE.EXE"))
        out = os.path.join(self.work, "probe.txt")
        self.wine.wine(["C:\\LAYERPROBE.EXE", self.wine.windows_path(out)])
        got = {}
        if os.path.exists(out):
            with open(out) as lines:
                got = dict(line.rstrip("\n").split("=", 1) for line in lines if "=" in line)
        for name, want in LAYER_PROBE.items():
            check(got.get(name) == want, "layer probe: %s is %s, expected %s" % (name, got.get(name), want))

    def wait_for(self, trace, found, seconds=30):
        deadline = time.time() + seconds
        while time.time() < deadline:
            result = found(read_trace(trace))
            if result:
                return result
            time.sleep(0.1)
        return None

    def wait_for_programs(self, trace):
        """The trace once every program of the run has ended: one exit line for the first program
        and one for each program it or the others started."""
        def ended(events):
            started = [e for e in events if (e["ev"] == "winexec" and e["result"] >= 32) or
                       (e["ev"] == "shellexecute" and e["result"] > 32)]
            exits = [e for e in events if e["ev"] == "exit"]
            return events if len(exits) == 1 + len(started) else None
        events = self.wait_for(trace, ended)
        if events is None:
            check(False, "wine: programs of the run did not end: %s" % read_trace(trace))
            return read_trace(trace)
        return events

    def registry(self):
        export = os.path.join(self.work, "wine.reg")
        done = self.wine.wine(["reg", "export", "HKCR\\SOFTWARE\\Morvane", self.wine.windows_path(export), "/y"])
        if done.returncode != 0 or not os.path.exists(export):
            return {}
        with open(export, "rb") as reg:
            raw = reg.read()
        text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("latin-1")
        return registry_values(text)

    def temp(self, *name):
        return self.wine.c("TEMP", *name)

    def close(self):
        if self.screen:
            self.screen.close()
        if self.keeper:
            self.keeper.kill()
        self.wine.close()


# What the layer probe (LayerProbe.cpp) must write: the Windows 3.1 and DOS meaning of each service.
LAYER_PROBE = {
    "change_other_drive": "1", "current_drive": "3", "current_directory": "C:\\PROBE",
    "e_directory": "E:\\ENU", "small_buffer": "0", "make_nested": "0", "remove_current": "0",
    "remove_sub": "1",
    "set_time": "1", "get_time": "1", "date": "10819", "time": "8355", "status": "1", "size": "5",
    "attributes": "32", "status_date": "10819", "wildcard": "0", "read_only": "1",
    "attributes_read_only": "33", "delete_read_only": "0", "delete": "1", "status_deleted": "0",
    "directory_attributes": "16",
    "type_c": "3", "type_e": "4", "type_q": "0", "parameters_c": "1", "device_c": "5", "parameters_e": "0",
    "cdrom_e": "1", "signature": str(0xADAD), "cdrom_c": "0", "free_c": "1", "bytes_per_sector": "512",
    "free_e": "0",
    "environment_hidden": "0", "environment_temp": "1", "cmos_base": "640", "cmos_extended_nonzero": "1",
    "extent_nonzero": "1",
}


def version_strings(exe):
    """The texts of the StringFileInfo block of a Windows executable: {name: value}."""
    with open(exe, "rb") as f:
        data = f.read()
    values = {}
    for name in ("CompanyName", "ProductName", "InternalName", "OriginalFilename"):
        key = (name + "\0").encode("utf-16-le")
        at = data.find(key)
        if at >= 0:
            start = at + len(key)
            start += (4 - start % 4) % 4   # the value starts on a 32-bit boundary
            end = data.find(b"\0\0", start)
            end += (end - start) % 2
            values[name] = data[start:end].decode("utf-16-le")
    return values


def check_version_resources(windows_bin):
    """Each program says in its version resource that it is the suite's own module of that name."""
    for module in ("SETUP", "MIRABE", "KODALO", "INSTALL", "UNINST", "MVVIEW"):
        got = version_strings(os.path.join(windows_bin, module + ".EXE"))
        want = {"CompanyName": "Morvane", "ProductName": "MV Inkora CD start-up suite",
                "InternalName": module, "OriginalFilename": module + ".EXE"}
        check(got == want, "%s.EXE: version resource %s" % (module, got))


def temp_files(host):
    # Our profile writer keeps a hidden lock file beside the file it writes.
    return sorted(name.upper() for name in os.listdir(host.temp()) if not name.startswith("."))


def judge_step(hosts, step, shots):
    why, version, language, program, words = step
    results = {}
    for host in hosts:
        host.set_language(language)
        shot = os.path.join(shots, "menu-%s.png" % host.name)
        results[host.name] = comparable(host.run(version, program, words, shot))
    linux, wine = results["linux"], results["wine"]
    for prog in sorted(set(linux) | set(wine)):
        check(linux.get(prog) == wine.get(prog), "%s: %s differs\n  linux: %s\n  wine:  %s"
              % (why, prog, linux.get(prog), wine.get(prog)))
    check(bool(linux), "%s: no events" % why)
    state = {host.name: (host.registry(), string_variables(host.temp("mvistr.mvi")), temp_files(host))
             for host in hosts}
    for what, index in (("registry values", 0), ("string variables", 1), ("files in TEMP", 2)):
        check(state["linux"][index] == state["wine"][index], "%s: %s differ\n  linux: %s\n  wine:  %s"
              % (why, what, state["linux"][index], state["wine"][index]))
    if "INSTALL.EXE" in state["linux"][2]:
        for host in hosts:
            expanded = [n for n in os.listdir(host.temp()) if n.upper() == "INSTALL.EXE"][0]
            check(filecmp.cmp(host.temp(expanded), host.installer, shallow=False),
                  "%s: %s: the expanded installer differs from the built one" % (why, host.name))


def main():
    parser = argparse.ArgumentParser()
    for option in ("--bin", "--windows-bin", "--examples"):
        parser.add_argument(option, required=True)
    parser.add_argument("--shots")
    args = parser.parse_args()
    check_version_resources(args.windows_bin)
    with tempfile.TemporaryDirectory(prefix="mv-e2e-wine-") as work:
        shots = args.shots or work
        os.makedirs(shots, exist_ok=True)
        linux = LinuxHost(args, work)
        wine = WineHost(args, work)
        try:
            for step in STEPS:
                judge_step((linux, wine), step, shots)
            wine.second_start()
            wine.probe_layer(args.windows_bin)
        finally:
            wine.close()
    return outcome("%d steps judged on both hosts" % len(STEPS))


if __name__ == "__main__":
    sys.exit(main())
