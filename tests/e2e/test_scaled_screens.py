"""Quillbox on scaled X screens, scaled through QT_SCALE_FACTOR, through
Xft.dpi in the X resources as desktops set it, and on two screens of
different scales: the tool panel lies on the editor's very device pixels,
its minimum size stays within them at the editor's screen's scale, and the
menu bar's corner is measured in scaled pixels; the stand-alone window is
800 x 600 scaled pixels, centred."""

import contextlib
import os
import subprocess
import unittest

from randr_monitors import set_monitors
from harness import (TIMEOUT, QuillboxTestCase, activate, active_window, geometry, holds_for, minimum_size,
                     move_pointer, press_key, run, screen_size, screenshot, wait_for, windows)


class EditorWindow:
    """A plain window of a known device size in the IDE's editor's place
    (xmessage takes any size it is given)."""

    def __init__(self, left, width, height):
        title = "quillbox-scaled-editor-%d-%dx%d" % (os.getpid(), width, height)
        self.proc = subprocess.Popen(["xmessage", "-geometry", "%dx%d+%d+207" % (width, height, left), "-title",
                                      title, "editor"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = wait_for(lambda: next(iter(windows("^%s$" % title)), None), what="the editor window")
        wait_for(lambda: geometry(self.window)[2:] == (width, height), what="the editor window's size")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


@contextlib.contextmanager
def private_display(screen):
    """A private X server with openbox, made the display of what the block
    starts: {"dpi": N} puts Xft.dpi in its resources, as a desktop's scale
    setting leaves it; {"monitors": [...]} divides it into screens
    (randr_monitors). A server of its own, so that a test ended half-way
    leaves nothing behind on the display the other tests share."""
    if screen is None:
        yield
        return
    read_end, write_end = os.pipe()
    # -noreset: the server keeps its resources while no client is connected.
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen.get("size", "1600x1200")
                               + "x24", "-nolisten", "tcp", "-noreset"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    window_manager = None
    saved = os.environ.get("DISPLAY")
    try:
        with os.fdopen(read_end, "rb") as numbers:
            number = numbers.readline().strip().decode()
        if not number.isdigit():
            raise AssertionError("the private X server did not start")
        os.environ["DISPLAY"] = ":" + number
        if "monitors" in screen:
            set_monitors(os.environ["DISPLAY"], screen["monitors"])
        window_manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL)
        wait_for(lambda: "window id" in run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False),
                 what="openbox on the private X server")
        if "dpi" in screen:
            run("xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                "Xft.dpi:\t%d\n" % screen["dpi"])
        yield
    finally:
        if saved is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = saved
        for proc in (window_manager, server):
            if proc is not None and proc.poll() is None:
                proc.terminate()
                proc.wait(timeout=TIMEOUT)


class ScaledScreens(QuillboxTestCase):
    def test_tool_panel_lies_on_the_editors_device_pixels(self):
        # Odd sizes have no exact scaled equivalent at 1.5 or 2; the small
        # editor is below the minimum size at every scale.
        #
        # A desktop of two screens, 200 % on the left (the primary one) and
        # 150 % on the right, with a small editor on the right one: its
        # minimum size shows that the scale is the editor's screen's, not
        # the primary one's.
        two_screens = {"size": "2400x1200", "monitors": [("LEFT", 0, 0, 1000, 1200), ("RIGHT", 1000, 0, 1400, 1200)]}
        cases = [
            # name, Quillbox's environment, private display, scale, editor's left edge and size
            ("QT_SCALE_FACTOR=1", {"QT_SCALE_FACTOR": "1"}, None, 1.0, (351, 901, 601)),
            ("QT_SCALE_FACTOR=1.5", {"QT_SCALE_FACTOR": "1.5"}, None, 1.5, (351, 901, 601)),
            ("QT_SCALE_FACTOR=2", {"QT_SCALE_FACTOR": "2"}, None, 2.0, (351, 251, 199)),
            ("Xft.dpi 144", {}, {"dpi": 144}, 1.5, (351, 251, 199)),
            ("Xft.dpi 192", {}, {"dpi": 192}, 2.0, (351, 901, 601)),
            ("two screens", {"QT_SCREEN_SCALE_FACTORS": "LEFT=2;RIGHT=1.5"}, two_screens, 1.5, (1201, 251, 199)),
        ]
        shots = os.path.join(self.home, "shots")
        os.makedirs(shots)
        for name, env, display, scale, (left, *size) in cases:
            with self.subTest(name), private_display(display):
                editor = EditorWindow(left, *size)
                self.addCleanup(editor.stop)
                q = self.start(env=dict(env, PB_TOOL_Scintilla=str(editor.window),
                                        PB_TOOL_MainWindow=str(editor.window)))
                target = geometry(editor.window)
                try:
                    main = wait_for(lambda: next((w for w in q.windows() if geometry(w) == target), None),
                                    what="Quillbox exactly over the editor %s" % (target,))
                except AssertionError as e:
                    raise AssertionError("%s; Quillbox's windows lie at %s" % (e, [geometry(w) for w in q.windows()]))

                # The minimum holds the panel no larger than the editor, and
                # to 300 scaled pixels where the editor is larger (Qt rounds
                # it to device pixels, at most a scaled pixel off).
                for got, device in zip(minimum_size(main), size):
                    self.assertLessEqual(got, device)
                    self.assertLessEqual(abs(got - min(device, 300 * scale)), scale)

                # The menu bar's corner is 90 x 5 scaled pixels: a point past
                # 90 x 5 device pixels but inside the scaled corner shows the bar,
                # and the bar coming in leaves the panel where it is.
                wait_for(lambda: active_window() == main, what="Quillbox to be active")
                x, y, _, _ = target
                move_pointer(x + size[0] - 10, y + size[1] - 10)
                counter = [0]

                def picture():
                    counter[0] += 1
                    return screenshot(main, os.path.join(shots, "%d.png" % counter[0]))

                # Two pictures alike in a row: the panel has painted.
                last = [picture()]

                def steady():
                    now, before = picture(), last[0]
                    last[0] = now
                    return now if now == before else None

                hidden = wait_for(steady, what="a steady picture")
                move_pointer(x + int(80 * scale), y + int(3 * scale))
                wait_for(lambda: picture() != hidden, what="the menu bar")
                self.assertTrue(holds_for(lambda: geometry(main) == target, duration=0.3),
                                "the panel stays on the editor with its menu bar")

                activate(editor.window)
                self.assertEqual(q.wait_exit(), 0)
                editor.stop()

    def test_stand_alone_window_is_800_by_600_scaled_pixels_centred(self):
        q = self.start(env={"QT_SCALE_FACTOR": "1.5"})
        press_key(q.message_box(), "Return")
        main = q.main_window(size=(1200, 900))
        x, y, w, h = geometry(main)
        sw, sh = screen_size()
        self.assertLessEqual(abs((x + w / 2) - sw / 2), 8)
        self.assertLessEqual(abs((y + h / 2) - sh / 2), 40)


if __name__ == "__main__":
    unittest.main(verbosity=2)
