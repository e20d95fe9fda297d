"""Quillbox on a Wayland desktop: a real compositor beside the X server, as
Xwayland stands beside it on most desktops. Quillbox keeps to X11, where its
bridge to the IDE works, and without any X display it says so and ends."""

import os
import subprocess
import unittest

from harness import QUILLBOX, SAMPLE_LIBRARY, TIMEOUT, QuillboxTestCase
from wayland_session import Sway

import test_paste

sway = None
saved_environment = {}


def setUpModule():
    global sway
    sway = Sway()
    for key, value in list(sway.environment().items()) + [("QT_QPA_PLATFORM", None)]:
        saved_environment[key] = os.environ.get(key)
        if value is None:
            os.environ.pop(key, None)
        else:
            os.environ[key] = value


def tearDownModule():
    for key, value in saved_environment.items():
        if value is None:
            os.environ.pop(key, None)
        else:
            os.environ[key] = value
    if sway is not None:
        sway.stop()


# The paste tests again, with the compositor's socket in the environment of
# every program they start (this module's set-up gives it to them).
class PasteBesideWayland(test_paste.Paste):
    pass


# The compositor accepts Qt's clients: left to itself, Qt would open
# Quillbox's windows there, out of the IDE's and the tests' reach.
class PasteFromQuillboxBesideWayland(test_paste.FromQuillbox):
    pass


class WithoutX11Display(QuillboxTestCase):
    def test_one_line_on_standard_error_and_a_failure_code(self):
        rows = [
            ("no display at all", {"DISPLAY": None, "WAYLAND_DISPLAY": None}, "DISPLAY is not set"),
            ("only the Wayland compositor", {"DISPLAY": None}, "DISPLAY is not set"),
            ("an X display nobody serves", {"DISPLAY": ":4999"}, "none answers at DISPLAY=:4999"),
        ]
        for name, changes, reason in rows:
            with self.subTest(name):
                environment = dict(os.environ, HOME=self.home)
                for key, value in changes.items():
                    if value is None:
                        environment.pop(key, None)
                    else:
                        environment[key] = value
                result = subprocess.run([QUILLBOX, SAMPLE_LIBRARY], env=environment, capture_output=True,
                                        text=True, timeout=TIMEOUT)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr.splitlines(), [
                    "Quillbox needs an X11 display (Xwayland on Wayland desktops), and %s." % reason])
                self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    unittest.main()
