"""The tree's commands as a user gives them: a right click on an entry, a
choice in the pop-up menu, a name typed into the dialog."""

import os
import shutil
import unittest

from harness import (AccessibilityBus, QuillboxTestCase, SAMPLE_LIBRARY, StalledWindowManager, activate,
                     active_window, choose_from_entry_menu, holds_for, new_source_from_entry_menu,
                     press_key, run, stand_in_opener, wait_for)


class EntryMenu(QuillboxTestCase):
    def setUp(self):
        super().setUp()
        self.bus = AccessibilityBus.shared()
        self.library = os.path.join(self.home, "library")
        shutil.copytree(SAMPLE_LIBRARY, self.library)
        with open(os.path.join(self.home, ".purebasic", "purebasic.prefs"), "w") as f:
            f.write("[CompilerDefaults]\nTextEncoding = 1\n")
        opener_bin, self.opened = stand_in_opener(self.home)
        self.env = {"PATH": opener_bin + os.pathsep + os.environ.get("PATH", "")}

    def test_new_source_from_the_pop_up_menu(self):
        ide = self.start_ide()
        q = self.start(self.library, env=dict(self.env, PB_TOOL_Scintilla=str(ide.window),
                                              PB_TOOL_MainWindow=str(ide.window)))
        main = q.main_window()
        wait_for(lambda: active_window() == main, what="Quillbox to be active")

        new_source_from_entry_menu(self.bus, q, "Math", "Tools")
        # No example for now.
        question = q.message_box()
        press_key(question, "n")

        created = os.path.join(self.library, "Math", "Tools.pb")
        def handed_over():
            if not os.path.exists(self.opened):
                return False
            with open(self.opened) as f:
                return created in f.read()
        wait_for(handed_over, what="the new source handed to the IDE")
        with open(created, "rb") as f:
            self.assertEqual(f.read(), b"\xef\xbb\xbf")
        self.assertFalse(os.path.exists(os.path.join(self.library, "Math", "Tools_Example.pb")))

        # The tree was scanned again: the new entry is selected, its folder opened to show it.
        def selected():
            node = self.bus.find("Quillbox", "Tools.pb", "table cell")
            return node is not None and node.getState().contains(self.bus.pyatspi.STATE_SELECTED)
        wait_for(selected, what="the new entry selected")
        self.assertIsNone(q.proc.poll())

    def test_a_dialog_closed_while_the_window_manager_is_slow_keeps_quillbox(self):
        ide = self.start_ide()
        q = self.start(self.library, env=dict(self.env, PB_TOOL_Scintilla=str(ide.window),
                                              PB_TOOL_MainWindow=str(ide.window)))
        main = q.main_window()
        wait_for(lambda: active_window() == main, what="Quillbox to be active")
        choose_from_entry_menu(self.bus, q, "Math", "New Source")
        dialog = wait_for(lambda: next(iter(q.windows("^Quillbox - New Source$")), None), what="the name dialog")
        wait_for(lambda: active_window() == dialog, what="the dialog to be active")

        # Closed with the manager held up, the dialog leaves the focus with
        # nobody for a while; that is no loss of the foreground.
        manager = StalledWindowManager()
        self._started.append(manager)
        run("xdotool", "key", "Escape")
        wait_for(lambda: dialog not in q.windows(None), what="the dialog to close")
        # Qt reports the loss 100 ms after the focus left; long before this
        # much later, Quillbox would have ended, had it taken that for the loss.
        self.assertTrue(holds_for(lambda: q.proc.poll() is None, duration=0.4))
        manager.stop()
        wait_for(lambda: active_window() == main, what="Quillbox to be active again")
        self.assertIsNone(q.proc.poll())

        # Another program in front still ends it.
        activate(ide.window)
        self.assertEqual(q.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
