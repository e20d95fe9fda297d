"""The round trip with the IDE through its tool arguments and environment:
the IDE's selection made an entry, include lines relative to the IDE's
source, entries it already includes, and pasted code indented to the caret.
geany plays the IDE; the IDE's copy of its source is a file beside it, as
%TEMPFILE is, with the selection and the caret in PB_TOOL_Selection and
PB_TOOL_Cursor."""

import os
import unittest

from harness import (AccessibilityBus, QuillboxTestCase, active_window, click, press_key, run, save_and_wait_for,
                     wait_for)

BOM = b"\xef\xbb\xbf"
# The IDE's current source, unsaved changes and all; line 2 includes Net.pbi.
IDE_SOURCE = (b"; main\r\n"
              b"XIncludeFile \"../library/Net.pbi\"\r\n"
              b"\tProcedure FetchPage(url$)\r\n"
              b"\t\tProcedureReturn url$\r\n"
              b"\tEndProcedure\r\n"
              b"    x = 1\r\n")


class IdeRoundTrip(QuillboxTestCase):
    def setUp(self):
        super().setUp()
        self.bus = AccessibilityBus.shared()
        self.library = os.path.join(self.home, "library")
        os.makedirs(self.library)
        with open(os.path.join(self.library, "Net.pbi"), "wb") as f:
            f.write(b"; Net\r\n")
        with open(os.path.join(self.library, "Only.pbi"), "wb") as f:
            f.write(b"If a\r\n  b()\r\nEndIf\r\n")
        self.source_folder = os.path.join(self.home, "src") + os.sep
        os.makedirs(self.source_folder)
        self.copy = os.path.join(self.home, "PB_EditorOutput.pb")
        with open(self.copy, "wb") as f:
            f.write(IDE_SOURCE)
        with open(os.path.join(self.home, ".purebasic", "purebasic.prefs"), "w") as f:
            f.write("[CompilerDefaults]\nTextEncoding = 1\n")

    def start_over(self, ide, settings, extra_env=None, arguments=()):
        with open(self.settings_file(), "wb") as f:
            f.write(settings)
        env = {"PB_TOOL_Scintilla": str(ide.window), "PB_TOOL_MainWindow": str(ide.window)}
        env.update(extra_env or {})
        q = self.start(self.library, env=env, arguments=list(arguments) or
                       ["--ide-folder", self.source_folder, "--ide-source", self.copy])
        main = q.main_window()
        wait_for(lambda: active_window() == main, what="Quillbox to be active")
        return q, main

    def selected(self, name):
        node = self.bus.find("Quillbox", name, "table cell")
        return node is not None and node.getState().contains(self.bus.pyatspi.STATE_SELECTED)

    def test_selection_becomes_an_entry_and_an_included_entry_asks_before_a_relative_paste(self):
        ide = self.start_ide()
        q, main = self.start_over(
            ide, b"OnDoubleclick = 2\r\nIncludePaths = 1\r\n", {"PB_TOOL_Selection": "3x2x6x1"},
            ["--ide-source", self.copy, "--ide-word", "--ide-folder", self.source_folder, "--ide-source"])
        # The unknown option and the one without its value are told and left out.
        wait_for(lambda: q.output().count("ignored") == 2, what="two lines about ignored options")

        run("xdotool", "key", "Insert")
        dialog = wait_for(lambda: next(iter(q.windows("^Quillbox - New Source$")), None), what="the name dialog")
        press_key(dialog, "Return")  # the offered name, from what the selection declares
        made = os.path.join(self.library, "FetchPage.pbi")
        wait_for(lambda: os.path.exists(made), what="the new entry")
        with open(made, "rb") as f:
            self.assertEqual(f.read(), BOM + b"Procedure FetchPage(url$)\r\n\tProcedureReturn url$\r\nEndProcedure\r\n")
        self.assertFalse(os.path.exists(os.path.join(self.library, "FetchPage_Example.pbi")))
        wait_for(lambda: self.selected("FetchPage.pbi"), what="the new entry selected")
        wait_for(lambda: active_window() == main, what="Quillbox to be active again")
        self.assertIsNone(q.proc.poll())

        # Net.pbi is included at line 2: Enter asks before pasting it again.
        x, y = self.bus.wait_centre("Quillbox", "Net.pbi", "table cell")
        click(x, y)
        wait_for(lambda: self.selected("Net.pbi"), what="Net.pbi selected")
        run("xdotool", "key", "Return")
        press_key(q.message_box(), "y")
        self.assertEqual(q.wait_exit(), 0)
        save_and_wait_for(ide.window, ide.file, b'XIncludeFile "../library/Net.pbi"\n; scratch\n',
                          "the relative include line in the editor")

    def test_paste_source_is_indented_to_the_caret_line(self):
        ide = self.start_ide()
        expected = b"; scratch\n"
        # Under the tabbed line 3, then under the spaced line 6.
        rows = [("3x3", b"If a\n\t  b()\n\tEndIf\n"), ("6x9", b"If a\n      b()\n    EndIf\n")]
        for cursor, pasted in rows:
            with self.subTest(cursor):
                # "Paste Source to IDE" as the double-click action, given by Enter.
                q, main = self.start_over(ide, b"OnDoubleclick = 4\r\n", {"PB_TOOL_Cursor": cursor})
                click(*self.bus.wait_centre("Quillbox", "Only.pbi", "table cell"))
                wait_for(lambda: self.selected("Only.pbi"), what="Only.pbi selected")
                run("xdotool", "key", "Return")
                self.assertEqual(q.wait_exit(), 0)
                expected = expected[:-len(b"; scratch\n")] + pasted + b"; scratch\n"
                save_and_wait_for(ide.window, ide.file, expected, "the indented code in the editor")


if __name__ == "__main__":
    unittest.main(verbosity=2)
