"""Pasting an include line into a real editor playing the IDE: the clipboard
round trip, the keys, and the ways a paste cannot happen."""

import os
import unittest

from harness import (QuillboxTestCase, activate, active_window, clipboard_targets, holds_for, press_key, run,
                     save_and_wait_for, wait_for)
from x11_helpers import BridgeTestCase, ClipboardOwner, StreamingOwner, keepers, read_clipboard, windows_of

INCLUDE = 'XIncludeFile "/library/Net Tools/Sock\'et ü.pbi"'
USER_TEXT = "the user's own text \u00e9\u20ac"


class Paste(BridgeTestCase):
    def editor_text(self, ide, expected):
        """Saves the editor's buffer and waits until the file holds expected."""
        save_and_wait_for(ide.window, ide.file, expected.encode("utf-8"), "the editor to save " + repr(expected))

    def paste(self, target, text=INCLUDE, *limits):
        return self.driver("paste", text, *[str(n) for n in limits], env={"PB_TOOL_MainWindow": str(target)})

    def test_include_line_lands_at_the_caret_and_the_users_text_comes_back(self):
        ide = self.ide()
        other = self.xev("qbx-other")
        activate(other.window)        # the paste has to bring the editor forward itself
        owner = self.own_clipboard(USER_TEXT)
        report = self.paste(ide.window).finish()
        self.assertEqual(report, {"outcome": "pasted", "wrote": "1", "fetched": "1"})
        self.assertFalse(owner.still_owns())
        # Quillbox has ended: its helper now serves the restored text.
        wait_for(lambda: read_clipboard() == USER_TEXT.encode(), what="the user's text back on the clipboard")
        self.editor_text(ide, INCLUDE + "; scratch\n")

    def test_clipboard_holding_the_text_already_is_not_written(self):
        ide = self.ide()
        self.own_clipboard(INCLUDE)
        report = self.paste(ide.window).finish()
        self.assertEqual((report["outcome"], report["wrote"]), ("pasted", "0"))
        self.editor_text(ide, INCLUDE + "; scratch\n")
        self.assertEqual(read_clipboard(), INCLUDE.encode())

    def test_four_key_events_arrive_in_order(self):
        observer = self.xev("qbx-keys")
        self.own_clipboard(USER_TEXT)
        report = self.paste(observer.window).finish()
        self.assertEqual(report["outcome"], "pasted")
        expected = [("KeyPress", "Control_L"), ("KeyPress", "v"), ("KeyRelease", "v"), ("KeyRelease", "Control_L")]
        wait_for(lambda: len(observer.key_events()) >= 4, what="four key events")
        self.assertEqual(observer.key_events(), expected)
        # Nobody fetched the text, so it went back after the bound.
        self.assertEqual(report["fetched"], "0")
        self.assertEqual(read_clipboard(), USER_TEXT.encode())

    def test_held_ctrl_delays_the_restore_until_released(self):
        ide = self.ide()
        self.own_clipboard(USER_TEXT)
        run("xdotool", "keydown", "Control_R")
        self.addCleanup(run, "xdotool", "keyup", "Control_R", check=False)
        # A long bound: the wait must end by the release, not by giving up.
        paste = self.paste(ide.window, INCLUDE, 60000, 60000)
        wait_for(lambda: read_clipboard() == INCLUDE.encode(), what="the include line on the clipboard")
        self.assertTrue(holds_for(lambda: paste.running() and read_clipboard() == INCLUDE.encode(), 1.0))
        run("xdotool", "keyup", "Control_R")
        self.assertEqual(paste.finish()["outcome"], "pasted")
        self.assertEqual(read_clipboard(), USER_TEXT.encode())
        self.editor_text(ide, INCLUDE + "; scratch\n")

    def test_stand_alone_shows_only_the_message_and_leaves_the_clipboard_alone(self):
        owner = self.own_clipboard(USER_TEXT)
        paste = self.driver("paste", INCLUDE)
        box = wait_for(lambda: next(iter(windows_of(paste.proc.pid, "^Quillbox$")), None), what="the message box")
        self.assertEqual(windows_of(paste.proc.pid), [box])
        press_key(box, "Return")
        self.assertEqual(paste.finish()["outcome"], "not-a-tool")
        self.assertTrue(owner.still_owns())
        self.assertEqual(read_clipboard(), USER_TEXT.encode())
        self.assertEqual(keepers(), [])

    def test_target_that_cannot_come_forward_gives_up_with_the_clipboard_restored(self):
        hidden = self.xev("qbx-hidden")
        run("xdotool", "windowunmap", "--sync", str(hidden.window))
        self.own_clipboard(USER_TEXT)
        report = self.paste(hidden.window).finish()
        self.assertEqual((report["outcome"], report["wrote"]), ("ide-not-activated", "1"))
        self.assertEqual(read_clipboard(), USER_TEXT.encode())
        self.assertEqual(hidden.key_events(), [])

    def test_clipboard_that_held_no_text_holds_the_empty_text_afterwards(self):
        observer = self.xev("qbx-image")
        image = self.started(ImageOwner())
        report = self.paste(observer.window).finish()
        self.assertEqual(report["outcome"], "pasted")
        self.assertFalse(image.still_owns())
        wait_for(lambda: "UTF8_STRING" in clipboard_targets(), what="the empty text on the clipboard")
        self.assertEqual(read_clipboard(), b"")

    def test_clipboard_text_that_never_stops_arriving_is_not_put_back(self):
        observer = self.xev("qbx-stream")
        owner = self.started(StreamingOwner(self.folder, 256 * 1024, 50))
        report = self.paste(observer.window).finish()
        self.assertEqual((report["outcome"], report["wrote"]), ("pasted", "1"))
        wait_for(lambda: not owner.still_owns(), what="the streaming owner to lose the clipboard")
        # Neither a part of the endless text nor an empty text goes back: the include line stays.
        self.assertEqual(read_clipboard(), INCLUDE.encode())


class ImageOwner:
    """An xclip offering only a PNG image."""

    PNG = bytes.fromhex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
                        "0000000d4944415478da63f8cfc0f01f0005000201a5f5a8e40000000049454e44ae426082")

    def __init__(self):
        import subprocess
        self.proc = subprocess.Popen(["xclip", "-quiet", "-i", "-selection", "clipboard", "-t", "image/png"],
                                     stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.proc.stdin.write(self.PNG)
        self.proc.stdin.close()
        try:
            wait_for(lambda: "image/png" in clipboard_targets(), what="the image on the clipboard")
        except AssertionError:
            self.stop()
            raise

    def still_owns(self):
        return self.proc.poll() is None

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait()


class FromQuillbox(QuillboxTestCase):
    def test_menu_paste_reaches_the_editor_and_quillbox_ends_afterwards(self):
        library = os.path.join(self.home, "library")
        os.mkdir(library)
        with open(os.path.join(library, "Only.pbi"), "w") as f:
            f.write("; the one entry\n")
        ide = self.start_ide()
        owner = ClipboardOwner(USER_TEXT.encode("utf-8"))
        self.addCleanup(owner.stop)
        q = self.start(library, env={"PB_TOOL_Scintilla": str(ide.window), "PB_TOOL_MainWindow": str(ide.window)})
        main = q.main_window()
        wait_for(lambda: active_window() == main, what="Quillbox to be active")
        # The entry is the tree's first row; its menu's fourth item pastes.
        run("xdotool", "mousemove", "--window", str(main), "60", "8", "click", "1")
        before = set(windows_of(q.pid))
        run("xdotool", "click", "3")
        wait_for(lambda: set(windows_of(q.pid)) - before, what="the entry menu")
        run("xdotool", "key", "Down", "Down", "Down", "Down", "Return")
        self.assertEqual(q.wait_exit(), 0)
        wait_for(lambda: read_clipboard() == USER_TEXT.encode(), what="the user's text back on the clipboard")
        expected = 'XIncludeFile "%s"\n; scratch\n' % os.path.join(library, "Only.pbi")
        save_and_wait_for(ide.window, ide.file, expected.encode("utf-8"), "the editor to hold the include line")
        with open(self.settings_file(), "rb") as f:
            self.assertIn(b"SplitterGadget", f.read())


    def test_paste_source_puts_the_entrys_text_at_the_caret(self):
        library = os.path.join(self.home, "library")
        os.mkdir(library)
        # ANSI, as an old library file: the preview reads the byte E9 as "é".
        with open(os.path.join(library, "Only.pbi"), "wb") as f:
            f.write(b"; caf\xe9\nProcedure Go()\nEndProcedure\n")
        ide = self.start_ide()
        owner = ClipboardOwner(USER_TEXT.encode("utf-8"))
        self.addCleanup(owner.stop)
        q = self.start(library, env={"PB_TOOL_Scintilla": str(ide.window), "PB_TOOL_MainWindow": str(ide.window)})
        main = q.main_window()
        wait_for(lambda: active_window() == main, what="Quillbox to be active")
        run("xdotool", "mousemove", "--window", str(main), "60", "8", "click", "1")
        before = set(windows_of(q.pid))
        run("xdotool", "click", "3")
        wait_for(lambda: set(windows_of(q.pid)) - before, what="the entry menu")
        # Open Source, Open Example, Open Folder, the two include items, then Paste Source.
        run("xdotool", "key", "Down", "Down", "Down", "Down", "Down", "Down", "Return")
        self.assertEqual(q.wait_exit(), 0)
        wait_for(lambda: read_clipboard() == USER_TEXT.encode(), what="the user's text back on the clipboard")
        # The editor turns the pasted CR LF into the line ends of its document.
        expected = b"; caf\xc3\xa9\nProcedure Go()\nEndProcedure\n; scratch\n"
        save_and_wait_for(ide.window, ide.file, expected, "the editor to hold the entry's text")


class KeyState(BridgeTestCase):
    def test_held_keys_read_down(self):
        rows = [
            ("left ctrl", "Control_L", {"control": "1", "v": "0"}),
            ("right ctrl", "Control_R", {"control": "1", "v": "0"}),
            ("v", "v", {"control": "0", "v": "1"}),
            ("shift is neither", "Shift_L", {"control": "0", "v": "0"}),
        ]
        for name, key, expected in rows:
            with self.subTest(name):
                run("xdotool", "keydown", key)
                try:
                    self.assertEqual(self.driver("key-state").finish(), expected)
                finally:
                    run("xdotool", "keyup", key)
        self.assertEqual(self.driver("key-state").finish(), {"control": "0", "v": "0"})


if __name__ == "__main__":
    unittest.main()
