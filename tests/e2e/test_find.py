"""Finding from the IDE: a declared name typed into the tree, or the word the
IDE hands over, selects the declaring entry, and Enter pastes its include line."""

import unittest

from harness import (AccessibilityBus, QuillboxTestCase, SAMPLE_LIBRARY, activate, active_window, press_key,
                     save_and_wait_for, type_text, wait_for)

LIBRARY = SAMPLE_LIBRARY + "/"
TCP_ITEM = 7  # Network/Tcp.pbi in the tree's order


class Find(QuillboxTestCase):
    def setUp(self):
        super().setUp()
        self.bus = AccessibilityBus.shared()

    def start_over_ide(self, env=None):
        ide = self.start_ide("; scratch\n")
        # "Paste XIncludeFile to IDE" as the double-click action, nothing selected.
        with open(self.settings_file(), "wb") as f:
            f.write(b"OnDoubleclick = 2\r\nTreeListGadgetState = -1\r\n")
        tool = {"PB_TOOL_Scintilla": str(ide.window), "PB_TOOL_MainWindow": str(ide.window)}
        tool.update(env or {})
        q = self.start(LIBRARY, env=tool)
        main = q.main_window()
        wait_for(lambda: active_window() == main, what="Quillbox to be active")
        return ide, q, main

    def wait_count(self, text):
        wait_for(lambda: self.bus.find("Quillbox", text) is not None, what="the find field to show " + repr(text))

    def assert_pasted(self, ide, q, relative):
        self.assertEqual(q.wait_exit(), 0)
        expected = 'XIncludeFile "%s%s"\n; scratch\n' % (LIBRARY, relative)
        save_and_wait_for(ide.window, ide.file, expected.encode("utf-8"), "the include line of %s in the editor" % relative)

    def test_a_typed_declared_name_and_enter_paste_the_declaring_files_include_line(self):
        ide, q, main = self.start_over_ide()
        type_text("acceptclientx")
        self.wait_count("no entry matches")
        press_key(main, "BackSpace")
        self.wait_count("1 entry")
        press_key(main, "Return")
        self.assert_pasted(ide, q, "Network/Tcp.pbi")

    def test_the_ides_word_selects_the_declaring_entry(self):
        ide, q, main = self.start_over_ide(env={"PB_TOOL_Word": "HttpGet"})
        self.wait_count("1 entry")
        press_key(main, "Return")
        self.assert_pasted(ide, q, "Network/Http.pbi")

    def test_escape_gives_the_whole_tree_back_with_the_entry_still_selected(self):
        ide, q, main = self.start_over_ide()
        type_text("acceptclient")
        self.wait_count("1 entry")
        press_key(main, "Escape")
        wait_for(lambda: self.bus.find("Quillbox", "1 entry") is None, what="the count to go")
        self.wait_centre_shown("Window.pb")
        press_key(main, "Escape")
        # Leaving for the IDE ends Quillbox and saves the selection, an index into the whole tree.
        activate(ide.window)
        self.assertEqual(q.wait_exit(), 0)
        with open(self.settings_file(), "rb") as f:
            self.assertIn(b"TreeListGadgetState = %d\r\n" % TCP_ITEM, f.read())

    def wait_centre_shown(self, name):
        """Waits until the tree shows the cell again: it has a place on the screen."""
        def shown():
            node = self.bus.find("Quillbox", name, "table cell")
            if node is None:
                return False
            x, y, w, h = node.queryComponent().getExtents(self.bus.pyatspi.DESKTOP_COORDS)
            return w > 0 and h > 0
        wait_for(shown, what="%s shown in the tree again" % name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
