"""Quillbox's shell on a real X server: how it starts in each mode, where its
window lies, the menu bar in the corner, and the ways it ends."""

import os
import signal
import subprocess
import tempfile
import unittest

from harness import (BINARY_DIR, QuillboxTestCase, activate, active_window, geometry, holds_for, minimum_size, move_pointer,
                     press_key, screen_size, screenshot, wait_for, window_property, clipboard_text,
                     windows)


class SmallEditor:
    """A plain window of a given size in the IDE's editor's place (xmessage: it
    takes any size it is given)."""

    def __init__(self, width, height):
        title = "quillbox-small-editor-%d" % os.getpid()
        self.proc = subprocess.Popen(["xmessage", "-geometry", "%dx%d+120+90" % (width, height),
                                      "-title", title, "editor"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = wait_for(lambda: next(iter(windows("^%s$" % title)), None), what="the small editor")
        wait_for(lambda: geometry(self.window)[2:] == (width, height), what="the small editor's size")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


class StandAlone(QuillboxTestCase):
    def test_warns_first_then_centred_captioned_window_and_ends_on_lost_foreground(self):
        ide = self.start_ide()
        q = self.start()
        box = q.message_box()
        # The warning comes before any other window of Quillbox is shown.
        self.assertEqual(q.windows(), [box])
        press_key(box, "Return")
        main = q.main_window(size=(800, 600))
        x, y, w, h = geometry(main)
        sw, sh = screen_size()
        # Centred by its outer size: the caption makes the top margin the larger one.
        self.assertLessEqual(abs((x + w / 2) - sw / 2), 8)
        self.assertLessEqual(abs((y + h / 2) - sh / 2), 40)
        extents = window_property(main, "_NET_FRAME_EXTENTS")
        self.assertNotIn("0, 0, 0, 0", extents, "a stand-alone window has a caption")
        wait_for(lambda: active_window() == main, what="Quillbox to be active")
        activate(ide.window)
        self.assertEqual(q.wait_exit(), 0)
        with open(self.settings_file(), "rb") as f:
            self.assertTrue(f.read().startswith(b"\xef\xbb\xbf\r\n"))

    def test_sigterm_ends_without_saving(self):
        # Closing the window saves (test_keys); the session's end does not.
        q = self.start()
        press_key(q.message_box(), "Return")
        main = q.main_window(size=(800, 600))
        wait_for(lambda: active_window() == main, what="Quillbox to be active")
        q.proc.send_signal(signal.SIGTERM)
        self.assertEqual(q.wait_exit(), 0)
        self.assertFalse(os.path.exists(self.settings_file()))


class ToolMode(QuillboxTestCase):
    def test_lies_exactly_over_the_editor_window(self):
        ide = self.start_ide()
        q = self.start(env={"PB_TOOL_Scintilla": str(ide.window), "PB_TOOL_MainWindow": str(ide.window)})
        target = geometry(ide.window)
        main = q.main_window()
        wait_for(lambda: geometry(main) == target, what="Quillbox over the editor")
        self.assertIn("0, 0, 0, 0", window_property(main, "_NET_FRAME_EXTENTS"))
        self.assertEqual(minimum_size(main), (300, 300))
        # No warning in tool mode.
        self.assertEqual(q.windows(), [main])
        wait_for(lambda: active_window() == main, what="Quillbox to be active")
        activate(ide.window)
        self.assertEqual(q.wait_exit(), 0)

    def test_covers_an_editor_smaller_than_the_minimum_size_exactly(self):
        ide = self.start_ide()
        editor = SmallEditor(250, 200)
        self._started.append(editor)
        q = self.start(env={"PB_TOOL_Scintilla": str(editor.window), "PB_TOOL_MainWindow": str(ide.window)})
        target = geometry(editor.window)
        main = wait_for(lambda: next((w for w in q.windows() if geometry(w) == target), None),
                        what="Quillbox over the small editor")
        self.assertEqual(minimum_size(main), (250, 200))
        wait_for(lambda: active_window() == main, what="Quillbox to be active")
        activate(ide.window)
        self.assertEqual(q.wait_exit(), 0)

    def test_handle_that_reads_as_zero_gives_tool_form_and_the_warning(self):
        q = self.start(env={"PB_TOOL_Scintilla": "letters"})
        box = q.message_box()
        press_key(box, "Return")
        main = q.main_window()
        wait_for(lambda: "0, 0, 0, 0" in window_property(main, "_NET_FRAME_EXTENTS"),
                 what="a frameless window")

    def test_menu_bar_shows_only_from_the_top_left_corner(self):
        ide = self.start_ide()
        q = self.start(env={"PB_TOOL_Scintilla": str(ide.window), "PB_TOOL_MainWindow": str(ide.window)})
        main = q.main_window()
        wait_for(lambda: active_window() == main, what="Quillbox to be active")
        x, y, _, _ = geometry(main)
        shots = tempfile.mkdtemp(dir=self.home)
        counter = [0]

        def top_strip():
            counter[0] += 1
            data = screenshot(main, os.path.join(shots, "%d.png" % counter[0]))
            return data

        move_pointer(x + 300, y + 200)
        hidden = wait_for(lambda: top_strip(), what="a first picture")
        wait_for(lambda: top_strip() == hidden, what="a steady picture")

        move_pointer(x + 90, y + 0)
        self.assertTrue(holds_for(lambda: top_strip() == hidden), "no bar at (90, 0)")
        move_pointer(x + 89, y + 4)
        shown = wait_for(lambda: (lambda s: s if s != hidden else None)(top_strip()), what="the menu bar")
        # Once shown, the bar itself and the client rows just below it keep it.
        move_pointer(x + 89, y + 5)
        self.assertTrue(holds_for(lambda: top_strip() != hidden), "the bar stays at row 5")
        move_pointer(x + 200, y + 200)
        wait_for(lambda: top_strip() == hidden, what="the bar to go")
        del shown


class Faults(QuillboxTestCase):
    def test_fatal_signal_is_reported_and_leaves_the_text_on_the_clipboard(self):
        q = self.start()
        press_key(q.message_box(), "Return")
        q.main_window(size=(800, 600))
        q.proc.send_signal(signal.SIGSEGV)
        report = wait_for(lambda: next(iter(__import__("harness").windows("^Quillbox - Error$")), None),
                          what="the error report")
        # In front of the faulted window, which no longer answers.
        wait_for(lambda: active_window() == report, what="the report to be active")
        press_key(report, "Return")
        self.assertEqual(q.wait_exit(), 0)
        wait_for(lambda: clipboard_text() == "Message: Invalid memory access\r\nLine: -1",
                 what="the report on the clipboard")
        self.assertFalse(os.path.exists(self.settings_file()))

    def test_threads_faulting_at_once_give_one_report(self):
        # Eight threads other than the GUI thread fault together: the first
        # reports, and the others must neither end the process first nor
        # report again.
        preload = os.path.join(BINARY_DIR, "fault-threads.so")
        q = self.start(env={"LD_PRELOAD": preload})
        press_key(q.message_box(), "Return")
        q.main_window(size=(800, 600))
        q.proc.send_signal(signal.SIGUSR2)
        reports = lambda: windows("^Quillbox - Error$")
        report = wait_for(lambda: next(iter(reports()), None), what="the error report")
        self.assertTrue(holds_for(lambda: reports() == [report]), "one report only")
        # The GUI thread stops too: it neither ends Quillbox under the report
        # nor saves the settings when the report takes the foreground.
        self.assertIsNone(q.proc.poll(), "the faulted process waits for its report")
        press_key(report, "Return")
        self.assertEqual(q.wait_exit(), 0)
        wait_for(lambda: clipboard_text() == "Message: Invalid memory access\r\nLine: -1",
                 what="the report on the clipboard")
        self.assertFalse(os.path.exists(self.settings_file()))


if __name__ == "__main__":
    unittest.main(verbosity=2)
