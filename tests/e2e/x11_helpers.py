"""Helpers for the IDE bridge's end-to-end tests: the bridge's test driver, a
clipboard owner that can be watched, and small X programs that stand in for windows."""

import os
import subprocess
import tempfile
import unittest

from harness import BINARY_DIR, TIMEOUT, StandInIde, clipboard_bytes, run, wait_for

DRIVER = os.path.join(BINARY_DIR, "ide-driver")
STREAMING_OWNER = os.path.join(BINARY_DIR, "streaming-clipboard-owner")
KEEPER_ARGUMENT = "--quillbox-clipboard-keeper"


def windows_of(pid, name=None):
    """Visible windows of one process, those whose name matches when a name is given
    (xdotool needs --all to combine the two; pop-up menus have no name at all)."""
    args = ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid)]
    if name is not None:
        args += ["--name", name]
    result = subprocess.run(args, capture_output=True, text=True, timeout=TIMEOUT)
    return [int(w) for w in result.stdout.split()]


def windows_named(name):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                            capture_output=True, text=True, timeout=TIMEOUT)
    return [int(w) for w in result.stdout.split()]


read_clipboard = clipboard_bytes


class ClipboardOwner:
    """An xclip in the foreground serving a text: it ends when another program takes the clipboard."""

    def __init__(self, data):
        self.proc = subprocess.Popen(["xclip", "-quiet", "-i", "-selection", "clipboard"], stdin=subprocess.PIPE,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.proc.stdin.write(data)
        self.proc.stdin.close()
        try:
            wait_for(lambda: read_clipboard() == data, what="xclip to own the clipboard")
        except AssertionError:
            self.stop()
            raise

    def still_owns(self):
        return self.proc.poll() is None

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=TIMEOUT)


class XevWindow:
    """A plain X window that logs the key events it receives."""

    def __init__(self, folder, name):
        self.log_path = os.path.join(folder, name + ".log")
        self.log = open(self.log_path, "wb")
        self.proc = subprocess.Popen(["xev", "-event", "keyboard", "-name", name], stdout=self.log,
                                     stderr=subprocess.DEVNULL)
        # xev sets no _NET_WM_PID: its window is found by its (unique) name.
        try:
            self.window = wait_for(lambda: next(iter(windows_named("^" + name + "$")), None),
                                   what="the xev window " + name)
        except AssertionError:
            self.stop()
            raise

    def key_events(self):
        """(event, keysym) in the order received, e.g. ("KeyPress", "Control_L")."""
        with open(self.log_path, "rb") as f:
            lines = f.read().decode("utf-8", "replace").splitlines()
        events = []
        for i, line in enumerate(lines):
            kind = line.split(" ", 1)[0]
            if kind not in ("KeyPress", "KeyRelease"):
                continue
            detail = next((l for l in lines[i + 1:i + 4] if "keysym" in l), None)
            if detail is not None:
                keysym = detail.split("keysym", 1)[1].split(")", 1)[0].split(",")[-1].strip()
                events.append((kind, keysym))
        return events

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=TIMEOUT)
        self.log.close()


class StreamingOwner:
    """A clipboard owner whose text arrives in pieces without end: piece bytes every pause_ms.
    It ends when another program takes the clipboard."""

    def __init__(self, folder, piece, pause_ms):
        self.log_path = os.path.join(folder, "streaming-owner.log")
        self.log = open(self.log_path, "wb")
        self.proc = subprocess.Popen([STREAMING_OWNER, str(piece), str(pause_ms)], stdout=self.log,
                                     stderr=subprocess.DEVNULL)
        try:
            wait_for(lambda: "owned" in self.lines() or self.proc.poll() is not None, what="the owner to start")
            if "owned" not in self.lines():
                raise AssertionError("the streaming owner could not take the clipboard")
        except AssertionError:
            self.stop()
            raise

    def lines(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode().splitlines()

    def served(self):
        """Bytes handed out so far."""
        counts = [int(line.split()[1]) for line in self.lines() if line.startswith("served ")]
        return counts[-1] if counts else 0

    def still_owns(self):
        return self.proc.poll() is None

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=TIMEOUT)
        self.log.close()


class Driver:
    """One run of the bridge's test driver, which behaves at its end like Quillbox (the clipboard is kept)."""

    def __init__(self, *args, env=None, cwd=None):
        environment = dict(os.environ)
        environment.pop("PB_TOOL_MainWindow", None)
        environment.pop("PB_TOOL_Scintilla", None)
        environment.update(env or {})
        self.proc = subprocess.Popen([DRIVER] + list(args), env=environment, cwd=cwd, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)

    def finish(self):
        """Waits for the end; the driver's report as a dict ("outcome=pasted wrote=1" -> {...})."""
        out, _ = self.proc.communicate(timeout=TIMEOUT)
        self.returncode = self.proc.returncode
        self.output = out
        return dict(item.split("=", 1) for item in out.decode("utf-8", "replace").split() if "=" in item)

    def running(self):
        return self.proc.poll() is None

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(timeout=TIMEOUT)


def keepers():
    """Process ids of clipboard helpers started from the driver on this test's
    display: parallel jobs (or chroots sharing /proc) run keepers of their own."""
    found = []
    display = b"DISPLAY=" + os.environ.get("DISPLAY", "").encode()
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                parts = f.read().split(b"\0")
            if len(parts) > 1 and parts[0] == DRIVER.encode() and parts[1] == KEEPER_ARGUMENT.encode():
                with open("/proc/%s/environ" % pid, "rb") as f:
                    if display in f.read().split(b"\0"):
                        found.append(int(pid))
        except OSError:
            continue
    return found


class BridgeTestCase(unittest.TestCase):
    """A scratch folder per test, and everything started is ended afterwards."""

    def setUp(self):
        if not os.environ.get("DISPLAY"):
            self.fail("DISPLAY must name an X server with openbox (./test.sh starts one)")
        if not os.access(DRIVER, os.X_OK):
            self.fail("the test driver is missing: " + DRIVER)
        self.folder = tempfile.mkdtemp(prefix="quillbox-bridge-")
        self._started = []

    def tearDown(self):
        for thing in reversed(self._started):
            thing.stop()
        run("rm", "-rf", self.folder, check=False)

    def started(self, thing):
        self._started.append(thing)
        return thing

    def driver(self, *args, env=None, cwd=None):
        return self.started(Driver(*args, env=env, cwd=cwd))

    def own_clipboard(self, text):
        return self.started(ClipboardOwner(text.encode("utf-8")))

    def xev(self, name):
        return self.started(XevWindow(self.folder, name))

    def ide(self, text="; scratch\n"):
        return self.started(StandInIde(self.folder, text))
