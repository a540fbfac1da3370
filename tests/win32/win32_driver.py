# SPDX-License-Identifier: MIT
"""Drives chokecalc.exe under Wine as a user and a Win32 test tool would.

The Windows side is read and driven by win_probe.exe, a Win32 program in the
same Wine prefix (EnumWindows, WM_GETTEXT, BM_CLICK, ...); keys and clicks
come from the X side through xdotool, as a user's would, on the test's own
Xvfb with openbox (tests/with-xvfb --wm).
"""

import json
import os
import re
import subprocess
import time

# Guards against a hang; far above what anything takes on a busy machine.
LIMIT = 30.0


def wait_for(what, check, limit=LIMIT):
    """Polls check() until it returns something true, and returns that."""
    deadline = time.monotonic() + limit
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.02)


def round_half_even(x):
    return int(round(x))  # Python's round() rounds halves to even


class Prefix:
    """A Wine prefix of the test's own, made once (tests/with-wine --boot)
    and kept in the build tree."""

    def __init__(self, path, with_wine, log):
        self.path = path
        # As tests/with-wine runs programs: no Wine messages, nothing of the
        # prefix leaking to the desktop, no Mono or Gecko offer.
        self.env = dict(os.environ, WINEPREFIX=path, WINEDEBUG="-all", WINEARCH="win64",
                        WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml=")
        self.log = log
        self.with_wine = with_wine
        self.run([with_wine, "--prefix", path, "--boot"])

    def run(self, command):
        subprocess.run(command, env=self.env, check=True, stdout=self.log,
                       stderr=self.log, stdin=subprocess.DEVNULL)

    def set_dpi(self, dpi):
        self.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v",
                  "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"])

    def kill(self):
        subprocess.run([self.with_wine, "--prefix", self.path, "--server", "-k"],
                       env=self.env, stdout=self.log, stderr=self.log)


class Probe:
    """One win_probe.exe for the whole test, asked one line at a time."""

    def __init__(self, prefix, exe):
        self.process = subprocess.Popen(
            ["wine", exe], env=prefix.env, stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=prefix.log)

    def ask(self, *words):
        line = " ".join(str(w) for w in words) + "\n"
        self.process.stdin.write(line.encode("utf-8"))
        self.process.stdin.flush()
        reply = self.process.stdout.readline()
        if not reply:
            raise AssertionError("win_probe ended")
        answer = json.loads(reply.decode("utf-8"))
        if "error" in answer:
            raise AssertionError("win_probe: " + answer["error"])
        return answer

    def close(self):
        try:
            self.process.stdin.write(b"quit\n")
            self.process.stdin.close()
            self.process.wait(timeout=LIMIT)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()


class Layout:
    """The controls of a window's layout file: kind, parent and the
    rectangle inside the window's client area at a given resolution."""

    OBJECT = re.compile(r"^\s*object (\w+): (\w+)\s*$")
    VALUE = re.compile(r"^\s*(Left|Top|Width|Height|ClientWidth|ClientHeight) = (-?\d+)\s*$")

    def __init__(self, path):
        self.controls = {}  # name -> dict(kind, parent, left, top, width, height)
        self.order = []
        stack = []
        with open(path, encoding="utf-8") as f:
            for line in f:
                m = self.OBJECT.match(line)
                if m:
                    name, kind = m.groups()
                    self.controls[name] = {"kind": kind, "parent": stack[-1] if stack else None}
                    if stack:
                        self.order.append(name)
                    stack.append(name)
                    continue
                if line.strip() == "end":
                    stack.pop()
                    continue
                m = self.VALUE.match(line)
                if m and stack:
                    self.controls[stack[-1]][m.group(1).lower()] = int(m.group(2))
        self.window = next(n for n, c in self.controls.items() if c["parent"] is None)

    def client_size(self, dpi=96):
        c = self.controls[self.window]
        f = dpi / 96
        return (round_half_even(c["clientwidth"] * f), round_half_even(c["clientheight"] * f))

    def origin(self, name, dpi=96):
        """Top-left corner in the window's client area, each step scaled."""
        f = dpi / 96
        x = y = 0
        while name != self.window:
            c = self.controls[name]
            x += round_half_even(c["left"] * f)
            y += round_half_even(c["top"] * f)
            name = c["parent"]
        return x, y


def catalog_texts(path, website):
    """key -> (source text, translation) of a PO catalog as the language
    switch applies them: the trailing line break of a multi-line text
    dropped; the translation None where the entry has none (the text then
    stays as it is)."""
    with open(path, encoding="utf-8") as f:
        text = f.read().replace("@CHOKECALC_WEBSITE@", website)
    texts = {}
    key = None
    field = None
    parts = {"msgid": "", "msgstr": ""}

    def unquote(s):
        return json.loads(s)

    def flush():
        if key is not None:
            source, value = (v[:-1] if len(v) > 1 and v.endswith("\n") else v
                             for v in (parts["msgid"], parts["msgstr"]))
            texts[key] = (source, value or None)

    for line in text.splitlines():
        if line.startswith("#: "):
            flush()
            key = line[3:].strip().lower()
            parts = {"msgid": "", "msgstr": ""}
        elif line.startswith("msgid ") or line.startswith("msgstr "):
            field, rest = line.split(" ", 1)
            parts[field] = unquote(rest)
        elif line.startswith('"') and field:
            parts[field] += unquote(line)
    flush()
    return texts


class X:
    """Real input from the X side."""

    def __init__(self, log):
        self.log = log

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True,
                       stdout=self.log, stderr=self.log)

    def click(self, x, y):
        self.xdotool("mousemove", "--sync", x, y, "click", "1")

    def type(self, text):
        self.xdotool("type", "--delay", "40", text)

    def key(self, *keys):
        self.xdotool("key", "--delay", "40", *keys)

    def pixels(self, rect):
        """The screen's pixels in a rectangle, as RGB bytes."""
        x, y, w, h = rect
        return subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}",
                               "-depth", "8", "rgb:-"], check=True, stdout=subprocess.PIPE,
                              stderr=self.log).stdout

    def screenshot(self, path, rect):
        x, y, w, h = rect
        subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                        path], check=True, stdout=self.log, stderr=self.log)


class Program:
    """One run of a Win32 program under Wine, its windows read by the probe."""

    def __init__(self, prefix, probe, exe):
        self.probe = probe
        self.name = os.path.basename(exe)
        # A run of the same program that is still ending is not this one.
        self.earlier = set(probe.ask("find", self.name)["pids"])
        self.process = subprocess.Popen(["wine", exe], env=prefix.env,
                                        stdout=prefix.log, stderr=prefix.log,
                                        stdin=subprocess.DEVNULL)
        self.pid = wait_for(self.name + " to start", self._pid)

    def _pid(self):
        if self.process.poll() is not None:
            raise AssertionError(f"{self.name} ended with status {self.process.returncode}")
        new = set(self.probe.ask("find", self.name)["pids"]) - self.earlier
        return min(new) if new else None

    def windows(self):
        """The program's own top-level windows (Wine's IME helpers left out)."""
        answer = self.probe.ask("windows", self.pid)
        return [w for w in answer["windows"] if w["class"] != "IME"]

    def visible_windows(self):
        return [w for w in self.windows() if w["visible"]]

    def main_window(self):
        def shown():
            if self.process.poll() is not None:
                raise AssertionError(f"{self.name} ended with status {self.process.returncode}")
            found = [w for w in self.visible_windows() if w["owner"] == 0]
            return found[0] if found else None
        return wait_for("the main window of " + self.name, shown)

    def children(self, hwnd):
        return self.probe.ask("children", hwnd)["children"]

    def describe(self, hwnd):
        return self.probe.ask("describe", hwnd)

    def wait_end(self, limit=LIMIT):
        try:
            return self.process.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise AssertionError(f"{self.name} did not end within {limit} s")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


# The kinds of control in a layout and the standard window classes that
# show them.
CLASSES = {"TLabel": ("Static",), "TEdit": ("Edit",), "TButton": ("Button",),
           "TBitBtn": ("Button",), "TImage": ("Static",)}


def name_controls(layout, window, children, dpi=96, tolerance=2):
    """Finds each named control of the layout among a window's child windows
    by its kind and its place in the client area: name -> child."""
    cx, cy = window["client"][0], window["client"][1]
    named = {}
    for name in layout.order:
        kind = layout.controls[name]["kind"]
        classes = CLASSES.get(kind)
        if classes is None:
            continue
        x, y = layout.origin(name, dpi)
        best = None
        for child in children:
            if child["class"].lower() not in (c.lower() for c in classes):
                continue
            dx = abs(child["rect"][0] - cx - x)
            dy = abs(child["rect"][1] - cy - y)
            if dx <= tolerance and dy <= tolerance and (best is None or dx + dy < best[0]):
                best = (dx + dy, child)
        if best:
            named[name] = best[1]
    return named
