"""The everyday round: Quillbox over the IDE's editor, a double-click on an
entry pastes its include line at the editor's caret, the user's clipboard
comes back, and Quillbox is gone with its state saved."""

import unittest

from harness import (AccessibilityBus, QuillboxTestCase, SAMPLE_LIBRARY, active_window, click, clipboard_text,
                     holds_for, press_key, save_and_wait_for, set_clipboard_text, wait_for)


class TypicalUse(QuillboxTestCase):
    def setUp(self):
        super().setUp()
        self.bus = AccessibilityBus.shared()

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
            self.assertIn(b"OnDoubleclick = 2\r\nIncludePaths = 0\r\nTreeListGadgetState = 2\r\n", f.read())
        wait_for(lambda: clipboard_text() == "the user's own text", what="the user's clipboard text back")

        expected = 'XIncludeFile "%sGUI/Window.pb"\n; scratch\n' % library
        save_and_wait_for(ide.window, ide.file, expected.encode("utf-8"), "the include line in the editor")

    def test_paste_started_by_hand_only_tells_and_quillbox_stays(self):
        set_clipboard_text("the user's own text")
        with open(self.settings_file(), "wb") as f:
            f.write(b"OnDoubleclick = 2\r\nTreeListGadgetState = 2\r\n")
        q = self.start()
        press_key(q.message_box(), "Return")
        main = q.main_window(size=(800, 600))
        wait_for(lambda: active_window() == main, what="Quillbox to be active")

        x, y = self.bus.wait_centre("Quillbox", "Window.pb", "table cell")
        click(x, y, repeat=2)
        box = q.message_box()
        # The message is Quillbox's own window: its focus is no loss of the foreground.
        self.assertTrue(holds_for(lambda: q.proc.poll() is None))
        press_key(box, "Return")
        wait_for(lambda: active_window() == main, what="Quillbox active again")
        self.assertTrue(holds_for(lambda: q.proc.poll() is None))
        self.assertEqual(clipboard_text(), "the user's own text")


if __name__ == "__main__":
    unittest.main(verbosity=2)
