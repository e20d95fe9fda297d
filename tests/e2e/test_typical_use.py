"""The everyday round: Quillbox over the IDE's editor, a double-click on an
entry pastes its include line at the editor's caret, the user's clipboard
comes back, and Quillbox is gone with its state saved."""

import os
import unittest

from harness import (AccessibilityBus, QuillboxTestCase, SAMPLE_LIBRARY, active_window, click, clipboard_text,
                     press_key, set_clipboard_text, wait_for)


class TypicalUse(QuillboxTestCase):
    def setUp(self):
        super().setUp()
        self.bus = AccessibilityBus()

    def tearDown(self):
        super().tearDown()
        self.bus.stop()

    def test_double_click_pastes_the_include_line_into_the_ide(self):
        ide = self.start_ide("; scratch\n")
        set_clipboard_text("the user's own text")
        # "Paste XIncludeFile to IDE" as the double-click action; item 2 is GUI/Window.pb.
        with open(self.settings_file(), "wb") as f:
            f.write(b"OnDoubleclick = 2\r\nTreeListGadgetState = 2\r\n")
        library = SAMPLE_LIBRARY + "/"
        q = self.start(library, env={"PB_TOOL_Scintilla": str(ide.window), "PB_TOOL_MainWindow": str(ide.window)})
        main = q.main_window()
        wait_for(lambda: active_window() == main, what="Quillbox to be active")

        x, y = self.bus.wait_centre("Quillbox", "Window.pb", "table cell")
        click(x, y, repeat=2)

        self.assertEqual(q.wait_exit(), 0)
        with open(self.settings_file(), "rb") as f:
            self.assertIn(b"OnDoubleclick = 2\r\nTreeListGadgetState = 2\r\n", f.read())
        wait_for(lambda: clipboard_text() == "the user's own text", what="the user's clipboard text back")

        press_key(ide.window, "ctrl+s")
        expected = 'XIncludeFile "%sGUI/Window.pb"; scratch\n' % library

        def saved():
            with open(ide.file, encoding="utf-8") as f:
                return f.read() == expected
        wait_for(saved, what="the include line in the editor")


if __name__ == "__main__":
    unittest.main(verbosity=2)
