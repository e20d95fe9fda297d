"""The tool's four values of window state across runs: restored at start-up
into the window, and written back, byte for byte, when the IDE takes the
foreground again. The tree's row is kept with its library and item."""

import os
import shutil
import unittest

from harness import SAMPLE_LIBRARY, QuillboxTestCase, activate, active_window, wait_for

BOM_LINE = b"\xef\xbb\xbf\r\n"
LIBRARY = os.fsencode(os.path.abspath(SAMPLE_LIBRARY)) + b"/"
KEPT_LIBRARY = b"TreeListGadgetLibrary = " + LIBRARY + b"\r\n"
DEFAULTS = b"SplitterGadget = 400\r\nPanelGadgetState = 0\r\nOnDoubleclick = 0\r\n"


class SettingsAcrossRuns(QuillboxTestCase):
    def run_once(self):
        """One run in tool mode over the stand-in IDE, ended by switching back to it."""
        ide = self.start_ide()
        q = self.start(env={"PB_TOOL_Scintilla": str(ide.window), "PB_TOOL_MainWindow": str(ide.window)})
        main = q.main_window()
        wait_for(lambda: active_window() == main, what="Quillbox to be active")
        activate(ide.window)
        self.assertEqual(q.wait_exit(), 0)
        ide.stop()

    def test_values_go_through_the_window_and_come_back_exactly(self):
        cases = [
            ("all four restored and saved",
             b"SplitterGadget=250\nPanelGadgetState = 1\n  onDoubleclick   =  2  \nTreeListGadgetState = 3",
             b"SplitterGadget = 250\r\nPanelGadgetState = 1\r\nOnDoubleclick = 2\r\nIncludePaths = 0\r\nTreeListGadgetState = 3\r\n"
             + KEPT_LIBRARY + b"TreeListGadgetItem = Math/\r\n"),
            ("a splitter at 0 and an unknown double-click value are left out",
             BOM_LINE + b"SplitterGadget = 0\r\nOnDoubleclick = 7\r\n",
             b"PanelGadgetState = 0\r\nIncludePaths = 0\r\nTreeListGadgetState = -1\r\n" + KEPT_LIBRARY),
            ("no file gives the defaults",
             None,
             DEFAULTS + b"IncludePaths = 0\r\nTreeListGadgetState = -1\r\n" + KEPT_LIBRARY),
            ("the row follows its entry when the tree has changed",
             b"TreeListGadgetState = 0\r\n" + KEPT_LIBRARY + b"TreeListGadgetItem = Math/Vector.pb\r\n",
             DEFAULTS + b"IncludePaths = 0\r\nTreeListGadgetState = 4\r\n" + KEPT_LIBRARY + b"TreeListGadgetItem = Math/Vector.pb\r\n"),
            ("another library's row selects nothing",
             b"TreeListGadgetState = 3\r\nTreeListGadgetLibrary = /elsewhere/\r\nTreeListGadgetItem = Math/\r\n",
             DEFAULTS + b"IncludePaths = 0\r\nTreeListGadgetState = -1\r\n" + KEPT_LIBRARY),
        ]
        for name, before, after in cases:
            with self.subTest(name):
                if os.path.exists(self.settings_file()):
                    os.remove(self.settings_file())
                if before is not None:
                    with open(self.settings_file(), "wb") as f:
                        f.write(before)
                self.run_once()
                with open(self.settings_file(), "rb") as f:
                    self.assertEqual(f.read(), BOM_LINE + after)

    def test_an_unusable_settings_folder_loses_the_settings_silently(self):
        folder = os.path.join(self.home, ".purebasic")
        shutil.rmtree(folder)
        with open(folder, "wb") as f:
            f.write(b"not a folder")
        self.run_once()
        with open(folder, "rb") as f:
            self.assertEqual(f.read(), b"not a folder")


if __name__ == "__main__":
    unittest.main(verbosity=2)
