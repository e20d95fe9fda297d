"""Renaming, moving and deleting with real files, as a user does it: F2 or the
pop-up menu, a drag with the mouse, and the desktop's trash."""

import glob
import os
import time
import unittest

from harness import (AccessibilityBus, QuillboxTestCase, active_window, choose_from_entry_menu, click, holds_for,
                     press_key, run, type_text, wait_for)

BOM = b"\xef\xbb\xbf"
EXAMPLE = BOM + b'XIncludeFile "Net.pbi"\r\n\r\n; Net.pbi at work\r\n'


class LibraryChanges(QuillboxTestCase):
    def setUp(self):
        super().setUp()
        self.bus = AccessibilityBus.shared()
        self.library = os.path.join(self.home, "library")
        os.makedirs(os.path.join(self.library, "Box"))
        os.makedirs(os.path.join(self.library, "Outer", "Inner"))
        self.write("Net.pbi", b"; net\r\n")
        self.write("Net_Example.pbi", EXAMPLE)
        self.write("Taken.pbi", b"; taken\r\n")
        self.ide = self.start_ide()
        self.q = self.start(self.library, env={"PB_TOOL_Scintilla": str(self.ide.window),
                                               "PB_TOOL_MainWindow": str(self.ide.window)})
        self.main = self.q.main_window()
        wait_for(lambda: active_window() == self.main, what="Quillbox to be active")

    def write(self, name, data):
        with open(os.path.join(self.library, name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(os.path.join(self.library, name), "rb") as f:
            return f.read()

    def exists(self, name):
        return os.path.lexists(os.path.join(self.library, name))

    def selected(self, name):
        node = self.bus.find("Quillbox", name, "table cell")
        return node is not None and node.getState().contains(self.bus.pyatspi.STATE_SELECTED)

    def name_dialog(self, title):
        return wait_for(lambda: next(iter(self.q.windows("^%s$" % title)), None), what="the dialog " + title)

    def type_name(self, dialog, name):
        press_key(dialog, "ctrl+a")
        type_text(name)
        press_key(dialog, "Return")

    def drag(self, start, end):
        """Presses the left button at start, moves in steps (Qt starts a drag
        only after the pointer has gone some way) and lets go at end."""
        run("xdotool", "mousemove", "--sync", str(start[0]), str(start[1]), "mousedown", "1")
        steps = 12
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            run("xdotool", "mousemove", "--sync", str(x), str(y))
            # Each step is its own motion event for the drag to follow.
            time.sleep(0.03)
        run("xdotool", "mouseup", "1")

    def test_f2_renames_a_pair_and_the_include_line(self):
        x, y = self.bus.wait_centre("Quillbox", "Net.pbi", "table cell")
        click(x, y)
        wait_for(lambda: self.selected("Net.pbi"), what="Net.pbi selected")
        run("xdotool", "key", "F2")
        self.type_name(self.name_dialog("Quillbox - Rename"), "Web.pbi")
        # The include line is rewritten just after the example got its new name.
        renamed = BOM + b'XIncludeFile "Web.pbi"\r\n\r\n; Net.pbi at work\r\n'
        wait_for(lambda: self.exists("Web_Example.pbi") and self.read("Web_Example.pbi") == renamed,
                 what="the example renamed with its include line")
        self.assertFalse(self.exists("Net.pbi"))
        self.assertFalse(self.exists("Net_Example.pbi"))
        self.assertEqual(self.read("Web.pbi"), b"; net\r\n")
        wait_for(lambda: self.selected("Web.pbi"), what="the renamed entry selected")
        self.assertIsNone(self.q.proc.poll())

    def test_rename_onto_a_taken_name_changes_nothing(self):
        choose_from_entry_menu(self.bus, self.q, "Net.pbi", "Rename")
        self.type_name(self.name_dialog("Quillbox - Rename"), "Taken.pbi")
        message = self.q.message_box("^Quillbox - Rename$")
        press_key(message, "Return")
        wait_for(lambda: message not in self.q.windows(None), what="the message to close")
        self.assertEqual(self.read("Net.pbi"), b"; net\r\n")
        self.assertEqual(self.read("Net_Example.pbi"), EXAMPLE)
        self.assertEqual(self.read("Taken.pbi"), b"; taken\r\n")
        self.assertEqual(sorted(os.listdir(self.library)), ["Box", "Net.pbi", "Net_Example.pbi", "Outer", "Taken.pbi"])
        self.assertIsNone(self.q.proc.poll())

    def test_dragging_an_entry_onto_a_folder_takes_its_example(self):
        start = self.bus.wait_centre("Quillbox", "Net.pbi", "table cell")
        end = self.bus.wait_centre("Quillbox", "Box", "table cell")
        self.drag(start, end)
        wait_for(lambda: self.exists("Box/Net_Example.pbi"), what="the example moved along")
        self.assertEqual(self.read("Box/Net.pbi"), b"; net\r\n")
        self.assertEqual(self.read("Box/Net_Example.pbi"), EXAMPLE)
        self.assertFalse(self.exists("Net.pbi"))
        self.assertFalse(self.exists("Net_Example.pbi"))
        wait_for(lambda: self.selected("Net.pbi"), what="the moved entry selected")

    def test_a_folder_dragged_into_itself_stays(self):
        x, y = self.bus.wait_centre("Quillbox", "Outer", "table cell")
        click(x, y, repeat=2)
        inner = self.bus.wait_centre("Quillbox", "Inner", "table cell")
        self.drag((x, y), inner)
        # Refused while the drag goes on: no drop, no message, nothing moved.
        self.assertTrue(holds_for(lambda: os.path.isdir(os.path.join(self.library, "Outer", "Inner"))
                                  and self.q.windows(None) == [self.main]))
        self.assertEqual(sorted(os.listdir(os.path.join(self.library, "Outer"))), ["Inner"])
        # The same drag onto another folder does move it.
        self.drag(self.bus.wait_centre("Quillbox", "Outer", "table cell"),
                  self.bus.wait_centre("Quillbox", "Box", "table cell"))
        wait_for(lambda: os.path.isdir(os.path.join(self.library, "Box", "Outer", "Inner")), what="the folder moved")
        wait_for(lambda: self.selected("Outer"), what="the moved folder selected")

    def test_delete_moves_the_pair_to_the_trash(self):
        choose_from_entry_menu(self.bus, self.q, "Net.pbi", "Delete")
        question = self.q.message_box()
        press_key(question, "y")
        trash = os.path.join(self.home, ".local", "share", "Trash")
        wait_for(lambda: os.path.exists(os.path.join(trash, "files", "Net_Example.pbi")), what="the example in the trash")
        with open(os.path.join(trash, "files", "Net.pbi"), "rb") as f:
            self.assertEqual(f.read(), b"; net\r\n")
        infos = sorted(os.path.basename(p) for p in glob.glob(os.path.join(trash, "info", "*.trashinfo")))
        self.assertEqual(infos, ["Net.pbi.trashinfo", "Net_Example.pbi.trashinfo"])
        with open(os.path.join(trash, "info", "Net.pbi.trashinfo")) as f:
            info = f.read()
        self.assertIn("[Trash Info]", info)
        self.assertIn("Path=" + os.path.join(self.library, "Net.pbi"), info)
        self.assertFalse(self.exists("Net.pbi"))
        self.assertFalse(self.exists("Net_Example.pbi"))
        self.assertIsNone(self.q.proc.poll())


if __name__ == "__main__":
    unittest.main(verbosity=2)
