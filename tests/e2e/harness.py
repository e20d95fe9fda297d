"""Shared helpers for Quillbox's end-to-end tests: the built program on a real
X server with openbox, observed and driven with the usual X11 command-line tools."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

QUILLBOX = os.environ.get("QUILLBOX", "")
SOURCE_DIR = os.environ.get("QUILLBOX_SOURCE_DIR", os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
BINARY_DIR = os.environ.get("QUILLBOX_BINARY_DIR", os.path.join(SOURCE_DIR, "build"))
SAMPLE_LIBRARY = os.path.join(SOURCE_DIR, "examples", "library")

# Every wait is for a condition, bounded so that a slow machine passes and a
# broken program fails instead of hanging.
TIMEOUT = float(os.environ.get("QUILLBOX_E2E_TIMEOUT", "20"))


def wait_for(condition, timeout=TIMEOUT, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


def holds_for(condition, duration=0.7):
    """True when condition stays true for the whole duration (for things that must not happen)."""
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        if not condition():
            return False
        time.sleep(0.05)
    return True


def run(*args, check=True):
    result = subprocess.run(args, capture_output=True, text=True, timeout=TIMEOUT)
    if check and result.returncode != 0:
        raise AssertionError("%s failed: %s" % (" ".join(args), result.stderr.strip()))
    return result.stdout


def windows(name=None, pid=None, visible=True):
    # xdotool joins its conditions with OR unless told --all.
    args = ["xdotool", "search", "--all"]
    if visible:
        args.append("--onlyvisible")
    if pid is not None:
        args += ["--pid", str(pid)]
    if name is not None or pid is None:
        args += ["--name", name if name is not None else "."]
    result = subprocess.run(args, capture_output=True, text=True, timeout=TIMEOUT)
    return [int(w) for w in result.stdout.split()]


def geometry(window):
    """Absolute x, y, width, height of a window's client area."""
    out = run("xwininfo", "-id", str(window))
    values = {}
    for line in out.splitlines():
        line = line.strip()
        for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            if line.startswith(key + ":"):
                values[key] = int(line.split(":", 1)[1])
    return (values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"], values["Height"])


def active_window():
    result = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True, timeout=TIMEOUT)
    return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else 0


def activate(window):
    run("xdotool", "windowactivate", "--sync", str(window), check=False)


def window_property(window, name):
    return run("xprop", "-id", str(window), name, check=False)


def minimum_size(window):
    """The minimum size the window asks the window manager for, as (width, height)."""
    for line in window_property(window, "WM_NORMAL_HINTS").splitlines():
        if "minimum size:" in line:
            words = line.split()
            return int(words[-3]), int(words[-1])
    return None


def screen_size():
    out = run("xdpyinfo")
    for line in out.splitlines():
        if "dimensions:" in line:
            w, h = line.split()[1].split("x")
            return int(w), int(h)
    raise AssertionError("no screen size")


def move_pointer(x, y):
    run("xdotool", "mousemove", str(x), str(y))


def press_key(window, key):
    activate(window)
    run("xdotool", "key", "--clearmodifiers", key)


def save_and_wait_for(window, path, expected, what):
    """Saves the editor's buffer until the file at path holds expected (bytes).

    The editor inserts a paste when the clipboard's answer arrives, which on a
    loaded machine can be after a Ctrl+S sent right behind the paste: that
    save misses the text, so the save is asked for again while waiting."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        press_key(window, "ctrl+s")
        try:
            wait_for(lambda: _file_bytes(path) == expected, timeout=2.0, what=what)
            return
        except AssertionError:
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for " + what + "; the file holds "
                                     + repr(_file_bytes(path)))


def _file_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def clipboard_bytes():
    # An owner that ends between the request and its answer leaves xclip
    # waiting for good: such a read counts as empty, and callers poll again.
    try:
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=3)
    except subprocess.TimeoutExpired:
        return b""
    return result.stdout if result.returncode == 0 else b""


def clipboard_targets():
    """The formats the clipboard's owner offers, one a line; empty when there
    is no owner or the read hangs on one that went away (callers poll again)."""
    try:
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"], capture_output=True,
                                text=True, timeout=3)
    except subprocess.TimeoutExpired:
        return ""
    return result.stdout if result.returncode == 0 else ""


def clipboard_text():
    return clipboard_bytes().decode("utf-8", "replace")


def set_clipboard_text(text):
    # xclip stays in the background serving the text until another program takes the clipboard.
    proc = subprocess.Popen(["xclip", "-i", "-selection", "clipboard"], stdin=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    proc.communicate(text.encode("utf-8"), timeout=TIMEOUT)
    wait_for(lambda: clipboard_text() == text, what="clipboard to hold the text")


def screenshot(window, path):
    run(os.path.join(BINARY_DIR, "quillbox-screenshot"), str(window), path)
    with open(path, "rb") as f:
        return f.read()


class Picture:
    """The pixels of an 8-bit RGB or RGBA PNG, as the screenshot tool saves them."""

    def __init__(self, data):
        import struct
        import zlib
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            raise AssertionError("not a PNG")
        at, packed = 8, b""
        while at < len(data):
            length, kind = struct.unpack(">I4s", data[at:at + 8])
            body = data[at + 8:at + 8 + length]
            if kind == b"IHDR":
                self.width, self.height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
                if depth != 8 or colour not in (2, 6) or interlace:
                    raise AssertionError("a PNG of a kind this reader does not know")
                self.step = 3 if colour == 2 else 4
            elif kind == b"IDAT":
                packed += body
            at += 12 + length
        raw = zlib.decompress(packed)
        stride = self.width * self.step
        self.rows = []
        previous = bytearray(stride)
        for y in range(self.height):
            start = y * (stride + 1)
            kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
            self._unfilter(kind, line, previous)
            self.rows.append(bytes(line))
            previous = line

    def _unfilter(self, kind, line, previous):
        step = self.step
        if kind == 1:
            for i in range(step, len(line)):
                line[i] = (line[i] + line[i - step]) & 0xFF
        elif kind == 2:
            for i in range(len(line)):
                line[i] = (line[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(len(line)):
                left = line[i - step] if i >= step else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(len(line)):
                a = line[i - step] if i >= step else 0
                b = previous[i]
                c = previous[i - step] if i >= step else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF

    def count(self, rgb, left=0, right=None, near=0):
        """How many pixels of columns left..right (exclusive) have this colour,
        each of red, green and blue within near of it (smoothed text has its
        colour only near the middle of a stroke)."""
        right = self.width if right is None else right
        found = 0
        for row in self.rows:
            for x in range(left, right):
                at = x * self.step
                if (abs(row[at] - rgb[0]) <= near and abs(row[at + 1] - rgb[1]) <= near
                        and abs(row[at + 2] - rgb[2]) <= near):
                    found += 1
        return found


class StalledWindowManager:
    """Stops this display's window manager until stop(), as a loaded machine
    would hold it up: focus changes the manager would make wait until then."""

    def __init__(self):
        self.pid = None
        display = os.environ.get("DISPLAY", "").encode()
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/comm" % entry, "rb") as f:
                    if f.read().strip() != b"openbox":
                        continue
                with open("/proc/%s/environ" % entry, "rb") as f:
                    if b"DISPLAY=" + display not in f.read().split(b"\0"):
                        continue
            except OSError:
                continue
            self.pid = int(entry)
            break
        if self.pid is None:
            raise AssertionError("no openbox runs on this display")
        os.kill(self.pid, signal.SIGSTOP)

    def stop(self):
        if self.pid is not None:
            os.kill(self.pid, signal.SIGCONT)
            self.pid = None


class Quillbox:
    """One run of the built program with a home folder of its own."""

    def __init__(self, home, library=SAMPLE_LIBRARY, env=None, arguments=()):
        self.home = home
        environment = dict(os.environ)
        environment["HOME"] = home
        # What Quillbox deletes goes to a trash inside the test's home.
        environment["XDG_DATA_HOME"] = os.path.join(home, ".local", "share")
        environment.pop("PB_TOOL_Scintilla", None)
        environment.pop("PB_TOOL_MainWindow", None)
        environment.pop("PB_TOOL_Preferences", None)
        environment.update(env or {})
        args = [QUILLBOX] + ([library] if library is not None else []) + list(arguments)
        self.log_path = os.path.join(home, "quillbox-%d.log" % id(self))
        with open(self.log_path, "wb") as log:
            self.proc = subprocess.Popen(args, env=environment, stdout=log, stderr=subprocess.STDOUT)

    @property
    def pid(self):
        return self.proc.pid

    def windows(self, name="^Quillbox$"):
        """This process's visible windows with that name (any name for None)."""
        return windows(name, pid=self.pid)

    def main_window(self, size=None):
        """The main window once it is mapped (the largest Quillbox window, or one of the given size)."""
        def find():
            found = []
            for w in self.windows():
                try:
                    g = geometry(w)
                except AssertionError:
                    continue
                if size is None or (g[2], g[3]) == size:
                    found.append((g[2] * g[3], w))
            return max(found)[1] if found else None
        return wait_for(find, what="Quillbox's main window")

    def message_box(self, title="^Quillbox$"):
        """A message box of this process: a window of that title smaller than the main window."""
        def find():
            for w in self.windows(title):
                try:
                    g = geometry(w)
                except AssertionError:
                    continue
                if g[2] < 790 and g[3] < 590:
                    return w
            return None
        return wait_for(find, what="a message box titled " + title)

    def wait_exit(self, timeout=TIMEOUT):
        return self.proc.wait(timeout=timeout)

    def output(self):
        with open(self.log_path, "rb") as log:
            return log.read().decode("utf-8", "replace")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait(timeout=TIMEOUT)


class StandInIde:
    """A real editor program playing the IDE: geany, with a scratch file open."""

    def __init__(self, folder, text="; scratch\n"):
        self.file = os.path.join(folder, "scratch.pb")
        with open(self.file, "w") as f:
            f.write(text)
        config = os.path.join(folder, "geany-config")
        os.makedirs(config, exist_ok=True)
        # The IDE's windows are X11 windows, also where a Wayland compositor runs beside.
        self.proc = subprocess.Popen(["geany", "--new-instance", "--no-session", "--no-plugins",
                                      "--config", config, self.file], env=dict(os.environ, GDK_BACKEND="x11"),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = wait_for(lambda: next(iter(windows("scratch.pb", pid=self.proc.pid)), None),
                               what="the stand-in IDE's window")

    def stop(self):
        # geany would ask about unsaved changes on SIGTERM.
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(timeout=TIMEOUT)


class QuillboxTestCase(unittest.TestCase):
    """Gives every test a fresh home folder and ends whatever it started."""

    def setUp(self):
        if not QUILLBOX or not os.path.exists(QUILLBOX):
            self.fail("QUILLBOX must name the built program")
        if not os.environ.get("DISPLAY"):
            self.fail("DISPLAY must name an X server with openbox (./test.sh starts one)")
        self.home = tempfile.mkdtemp(prefix="quillbox-e2e-")
        os.makedirs(os.path.join(self.home, ".purebasic"))
        self._started = []

    def tearDown(self):
        for thing in reversed(self._started):
            thing.stop()
        shutil.rmtree(self.home, ignore_errors=True)

    def start(self, library=SAMPLE_LIBRARY, env=None, arguments=()):
        q = Quillbox(self.home, library, env, arguments)
        self._started.append(q)
        return q

    def start_ide(self, text="; scratch\n"):
        ide = StandInIde(self.home, text)
        self._started.append(ide)
        return ide

    def settings_file(self):
        return os.path.join(self.home, ".purebasic", "Quillbox.ini")


class AccessibilityBus:
    """A D-Bus session with the accessibility bus, so that a test can find
    Quillbox's widgets (tree cells, menu items) by their text and screen place,
    as a screen reader would. Programs started afterwards join it. The
    accessibility library connects once per process, so there is one bus per
    test program: use shared()."""

    _shared = None

    @classmethod
    def shared(cls):
        if cls._shared is None:
            cls._shared = cls()
            import atexit
            atexit.register(cls._shared.stop)
        return cls._shared

    def __init__(self):
        out = run("dbus-launch", "--sh-syntax")
        self.saved = {k: os.environ.get(k) for k in ("DBUS_SESSION_BUS_ADDRESS", "DBUS_SESSION_BUS_PID",
                                                      "QT_LINUX_ACCESSIBILITY_ALWAYS_ON")}
        for statement in out.split(";"):
            statement = statement.strip()
            if statement.startswith("DBUS_SESSION_BUS_ADDRESS=") or statement.startswith("DBUS_SESSION_BUS_PID="):
                key, value = statement.split("=", 1)
                os.environ[key] = value.strip("'\"")
        os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        import pyatspi  # Debian's python3-pyatspi
        self.pyatspi = pyatspi

    def find(self, app_name, name, role=None):
        """The first accessible object of the application with that name (and role name)."""
        def search(node, depth):
            if node is None or depth > 40:
                return None
            try:
                if node.name == name and (role is None or node.getRoleName() == role):
                    return node
                for i in range(node.childCount):
                    found = search(node.getChildAtIndex(i), depth + 1)
                    if found is not None:
                        return found
            except Exception:
                return None
            return None

        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == app_name:
                found = search(app, 0)
                if found is not None:
                    return found
        return None

    def centre(self, node):
        x, y, w, h = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        return x + w // 2, y + h // 2

    def wait_centre(self, app_name, name, role=None):
        node = wait_for(lambda: self.find(app_name, name, role), what="%s %r" % (role or "object", name))
        return self.centre(node)

    def stop(self):
        self.launcher.terminate()
        pid = os.environ.get("DBUS_SESSION_BUS_PID")
        if pid:
            try:
                os.kill(int(pid), signal.SIGTERM)
            except (OSError, ValueError):
                pass
        for key, value in self.saved.items():
            if value is None:
                os.environ.pop(key, None)
            else:
                os.environ[key] = value


def click(x, y, button=1, repeat=1):
    run("xdotool", "mousemove", str(x), str(y), "click", "--repeat", str(repeat), str(button))


def type_text(text):
    run("xdotool", "type", "--delay", "20", text)


def stand_in_opener(folder):
    """A folder holding an xdg-open that records what it was asked to open,
    one argument list per line; put it first on PATH."""
    bin_dir = os.path.join(folder, "opener-bin")
    os.makedirs(bin_dir, exist_ok=True)
    log = os.path.join(folder, "opened.txt")
    script = os.path.join(bin_dir, "xdg-open")
    with open(script, "w") as f:
        f.write("#!/bin/sh\nprintf '%%s\\n' \"$*\" >> '%s'\n" % log)
    os.chmod(script, 0o755)
    return bin_dir, log


# The pop-up menu's items counted from its bottom, as the Up key reaches them.
ENTRY_MENU_FROM_BOTTOM = {"Delete": 1, "Rename": 2, "New Source": 3, "New Folder": 4}


def choose_from_entry_menu(bus, quillbox, item, choice):
    """Right-clicks the tree item and chooses the pop-up menu's item by name."""
    x, y = bus.wait_centre("Quillbox", item, "table cell")
    click(x, y, button=3)
    # The pop-up menu is not in the accessibility tree; it is driven by its keys.
    wait_for(lambda: len(quillbox.windows(None)) > 1, what="the pop-up menu")
    run("xdotool", "key", *(["Up"] * ENTRY_MENU_FROM_BOTTOM[choice] + ["Return"]))


def new_source_from_entry_menu(bus, quillbox, folder_item, name):
    """Right-clicks the tree item, chooses "New Source" and types the name."""
    choose_from_entry_menu(bus, quillbox, folder_item, "New Source")
    dialog = wait_for(lambda: next(iter(quillbox.windows("^Quillbox - New Source$")), None),
                      what="the name dialog")
    press_key(dialog, "ctrl+a")
    type_text(name)
    press_key(dialog, "Return")
