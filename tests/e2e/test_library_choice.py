"""Starts without a library, or with a wrong one: one message box that names
the path and offers the folder chooser; the chosen folder is shown and kept
for later starts, and declining ends Quillbox without reading anything."""

import os
import unittest

from harness import (AccessibilityBus, QuillboxTestCase, activate, geometry, press_key, type_text, wait_for)

NOT_A_TOOL = "Please run this program as"
CHOOSER = "^Choose the Library Folder$"


def settings_bytes(path):
    with open(path, "rb") as f:
        return f.read()


class LibraryChoice(QuillboxTestCase):
    def setUp(self):
        super().setUp()
        self.bus = AccessibilityBus.shared()
        # A library of one entry, whose name shows that it, and nothing else, is in the tree.
        self.library = os.path.join(self.home, "Chosen Library")
        os.mkdir(self.library)
        with open(os.path.join(self.library, "OnlyHere.pb"), "w") as f:
            f.write("Procedure OnlyHere()\nEndProcedure\n")

    def box_text(self, q):
        """The text of the message box Quillbox shows, read as a screen reader would."""
        def find():
            desktop = self.bus.pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                try:
                    if app is None or app.get_process_id() != q.pid:
                        continue
                    for j in range(app.childCount):
                        window = app.getChildAtIndex(j)
                        if window.getRoleName() != "alert":
                            continue
                        for k in range(window.childCount):
                            child = window.getChildAtIndex(k)
                            if child.getRoleName() == "label" and child.name:
                                return child.name
                except Exception:
                    continue
            return None
        return wait_for(find, what="the message box's text")

    def choose_in_chooser(self, q, folder):
        chooser = wait_for(lambda: next(iter(q.windows(CHOOSER)), None), what="the folder chooser")
        activate(chooser)
        type_text(folder)
        press_key(chooser, "Return")

    def assert_ended_without_reading(self, q):
        self.assertEqual(q.wait_exit(), 0)
        self.assertEqual(q.windows(None), [])
        # Nothing was read: no find index was made for any folder.
        self.assertFalse(os.path.exists(os.path.join(self.home, ".cache")))

    def test_started_by_hand_without_a_folder_asks_once_and_keeps_the_choice(self):
        q = self.start(library=None)
        box = q.message_box()
        # One box says both things: meant as a tool, and where the folder goes.
        self.assertEqual(q.windows(), [box])
        text = self.box_text(q)
        self.assertTrue(text.startswith(NOT_A_TOOL), text)
        self.assertIn("without a library folder", text)
        self.assertIn("Arguments field", text)
        press_key(box, "Return")
        self.choose_in_chooser(q, self.library)
        q.main_window(size=(800, 600))
        self.bus.wait_centre("Quillbox", "OnlyHere.pb", "table cell")
        # Kept at once: a start that ends by a fault need not ask again.
        self.assertIn(b"LibraryFolder = " + self.library.encode() + b"\r\n", settings_bytes(self.settings_file()))
        q.stop()

        again = self.start(library=None)
        box = again.message_box()
        text = self.box_text(again)
        self.assertTrue(text.startswith(NOT_A_TOOL), text)
        self.assertNotIn("library folder", text)
        press_key(box, "Return")
        again.main_window(size=(800, 600))
        self.assertEqual(again.windows(CHOOSER), [])
        self.bus.wait_centre("Quillbox", "OnlyHere.pb", "table cell")

    def test_a_wrong_library_is_named_and_declining_ends_quillbox(self):
        missing = os.path.join(self.home, "gone", "Snippets")
        source = os.path.join(self.library, "OnlyHere.pb")
        cases = [
            # name, argument (None: none), remembered library, what the box says, how it is declined
            ("no folder", None, None, "without a library folder", ["Escape"]),
            ("a missing folder", missing, None, '"%s" does not exist.' % missing, ["Return", "Escape"]),
            ("a file", source, self.library, '"%s" is a file, not a folder.' % source, ["Escape"]),
            ("a remembered folder that has gone", None, missing, '"%s", chosen at an earlier start, does not exist '
             'any more.' % missing, ["Return", "Escape"]),
        ]
        for name, argument, remembered, says, keys in cases:
            with self.subTest(name):
                if os.path.exists(self.settings_file()):
                    os.remove(self.settings_file())
                if remembered is not None:
                    with open(self.settings_file(), "wb") as f:
                        f.write(b"\xef\xbb\xbf\r\nLibraryFolder = " + remembered.encode() + b"\r\n")
                # In tool form too: users forget the Arguments field.
                q = self.start(library=argument, env={"PB_TOOL_Scintilla": "1"})
                box = q.message_box()
                text = self.box_text(q)
                self.assertIn(says, text)
                self.assertIn("Arguments field", text)
                self.assertNotIn(NOT_A_TOOL, text)
                press_key(box, keys[0])
                if len(keys) > 1:
                    # Cancel in the chooser ends Quillbox as well: there is nothing to show.
                    chooser = wait_for(lambda: next(iter(q.windows(CHOOSER)), None), what="the folder chooser")
                    press_key(chooser, keys[1])
                self.assert_ended_without_reading(q)

    def test_as_a_tool_the_chosen_folder_lies_over_the_editor_and_survives_the_save(self):
        ide = self.start_ide()
        q = self.start(library=os.path.join(self.home, "gone"),
                       env={"PB_TOOL_Scintilla": str(ide.window), "PB_TOOL_MainWindow": str(ide.window)})
        press_key(q.message_box(), "Return")
        self.choose_in_chooser(q, self.library)
        main = q.main_window()
        wait_for(lambda: geometry(main) == geometry(ide.window), what="Quillbox over the editor")
        self.bus.wait_centre("Quillbox", "OnlyHere.pb", "table cell")
        wait_for(lambda: q.windows() == [main], what="Quillbox's window alone")
        activate(ide.window)
        self.assertEqual(q.wait_exit(), 0)
        saved = settings_bytes(self.settings_file())
        self.assertIn(b"TreeListGadgetState = ", saved)
        self.assertTrue(saved.endswith(b"LibraryFolder = " + self.library.encode() + b"\r\n"), saved)


if __name__ == "__main__":
    unittest.main(verbosity=2)
