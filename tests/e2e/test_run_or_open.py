"""Starting a program and opening paths and addresses: programs run directly
with no arguments, everything else reaches the desktop's opener."""

import os
import stat
import unittest

from harness import wait_for
from x11_helpers import BridgeTestCase


def write_script(path, body):
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


def read_when_written(path):
    """The lines a script wrote, once it has finished (it renames the file into place)."""
    wait_for(lambda: os.path.exists(path), what=path + " to be written")
    with open(path) as f:
        lines = f.read().splitlines()
    assert lines[-1] == "end", lines
    return lines[:-1]


class RunOrOpen(BridgeTestCase):
    def setUp(self):
        super().setUp()
        # A stand-in opener that records what it was asked to open.
        self.bin = os.path.join(self.folder, "bin")
        os.mkdir(self.bin)
        self.opened = os.path.join(self.folder, "opened.txt")
        write_script(os.path.join(self.bin, "xdg-open"),
                     'for a in "$@"; do printf "%%s\\n" "$a"; done > "%s.part"\n'
                     'echo end >> "%s.part"; mv "%s.part" "%s"\n' % ((self.opened,) * 4))
        self.env = {"PATH": self.bin + os.pathsep + os.environ.get("PATH", "")}
        self.cwd = os.path.join(self.folder, "current folder")
        os.mkdir(self.cwd)

    def test_program_with_blank_and_quote_in_its_path_runs_with_no_arguments(self):
        folder = os.path.join(self.folder, "tools 'and\" more")
        os.mkdir(folder)
        program = os.path.join(folder, "run me; $(touch pwned).sh")
        report = os.path.join(self.folder, "ran.txt")
        write_script(program, 'printf "%%s\\n" "$#" "$0" "$PWD" > "%s.part"; echo end >> "%s.part"; '
                              'mv "%s.part" "%s"\n' % ((report,) * 4))
        self.driver("run-or-open", program, env=self.env, cwd=self.cwd).finish()
        self.assertEqual(read_when_written(report), ["0", program, self.cwd])
        self.assertFalse(os.path.exists(self.opened))
        self.assertFalse(os.path.exists(os.path.join(self.cwd, "pwned")))

    def test_everything_else_reaches_the_desktop_opener(self):
        folder = os.path.join(self.folder, "My Library")
        os.mkdir(folder)
        document = os.path.join(folder, "Net #1.pb")
        with open(document, "w") as f:
            f.write("; not a program\n")
        rows = [
            ("folder", folder, "file://" + folder.replace(" ", "%20")),
            ("document without execute permission", document,
             "file://" + document.replace(" ", "%20").replace("#", "%23")),
            ("web address", "https://quillbox.example.org/help?page=1", "https://quillbox.example.org/help?page=1"),
        ]
        for name, target, expected in rows:
            with self.subTest(name):
                if os.path.exists(self.opened):
                    os.remove(self.opened)
                self.driver("run-or-open", target, env=self.env, cwd=self.cwd).finish()
                self.assertEqual(read_when_written(self.opened), [expected])


if __name__ == "__main__":
    unittest.main()
