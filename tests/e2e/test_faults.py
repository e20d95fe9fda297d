"""Faults while Quillbox writes: killed in the middle of saving its settings,
or out of disk space during a save or a new source. The settings file is
always either the old or a new one, complete, and nothing is left half-written."""

import os
import random
import re
import shutil
import signal
import subprocess
import unittest

from harness import (AccessibilityBus, BINARY_DIR, QuillboxTestCase, SAMPLE_LIBRARY, activate, active_window,
                     new_source_from_entry_menu, press_key, wait_for)

BOM_LINE = b"\xef\xbb\xbf\r\n"
OLD_SETTINGS = (BOM_LINE + b"SplitterGadget = 123\r\nPanelGadgetState = 1\r\nOnDoubleclick = 2\r\nIncludePaths = 0\r\n"
                b"TreeListGadgetState = 1\r\n")
# One complete save of the saver program: every value derives from one counter n.
SAVED = re.compile(rb"\xef\xbb\xbf\r\nSplitterGadget = (\d+)\r\nPanelGadgetState = (\d)\r\n"
                   rb"OnDoubleclick = (\d)\r\nIncludePaths = 0\r\nTreeListGadgetState = (\d+)\r\n\Z")
SEED = int(os.environ.get("QUILLBOX_FAULT_SEED", "8"))


def is_complete_save(content):
    match = SAVED.match(content)
    if not match:
        return False
    n = int(match.group(1))
    return (int(match.group(2)), int(match.group(3)), int(match.group(4))) == (n % 2, n % 4, n)


class SmallDisk:
    """A 64 KiB tmpfs at path, filled up when asked; None when mounting is not allowed here."""

    def __init__(self, path):
        self.path = path
        os.makedirs(path, exist_ok=True)
        result = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k,mode=0755", "tmpfs", path],
                                capture_output=True)
        self.mounted = result.returncode == 0

    def fill(self):
        """Takes every free block, so the next write of a single byte fails."""
        with open(os.path.join(self.path, "filler"), "wb", buffering=0) as f:
            try:
                while True:
                    f.write(b"\0" * 4096)
            except OSError:
                pass

    def stop(self):
        if self.mounted:
            subprocess.run(["umount", "-l", self.path], capture_output=True)
            self.mounted = False


class KilledMidSave(QuillboxTestCase):
    def settings_folder(self):
        return os.path.dirname(self.settings_file())

    def leftovers(self):
        return sorted(set(os.listdir(self.settings_folder())) - {"Quillbox.ini"})

    def test_a_saver_killed_at_random_moments_leaves_a_complete_file(self):
        saver = os.path.join(BINARY_DIR, "settings-saver")
        rng = random.Random(SEED)
        with open(self.settings_file(), "wb") as f:
            f.write(OLD_SETTINGS)
        env = dict(os.environ, HOME=self.home)
        for kill in range(60):
            proc = subprocess.Popen([saver], env=env, stdout=subprocess.PIPE)
            try:
                # The first save is done; the kill lands somewhere in the saves that follow.
                self.assertEqual(proc.stdout.readline().strip(), b"saved")
                deadline = rng.uniform(0, 0.02)
                try:
                    proc.wait(timeout=deadline)
                except subprocess.TimeoutExpired:
                    pass
                proc.send_signal(signal.SIGKILL)
                proc.wait()
            finally:
                proc.stdout.close()
            with open(self.settings_file(), "rb") as f:
                content = f.read()
            self.assertTrue(is_complete_save(content), "kill %d left %r" % (kill, content))
        # The new content gets a temporary name only just before its rename; a
        # kill in that moment leaves it behind, never under the real name.
        for name in self.leftovers():
            self.assertTrue(name.startswith("Quillbox.ini."), name)
        print("temporary files left by 60 kills:", len(self.leftovers()))

    def test_quillbox_killed_while_it_loses_the_foreground(self):
        rng = random.Random(SEED)
        ide = self.start_ide()
        env = {"PB_TOOL_Scintilla": str(ide.window), "PB_TOOL_MainWindow": str(ide.window)}
        # The old file in a form that no save writes, holding the state a save writes back.
        old_settings = b"SplitterGadget=123\nPanelGadgetState=1\nOnDoubleclick=2\nTreeListGadgetState=1"
        # A save keeps the library and the item beside the row.
        new_settings = (OLD_SETTINGS + b"TreeListGadgetLibrary = " + os.fsencode(os.path.abspath(SAMPLE_LIBRARY))
                        + b"/\r\nTreeListGadgetItem = GUI/\r\n")
        outcomes = []
        for run_number in range(8):
            with open(self.settings_file(), "wb") as f:
                f.write(old_settings)
            q = self.start(env=env)
            main = q.main_window()
            wait_for(lambda: active_window() == main, what="Quillbox to be active")
            activate(ide.window)
            # The kill comes at a random moment around the save that the loss of the foreground starts.
            try:
                q.proc.wait(timeout=rng.uniform(0, 0.15))
            except subprocess.TimeoutExpired:
                pass
            q.stop()
            with open(self.settings_file(), "rb") as f:
                content = f.read()
            # The state restored from the old file is what is saved again.
            self.assertIn(content, (old_settings, new_settings), "run %d" % run_number)
            outcomes.append("new" if content == new_settings else "old")
            for name in self.leftovers():
                self.assertTrue(name.startswith("Quillbox.ini."), name)
        print("files after each kill:", " ".join(outcomes))


class FullDisk(QuillboxTestCase):
    def setUp(self):
        super().setUp()
        self.disk = SmallDisk(os.path.join(self.home, "disk"))
        if not self.disk.mounted:
            self.disk.stop()
            self.skipTest("mounting a tmpfs needs root")
        self._started.append(self.disk)

    def test_a_save_on_a_full_disk_keeps_the_old_settings(self):
        folder = os.path.join(self.disk.path, ".purebasic")
        os.makedirs(folder)
        settings = os.path.join(folder, "Quillbox.ini")
        with open(settings, "wb") as f:
            f.write(b"SplitterGadget = 77\r\n")
        self.disk.fill()
        ide = self.start_ide()
        q = self.start(env={"HOME": self.disk.path, "PB_TOOL_Scintilla": str(ide.window),
                            "PB_TOOL_MainWindow": str(ide.window)})
        main = q.main_window()
        wait_for(lambda: active_window() == main, what="Quillbox to be active")
        activate(ide.window)
        self.assertEqual(q.wait_exit(), 0)
        with open(settings, "rb") as f:
            self.assertEqual(f.read(), b"SplitterGadget = 77\r\n")
        self.assertEqual(sorted(os.listdir(folder)), ["Quillbox.ini"])

    def test_a_new_source_on_a_full_disk_shows_the_message_and_leaves_nothing(self):
        bus = AccessibilityBus.shared()
        library = os.path.join(self.disk.path, "library")
        shutil.copytree(SAMPLE_LIBRARY, library)
        # New sources start with the UTF-8 mark, so even an empty one needs a block.
        with open(os.path.join(self.home, ".purebasic", "purebasic.prefs"), "w") as f:
            f.write("[CompilerDefaults]\nTextEncoding = 1\n")
        self.disk.fill()
        before = sorted(os.listdir(os.path.join(library, "Math")))

        ide = self.start_ide()
        q = self.start(library, env={"PB_TOOL_Scintilla": str(ide.window), "PB_TOOL_MainWindow": str(ide.window)})
        main = q.main_window()
        wait_for(lambda: active_window() == main, what="Quillbox to be active")
        new_source_from_entry_menu(bus, q, "Math", "Tools")

        # The message, not the question about an example that a created file would bring.
        box = q.message_box()
        created = os.path.join(library, "Math", "Tools.pb")
        bus.wait_centre("Quillbox", "Couldn't create the file \"%s\"!" % created)
        press_key(box, "Return")
        wait_for(lambda: box not in q.windows(), what="the message to close")
        self.assertEqual(sorted(os.listdir(os.path.join(library, "Math"))), before)
        self.assertIsNone(q.proc.poll())


if __name__ == "__main__":
    unittest.main(verbosity=2)
