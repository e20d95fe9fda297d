"""Quillbox.exe as the IDE's tool under Wine, started without a library or
with a wrong one: a message box, then the Windows folder chooser, driven by
keys as a user would; the chosen folder is shown over the editor and kept in
Quillbox.ini for the next start without a folder."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import click, geometry, press_key, type_text, wait_for, windows  # noqa: E402
from test_wine_tool import (QUILLBOX, WINE_TIMEOUT, WineSession, focused_window, read_or_none,  # noqa: E402
                            start_stand_in_ide, windows_path)


class LibraryChoiceUnderWine(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quillbox-wine-e2e-")
        self.wine = WineSession(self.folder)
        self.library = os.path.join(self.folder, "Chosen Library")
        os.makedirs(self.library)
        with open(os.path.join(self.library, "OnlyHere.pbi"), "wb") as f:
            f.write(b"; only here\r\n")
        self.status = os.path.join(self.folder, "ide-status")
        _, self.main, self.editor, self.editor_rect = start_stand_in_ide(self.wine, self.status)
        self.settings = os.path.join(self.wine.app_data(), "PureBasic", "Quillbox.ini")
        os.makedirs(os.path.dirname(self.settings), exist_ok=True)

    def tearDown(self):
        self.wine.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start_quillbox(self, *args):
        return self.wine.start(QUILLBOX, *args, env={"PB_TOOL_MainWindow": self.main, "PB_TOOL_Scintilla": self.editor})

    def wait_for_window(self, title, what):
        window = wait_for(lambda: next(iter(windows(title)), None), timeout=WINE_TIMEOUT, what=what)
        wait_for(lambda: focused_window() == window, timeout=WINE_TIMEOUT, what=what + " to have the focus")
        return window

    def test_no_folder_asks_and_the_choice_is_shown_and_kept_and_a_wrong_one_can_be_declined(self):
        # A file as the library: the box, closed with Escape, ends Quillbox before any window of its own.
        proc = self.start_quillbox(windows_path(os.path.join(self.library, "OnlyHere.pbi")))
        box = self.wait_for_window("^Quillbox$", "the message box")
        self.assertLess(geometry(box)[2], 790)
        press_key(box, "Escape")
        self.assertEqual(proc.wait(timeout=WINE_TIMEOUT), 0)
        self.assertIsNone(read_or_none(self.settings))

        # No folder: the box, then the chooser, where the folder's path is typed.
        # A double-click is to paste the include line.
        with open(self.settings, "wb") as f:
            f.write(b"OnDoubleclick = 2\r\n")
        proc = self.start_quillbox()
        box = self.wait_for_window("^Quillbox$", "the message box")
        press_key(box, "Return")
        # The shell's own folder chooser: Wine's shows its own caption, not the one Quillbox asks for.
        chooser = self.wait_for_window("^(Choose the Library Folder|Select Folder)$", "the folder chooser")
        type_text(windows_path(self.library))
        press_key(chooser, "Return")
        window = wait_for(lambda: next((w for w in windows("^Quillbox$") if geometry(w) == self.editor_rect), None),
                          timeout=WINE_TIMEOUT, what="Quillbox over the editor")
        kept = b"LibraryFolder = " + windows_path(self.library).encode() + b"\r\n"
        self.assertIn(kept, read_or_none(self.settings))

        # The only entry is the tree's first row: it comes from the chosen folder.
        # Wine 8 gives the focus to the IDE as the chooser closes, and Quillbox's
        # borderless window, shown after, does not get it back: the user's
        # click is what brings Quillbox forward there.
        # The click that activates the window may cost the double-click there,
        # and the user then double-clicks again.
        x, y, _, _ = geometry(window)
        deadline = time.monotonic() + WINE_TIMEOUT
        while proc.poll() is None and time.monotonic() < deadline:
            click(x + 40, y + 9, repeat=2)
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
        self.assertEqual(proc.wait(timeout=WINE_TIMEOUT), 0)
        line = 'XIncludeFile "%s\\OnlyHere.pbi"' % windows_path(self.library)
        wait_for(lambda: (read_or_none(self.status + ".text") or b"").startswith(line.encode()),
                 timeout=WINE_TIMEOUT, what="the chosen library's include line at the editor's caret")
        self.assertTrue(read_or_none(self.settings).endswith(kept))


if __name__ == "__main__":
    unittest.main(verbosity=2)
