"""Quillbox.exe as the IDE's tool under Wine: over a stand-in IDE's editor, a
double-click pastes the include line at the editor's caret and gives the
user's clipboard text back, activating the IDE ends Quillbox with its settings
saved, and a fault shows the report and leaves its text on the clipboard.
The keys: Ctrl+C copies the include line, Shift+F10 opens the pop-up menu
at the selected entry, and Escape hands the IDE back; the stand-alone window
ends by Alt+F4 and by Escape, its settings saved each time.

Every program of one test shares one Wine prefix (and so one wineserver), as
the IDE and its tools share one Windows session."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from harness import (TIMEOUT, active_window, click, clipboard_text, geometry, holds_for, press_key,  # noqa: E402
                     run, set_clipboard_text, wait_for, windows)

QUILLBOX = os.environ["QUILLBOX"]
STAND_IN_IDE = os.environ["STAND_IN_IDE"]
FAULT_INJECTOR = os.environ["FAULT_INJECTOR"]
CLIPBOARD_TEXT = os.environ["CLIPBOARD_TEXT"]
WINE_RUN = os.environ["WINE_RUN"]
WINESERVER = "/usr/lib/wine/wineserver64"
# Wine starts slowly on a loaded machine: its waits get more room.
WINE_TIMEOUT = max(TIMEOUT, 60)


def focused_window():
    """The X input focus: Wine keeps a borderless pop-up out of the window
    manager's hands, so openbox's active window says nothing of it."""
    result = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True, timeout=TIMEOUT)
    return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else 0


def root_child(window):
    """The child of the root window that holds window: itself, or the window manager's frame around it."""
    while True:
        out = subprocess.run(["xwininfo", "-tree", "-id", str(window)], capture_output=True, text=True,
                             timeout=TIMEOUT).stdout
        ids = {}
        for line in out.splitlines():
            for key in ("Root window id:", "Parent window id:"):
                if line.strip().startswith(key):
                    ids[key] = int(line.split(":", 1)[1].split()[0], 16)
        if len(ids) < 2 or ids["Parent window id:"] == ids["Root window id:"]:
            return window
        window = ids["Parent window id:"]


def stacked_above(upper, lower):
    """True when upper's top-level lies above lower's in the X server's stacking order."""
    out = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True, timeout=TIMEOUT).stdout
    # Listed from the bottom to the top.
    order = [int(line.split()[0], 16) for line in out.splitlines() if line.strip().startswith("0x")]
    a, b = root_child(upper), root_child(lower)
    return a in order and b in order and order.index(a) > order.index(b)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def read_or_none(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


class WineSession:
    """One Wine prefix with its wineserver; programs started in it, all ended by stop()."""

    def __init__(self, folder):
        self.env = dict(os.environ, WINEPREFIX=os.path.join(folder, "prefix"))
        self.procs = []

    def start(self, program, *args, env=None):
        proc = subprocess.Popen([WINE_RUN, program] + list(args), env=dict(self.env, **(env or {})),
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.procs.append(proc)
        return proc

    def run(self, program, *args):
        return subprocess.run([WINE_RUN, program] + list(args), env=self.env, capture_output=True,
                              timeout=WINE_TIMEOUT).returncode

    def clipboard_text(self):
        """The Windows clipboard's Unicode text, with its own line ends."""
        result = subprocess.run([WINE_RUN, CLIPBOARD_TEXT], env=self.env, capture_output=True, timeout=WINE_TIMEOUT)
        return result.stdout.decode("utf-8", "replace")

    def app_data(self):
        """The Roaming folder of the prefix's user, once Wine has made it."""
        found = wait_for(lambda: glob.glob(os.path.join(self.env["WINEPREFIX"], "drive_c", "users", "*",
                                                        "AppData", "Roaming")),
                         timeout=WINE_TIMEOUT, what="the Wine prefix's AppData folder")
        return [p for p in found if "/Public/" not in p][0]

    def stop(self):
        subprocess.run([WINESERVER, "-k"], env=self.env, capture_output=True)
        for proc in self.procs:
            try:
                proc.wait(timeout=WINE_TIMEOUT)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
            proc.stdout.close()
        subprocess.run([WINESERVER, "-w"], env=self.env, capture_output=True, timeout=WINE_TIMEOUT)


def start_stand_in_ide(wine, status):
    """Starts the stand-in IDE in the session; it writes its main window's and
    editor's handles and the editor's rectangle to status. Gives the process,
    both handles as text, and the rectangle."""
    if os.path.exists(status):
        os.remove(status)
    ide = wine.start(STAND_IN_IDE, windows_path(status))
    fields = wait_for(lambda: (read_or_none(status) or b"").split(), timeout=WINE_TIMEOUT,
                      what="the stand-in IDE's handles")
    return ide, fields[0].decode(), fields[1].decode(), tuple(int(v) for v in fields[2:6])


class QuillboxUnderWine(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quillbox-wine-e2e-")
        self.wine = WineSession(self.folder)
        self.library = os.path.join(self.folder, "library")
        os.makedirs(self.library)
        with open(os.path.join(self.library, "Net.pbi"), "wb") as f:
            f.write(b"; net\r\n")
        self.status = os.path.join(self.folder, "ide-status")
        self.start_ide()
        self.settings = os.path.join(self.wine.app_data(), "PureBasic", "Quillbox.ini")
        os.makedirs(os.path.dirname(self.settings), exist_ok=True)

    def start_ide(self):
        self.ide, self.main, self.editor, self.editor_rect = start_stand_in_ide(self.wine, self.status)

    def tearDown(self):
        self.wine.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start_quillbox(self, *options):
        proc = self.wine.start(QUILLBOX, windows_path(self.library) + "\\", *options,
                               env={"PB_TOOL_MainWindow": self.main, "PB_TOOL_Scintilla": self.editor})
        window = wait_for(lambda: next(iter(windows("^Quillbox$")), None), timeout=WINE_TIMEOUT,
                          what="Quillbox's window")
        wait_for(lambda: focused_window() == window, timeout=WINE_TIMEOUT, what="Quillbox to have the focus")
        return proc, window

    def test_over_the_editor_a_double_click_pastes_and_activating_the_ide_ends_it(self):
        set_clipboard_text("the user's own text")
        # "Paste XIncludeFile to IDE" on a double-click, the first entry selected.
        with open(self.settings, "wb") as f:
            f.write(b"OnDoubleclick = 2\r\nTreeListGadgetState = 0\r\n")
        proc, window = self.start_quillbox()
        wait_for(lambda: geometry(window) == self.editor_rect, timeout=WINE_TIMEOUT,
                 what="Quillbox exactly over the editor %s, not %s" % (self.editor_rect, geometry(window)))

        # The only entry is the tree's first row.
        x, y, _, _ = geometry(window)
        click(x + 40, y + 9, repeat=2)

        self.assertEqual(proc.wait(timeout=WINE_TIMEOUT), 0)
        with open(self.settings, "rb") as f:
            self.assertIn(b"OnDoubleclick = 2\r\nIncludePaths = 0\r\nTreeListGadgetState = 0\r\n", f.read())
        try:
            wait_for(lambda: clipboard_text() == "the user's own text", timeout=WINE_TIMEOUT,
                     what="the user's clipboard text back")
        except AssertionError as e:
            raise AssertionError("%s; X has %r, Windows %r" % (e, clipboard_text(), self.wine.clipboard_text()))
        line = 'XIncludeFile "%s\\Net.pbi"' % windows_path(self.library)
        wait_for(lambda: read_or_none(self.status + ".text") == (line + "\r\n; scratch\n").encode(),
                 timeout=WINE_TIMEOUT, what="the include line at the editor's caret")

    def test_include_lines_relative_to_the_ides_source_with_backslashes_or_on_another_drive(self):
        # The IDE's copy of its source includes Net.pbi at line 2, relative to its folder beside the library.
        source_folder = os.path.join(self.folder, "src")
        os.makedirs(source_folder)
        copy = os.path.join(self.folder, "PB_EditorOutput.pb")
        with open(copy, "wb") as f:
            f.write(b"; main\r\nXIncludeFile \"..\\library\\Net.pbi\"\r\n")
        absolute = 'XIncludeFile "%s\\Net.pbi"' % windows_path(self.library)
        rows = [("the same drive", windows_path(source_folder) + "\\", 'XIncludeFile "..\\library\\Net.pbi"'),
                ("another drive", "C:\\src\\", absolute)]
        for name, folder, line in rows:
            with self.subTest(name):
                with open(self.settings, "wb") as f:
                    f.write(b"OnDoubleclick = 2\r\nIncludePaths = 1\r\nTreeListGadgetState = 0\r\n")
                proc, window = self.start_quillbox("--ide-source", windows_path(copy), "--ide-folder", folder)
                run("xdotool", "key", "ctrl+c")
                wait_for(lambda: self.wine.clipboard_text().rstrip("\r\n") == line, timeout=WINE_TIMEOUT,
                         what="%s on the clipboard, not %r" % (line, self.wine.clipboard_text()))
                if name == "another drive":
                    run("xdotool", "key", "Escape")
                    self.assertEqual(proc.wait(timeout=WINE_TIMEOUT), 0)
                    continue
                # The copy names Net.pbi relative to its folder, with backslashes: a paste asks first.
                run("xdotool", "key", "Return")  # the double-click action on the selected entry
                question = wait_for(lambda: next((w for w in windows("^Quillbox$") if w != window), None),
                                    timeout=WINE_TIMEOUT, what="the question about a second include")
                wait_for(lambda: focused_window() == question, timeout=WINE_TIMEOUT, what="the question in front")
                run("xdotool", "key", "y")
                self.assertEqual(proc.wait(timeout=WINE_TIMEOUT), 0)
                wait_for(lambda: read_or_none(self.status + ".text") == (line + "\r\n; scratch\n").encode(),
                         timeout=WINE_TIMEOUT, what="the relative include line at the editor's caret")

    def test_the_keys_and_escape_hands_the_ide_back(self):
        with open(self.settings, "wb") as f:
            f.write(b"TreeListGadgetState = 0\r\n")
        proc, window = self.start_quillbox()
        x, y, w, h = geometry(window)
        # Far from the entry, so that a menu at the pointer shows.
        run("xdotool", "mousemove", str(x + w - 10), str(y + h - 10))
        run("xdotool", "key", "ctrl+c")
        line = 'XIncludeFile "%s\\Net.pbi"' % windows_path(self.library)
        wait_for(lambda: self.wine.clipboard_text().rstrip("\r\n") == line, timeout=WINE_TIMEOUT,
                 what="the include line on the clipboard")

        before = set(windows(None))
        run("xdotool", "key", "shift+F10")
        popup = wait_for(lambda: next(iter(set(windows(None)) - before), None), timeout=WINE_TIMEOUT,
                         what="the pop-up menu")
        px, py, _, _ = geometry(popup)
        # The only entry is the tree's first row.
        self.assertTrue(x <= px < x + w // 2 and y <= py <= y + 40, "menu at %d,%d, Quillbox at %d,%d" % (px, py, x, y))
        run("xdotool", "key", "Escape")
        wait_for(lambda: popup not in windows(None), timeout=WINE_TIMEOUT, what="the pop-up menu to close")
        self.assertIsNone(proc.poll())

        # F10, or Alt alone, gives the menu bar the keyboard: Right and Down
        # open the "?" menu; Escape closes it, and Escape again leaves the bar.
        for bar_key in ("F10", "alt"):
            with self.subTest(bar_key):
                before = set(windows(None))
                run("xdotool", "key", bar_key)
                run("xdotool", "key", "Right", "Down")
                menu = wait_for(lambda: next(iter(set(windows(None)) - before), None), timeout=WINE_TIMEOUT,
                                what="the menu bar's menu")
                run("xdotool", "key", "Escape", "Escape")
                wait_for(lambda: menu not in windows(None), timeout=WINE_TIMEOUT, what="the menu to close")
                self.assertIsNone(proc.poll())

        run("xdotool", "key", "Escape")
        self.assertEqual(proc.wait(timeout=WINE_TIMEOUT), 0)
        ide = next(iter(windows("^Stand-in IDE$")))
        wait_for(lambda: focused_window() == ide or active_window() == ide, timeout=WINE_TIMEOUT,
                 what="the IDE in front")
        with open(self.settings, "rb") as f:
            self.assertIn(b"TreeListGadgetState = 0\r\n", f.read())

    def test_the_stand_alone_window_closes_like_any_window(self):
        for name, keys in (("Alt+F4", "alt+F4"), ("Escape", "Escape")):
            with self.subTest(name):
                if os.path.exists(self.settings):
                    os.remove(self.settings)
                proc = self.wine.start(QUILLBOX, windows_path(self.library) + "\\")
                notice = wait_for(lambda: next(iter(windows("^Quillbox$")), None), timeout=WINE_TIMEOUT,
                                  what="the stand-alone notice")
                press_key(notice, "Return")
                main = wait_for(lambda: next((w for w in windows("^Quillbox$") if geometry(w)[2] >= 700), None),
                                timeout=WINE_TIMEOUT, what="the stand-alone window")
                wait_for(lambda: focused_window() == main, timeout=WINE_TIMEOUT, what="Quillbox to have the focus")
                run("xdotool", "key", keys)
                self.assertEqual(proc.wait(timeout=WINE_TIMEOUT), 0)
                wait_for(lambda: os.path.exists(self.settings), timeout=WINE_TIMEOUT, what="the settings saved")

    def test_over_the_editor_to_the_device_pixel_on_scaled_screens(self):
        # Windows keeps the desktop's scale in LogPixels; programs read it as
        # they start, so the IDE and Quillbox start again under each one.
        for dpi in (144, 192):
            with self.subTest(dpi=dpi):
                self.wine.stop()
                self.assertEqual(self.wine.run("reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels",
                                               "/t", "REG_DWORD", "/d", str(dpi), "/f"), 0)
                self.start_ide()
                proc, window = self.start_quillbox()
                wait_for(lambda: geometry(window) == self.editor_rect, timeout=WINE_TIMEOUT,
                         what="Quillbox exactly over the editor %s, not %s" % (self.editor_rect, geometry(window)))

    def test_a_fault_shows_the_report_and_leaves_its_text_on_the_clipboard(self):
        proc, window = self.start_quillbox()
        self.assertEqual(self.wine.run(FAULT_INJECTOR), 0)
        report = wait_for(lambda: next(iter(windows("^Quillbox - Error$")), None), timeout=WINE_TIMEOUT,
                          what="the error report")
        # In front of the frozen panel, and with the focus, before anyone clicks it.
        wait_for(lambda: stacked_above(report, window), timeout=WINE_TIMEOUT, what="the report above the panel")
        wait_for(lambda: focused_window() == report, timeout=WINE_TIMEOUT, what="the report to have the focus")
        press_key(report, "Return")
        self.assertEqual(proc.wait(timeout=WINE_TIMEOUT), 0)
        wait_for(lambda: self.wine.clipboard_text() == "Message: Invalid memory access\r\nLine: -1",
                 timeout=WINE_TIMEOUT,
                 what="the report on the clipboard")
        self.assertFalse(os.path.exists(self.settings))

    def test_threads_faulting_at_once_give_one_report(self):
        # Eight threads other than the GUI thread fault together: one report,
        # and the GUI thread neither saves nor ends Quillbox under it.
        proc, window = self.start_quillbox()
        self.assertEqual(self.wine.run(FAULT_INJECTOR, "threads"), 0)
        reports = lambda: windows("^Quillbox - Error$")
        report = wait_for(lambda: next(iter(reports()), None), timeout=WINE_TIMEOUT, what="the error report")
        wait_for(lambda: focused_window() == report, timeout=WINE_TIMEOUT, what="the report to have the focus")
        self.assertTrue(holds_for(lambda: reports() == [report], duration=2), "one report only")
        self.assertIsNone(proc.poll(), "the faulted process waits for its report")
        press_key(report, "Return")
        self.assertEqual(proc.wait(timeout=WINE_TIMEOUT), 0)
        wait_for(lambda: self.wine.clipboard_text() == "Message: Invalid memory access\r\nLine: -1",
                 timeout=WINE_TIMEOUT,
                 what="the report on the clipboard")
        self.assertFalse(os.path.exists(self.settings))


if __name__ == "__main__":
    unittest.main(verbosity=2)
