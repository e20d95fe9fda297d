"""The keys a user presses first, on the real program: the tree's commands,
the pop-up menu at the selected item, the menu bar by F10 and by Alt alone,
Escape that cancels first and then hands the IDE back, and the stand-alone
window that closes like any other, its settings saved each time."""

import os
import unittest

from harness import (AccessibilityBus, QuillboxTestCase, SAMPLE_LIBRARY, active_window, clipboard_text, geometry,
                     holds_for, move_pointer, run, wait_for, window_property)


def key(*keys):
    run("xdotool", "key", "--clearmodifiers", *keys)


class Keys(QuillboxTestCase):
    def setUp(self):
        super().setUp()
        self.bus = AccessibilityBus.shared()

    def showing(self, name, role):
        node = self.bus.find("Quillbox", name, role)
        if node is None:
            return False
        try:
            return node.getState().contains(self.bus.pyatspi.STATE_SHOWING)
        except Exception:
            return False

    def test_the_keys_in_tool_form_and_escape_hands_the_ide_back(self):
        ide = self.start_ide()
        # GUI/Window.pb selected.
        with open(self.settings_file(), "wb") as f:
            f.write(b"TreeListGadgetState = 2\r\n")
        library = SAMPLE_LIBRARY + "/"
        q = self.start(library, env={"PB_TOOL_Scintilla": str(ide.window), "PB_TOOL_MainWindow": str(ide.window)})
        main = q.main_window()
        wait_for(lambda: active_window() == main, what="Quillbox to be active")
        cell = wait_for(lambda: self.bus.find("Quillbox", "Window.pb", "table cell"), what="the selected entry's cell")
        cx, cy, cw, ch = cell.queryComponent().getExtents(self.bus.pyatspi.DESKTOP_COORDS)
        # Far from the entry, so that a menu at the pointer shows.
        x, y, w, h = geometry(main)
        move_pointer(x + w - 10, y + h - 10)

        key("ctrl+c")
        include = 'XIncludeFile "%sGUI/Window.pb"' % library
        wait_for(lambda: clipboard_text().rstrip("\r\n") == include, what="the include line on the clipboard")
        key("ctrl+shift+c")
        with open(os.path.join(SAMPLE_LIBRARY, "GUI", "Window.pb"), "rb") as f:
            first_line = f.read().decode("utf-8").lstrip("\ufeff").splitlines()[0]
        wait_for(lambda: clipboard_text().startswith(first_line), what="the entry's source on the clipboard")

        for menu_key in ("shift+F10", "Menu"):
            with self.subTest(menu_key):
                key(menu_key)
                popup = wait_for(lambda: next(iter(w for w in q.windows(None) if w != main), None),
                                 what="the pop-up menu")
                px, py, _, _ = geometry(popup)
                self.assertTrue(cx <= px <= cx + cw and cy <= py <= cy + ch + 1,
                                "menu at %d,%d, the entry at %d,%d %dx%d" % (px, py, cx, cy, cw, ch))
                key("Escape")
                wait_for(lambda: popup not in q.windows(None), what="the pop-up menu to close")
                self.assertIsNone(q.proc.poll())

        # The bar shown by a key stays with the pointer far from its corner.
        for bar_key in ("F10", "alt"):
            with self.subTest(bar_key):
                key(bar_key)
                wait_for(lambda: self.showing("Options", "menu item"), what="the menu bar")
                self.assertTrue(holds_for(lambda: self.showing("Options", "menu item"), duration=0.3))
                key("Escape")
                wait_for(lambda: not self.showing("Options", "menu item"), what="the menu bar to go")
                self.assertIsNone(q.proc.poll())
        # Alt with another key, here Alt+Right, is no Alt alone.
        key("alt+Right")
        self.assertTrue(holds_for(lambda: not self.showing("Options", "menu item"), duration=0.3))

        # Typing opens the find field; Escape empties it, then closes it, and only then hands over.
        key("w", "i", "n")
        wait_for(lambda: self.showing("Find", "text"), what="the find field")
        key("Escape")
        key("Escape")
        wait_for(lambda: not self.showing("Find", "text"), what="the find field to close")
        self.assertIsNone(q.proc.poll())
        key("Escape")
        self.assertEqual(q.wait_exit(), 0)
        wait_for(lambda: active_window() == ide.window, what="the IDE in front")
        with open(self.settings_file(), "rb") as f:
            self.assertIn(b"TreeListGadgetState = 2\r\n", f.read())

    def test_closing_ends_with_the_settings_saved(self):
        ide = self.start_ide()
        # Started by hand the window closes like any other; in tool form with
        # no IDE window known, Escape has nobody to hand over to and ends all the same.
        # A home where the IDE has never run has no settings folder yet: the
        # first save makes it.
        rows = [
            ("stand-alone, Alt+F4", {}, "alt+F4", False),
            ("stand-alone, Escape, the IDE never run", {}, "Escape", True),
            ("tool form without the IDE's main window, Escape", {"PB_TOOL_Scintilla": str(ide.window)}, "Escape",
             False),
        ]
        for name, env, keys, fresh in rows:
            with self.subTest(name):
                if os.path.exists(self.settings_file()):
                    os.remove(self.settings_file())
                if fresh:
                    os.rmdir(os.path.dirname(self.settings_file()))
                q = self.start(env=env)
                if not env:
                    notice = q.message_box()
                    run("xdotool", "windowactivate", "--sync", str(notice), check=False)
                    key("Return")
                main = q.main_window(size=(800, 600) if not env else None)
                wait_for(lambda: active_window() == main, what="Quillbox to be active")
                if not env:
                    # The window manager offers to close it: the close button.
                    self.assertIn("_NET_WM_ACTION_CLOSE", window_property(main, "_NET_WM_ALLOWED_ACTIONS"))
                key(keys)
                self.assertEqual(q.wait_exit(), 0)
                with open(self.settings_file(), "rb") as f:
                    self.assertIn(b"TreeListGadgetState = ", f.read())

if __name__ == "__main__":
    unittest.main(verbosity=2)
