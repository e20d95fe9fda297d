"""Libraries from other people: an entry that is a program is only ever
opened, never started, and named pipes where files should be never freeze
Quillbox or its tools."""

import os
import stat
import subprocess
import unittest

from harness import (AccessibilityBus, BINARY_DIR, QuillboxTestCase, TIMEOUT, active_window, click, holds_for,
                     press_key, stand_in_opener, wait_for)


def write_program(path, body):
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


def lines_when_written(path):
    """The lines a stand-in wrote, once it has finished (it renames the file into place)."""
    wait_for(lambda: os.path.exists(path), what=path + " to be written")
    with open(path) as f:
        return f.read().splitlines()


class HostileLibrary(QuillboxTestCase):
    def setUp(self):
        super().setUp()
        self.bus = AccessibilityBus.shared()
        self.library = os.path.join(self.home, "library")
        os.mkdir(self.library)
        opener_bin, self.opened = stand_in_opener(self.home)
        self.env = {"PATH": opener_bin + os.pathsep + os.environ.get("PATH", "")}

    def start_by_hand(self, env=None):
        """Quillbox started without the IDE: past its notice, with its window active."""
        q = self.start(self.library, env=dict(self.env, **(env or {})))
        press_key(q.message_box(), "Return")
        main = q.main_window(size=(800, 600))
        wait_for(lambda: active_window() == main, what="Quillbox to be active")
        return q

    def test_an_entry_that_is_a_program_is_opened_never_started(self):
        marker = os.path.join(self.home, "ran")
        for name in ("Snippet.pb", "Foo_Example.pb"):
            write_program(os.path.join(self.library, name), 'touch "%s"\n' % marker)
        with open(os.path.join(self.library, "Foo.pb"), "w") as f:
            f.write("; a plain source\n")
        # A stand-in for the IDE's program that writes down its arguments.
        ide = os.path.join(self.home, "ide")
        ide_log = os.path.join(self.home, "ide.txt")
        write_program(ide, 'printf "%%s\\n" "$#" "$@" > "%s.part"; mv "%s.part" "%s"\n' % ((ide_log,) * 3))

        rows = [
            # double-click action, entry clicked, the file that must reach the IDE
            ("Open Source", 0, "Snippet.pb", "Snippet.pb"),
            ("Open Example", 1, "Foo.pb", "Foo_Example.pb"),
        ]
        for action, number, entry, opened in rows:
            path = os.path.join(self.library, opened)
            for ide_named in (False, True):
                with self.subTest(action=action, ide_named=ide_named):
                    for log in (self.opened, ide_log):
                        if os.path.exists(log):
                            os.remove(log)
                    with open(self.settings_file(), "wb") as f:
                        f.write(b"OnDoubleclick = %d\r\n" % number)
                    q = self.start_by_hand({"PB_TOOL_IDE": ide} if ide_named else None)
                    x, y = self.bus.wait_centre("Quillbox", entry, "table cell")
                    click(x, y, repeat=2)
                    if ide_named:
                        self.assertEqual(lines_when_written(ide_log), ["1", path])
                        self.assertFalse(os.path.exists(self.opened))
                    else:
                        self.assertEqual(lines_when_written(self.opened), ["file://" + path])
                    self.assertFalse(os.path.exists(marker))
                    q.stop()

    def test_named_pipes_never_freeze_quillbox(self):
        os.mkfifo(os.path.join(self.library, "Pipe.pb"))
        with open(os.path.join(self.library, "Plain.pb"), "w") as f:
            f.write("; a plain source\n")
        os.mkfifo(os.path.join(self.library, "Plain_Example.pb"))
        os.mkfifo(os.path.join(self.home, "pipe.prefs"))
        purebasic_prefs = os.path.join(self.home, ".purebasic", "purebasic.prefs")

        def settings(selected):
            with open(self.settings_file(), "wb") as f:
                f.write(b"TreeListGadgetState = %d\r\n" % selected)

        def pipe(path):
            os.mkfifo(path)

        rows = [
            # what stands where a file should, set up before the start
            ("the selected entry and the IDE's preferences", lambda: (settings(0), pipe(purebasic_prefs)), {}),
            ("the selected entry's example", lambda: settings(1), {}),
            ("the settings file and the preferences the IDE names", lambda: pipe(self.settings_file()),
             {"PB_TOOL_Preferences": os.path.join(self.home, "pipe.prefs")}),
        ]
        for name, prepare, env in rows:
            with self.subTest(name):
                for path in (self.settings_file(), purebasic_prefs):
                    if os.path.lexists(path):
                        os.remove(path)
                prepare()
                q = self.start_by_hand(env)
                # Clicked, the pipes show empty and Quillbox keeps answering.
                for entry in ("Pipe.pb", "Plain.pb"):
                    x, y = self.bus.wait_centre("Quillbox", entry, "table cell")
                    click(x, y)
                click(x, y, button=3)
                wait_for(lambda: len(q.windows(None)) > 1, what="the pop-up menu")
                press_key(q.main_window(size=(800, 600)), "Escape")
                self.assertTrue(holds_for(lambda: q.proc.poll() is None, duration=0.2))
                q.stop()

    def test_the_lexing_tool_refuses_a_named_pipe(self):
        pipe = os.path.join(self.home, "pipe.pb")
        os.mkfifo(pipe)
        source = os.path.join(self.home, "plain.pb")
        with open(source, "w") as f:
            f.write("a = 1\n")
        lex = os.path.join(BINARY_DIR, "quillbox-lex")
        rows = [
            ("source", [lex, pipe], 1),
            ("preference file", [lex, "--prefs", pipe, source], 0),
        ]
        for name, args, status in rows:
            with self.subTest(name):
                result = subprocess.run(args, capture_output=True, timeout=TIMEOUT,
                                        env=dict(os.environ, HOME=self.home))
                self.assertEqual(result.returncode, status, result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
