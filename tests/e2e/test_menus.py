"""The pop-up menu on what is under the pointer, failures told in the window,
and the tree as the user left it after each change. QMenu's keys pass over
disabled items, so which item a key reaches shows which items are enabled."""

import os
import shutil
import signal
import unittest

from harness import (AccessibilityBus, QuillboxTestCase, SAMPLE_LIBRARY, active_window, click, geometry,
                     holds_for, move_pointer, press_key, run, stand_in_opener, type_text, wait_for)


def read_text(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


class MenuTestCase(QuillboxTestCase):
    def setUp(self):
        super().setUp()
        self.bus = AccessibilityBus.shared()
        self.library = os.path.join(self.home, "library")

    def start_over_ide(self, env=None, main_window=None):
        self.ide = self.start_ide()
        environment = {"PB_TOOL_Scintilla": str(self.ide.window),
                       "PB_TOOL_MainWindow": str(main_window or self.ide.window)}
        environment.update(env or {})
        self.q = self.start(self.library, env=environment)
        self.main = self.q.main_window()
        wait_for(lambda: active_window() == self.main, what="Quillbox to be active")

    def selected(self, name):
        node = self.bus.find("Quillbox", name, "table cell")
        return node is not None and node.getState().contains(self.bus.pyatspi.STATE_SELECTED)

    def menu_at(self, x, y, *keys):
        """Right-clicks at x, y and presses the keys in the pop-up menu."""
        # Keys sent while the window manager has yet to give the focus back
        # (after a message box, say) reach no window of Quillbox's at all.
        wait_for(lambda: active_window() == self.main, what="Quillbox to be active")
        # The pop-up is a window that was not there before the click: a box
        # still on its way out must not pass for it, or the keys would reach
        # the tree instead.
        before = set(self.q.windows(None))
        click(x, y, button=3)
        wait_for(lambda: set(self.q.windows(None)) - before, what="the pop-up menu")
        run("xdotool", "key", *keys)

    def menu_on(self, item, *keys):
        self.menu_at(*self.bus.wait_centre("Quillbox", item, "table cell"), *keys)

    def below_the_items(self):
        x, y, _, height = geometry(self.main)
        return x + 40, y + height - 30

    def answer_name(self, title, name):
        dialog = wait_for(lambda: next(iter(self.q.windows("^%s$" % title)), None), what="the dialog " + title)
        press_key(dialog, "ctrl+a")
        type_text(name)
        press_key(dialog, "Return")

    def previews(self):
        """The text of the Source and the Example preview, in the tabs' order:
        the pages lie beside the tabs. Each is asked for within its length
        only (asked past its end, a preview's accessibility can stall)."""
        pyatspi = self.bus.pyatspi
        frame = wait_for(lambda: self.bus.find("Quillbox", "Quillbox", "frame"), what="the main window")
        tabs = pyatspi.findDescendant(frame, lambda node: node.getRoleName() == "page tab list")
        pages = next(node for node in tabs.parent if node.getRoleName() == "layered pane")
        texts = []
        for page in pages:
            preview = page if page.getRoleName() == "text" else \
                pyatspi.findDescendant(page, lambda node: node.getRoleName() == "text")
            text = preview.queryText()
            texts.append(text.getText(0, text.characterCount))
        return texts

    def wait_for_previews(self, source, example):
        wait_for(lambda: self.previews() == [source, example], what="the previews to show %r" % source)

    def message(self, text):
        """Waits for the message box that says text, and closes it."""
        # Over a small editor the main window itself is smaller than a box would be.
        box = wait_for(lambda: next((w for w in self.q.windows() if w != self.main), None),
                       what="a message box of Quillbox's")
        self.bus.wait_centre("Quillbox", text)
        press_key(box, "Return")
        wait_for(lambda: box not in self.q.windows(None), what="the message to close")


class EmptySpace(MenuTestCase):
    def test_an_empty_library_is_filled_from_the_empty_space(self):
        os.makedirs(self.library)
        opener_bin, opened = stand_in_opener(self.home)
        self.start_over_ide(env={"PATH": opener_bin + os.pathsep + os.environ.get("PATH", "")})

        # Rename and Delete are disabled here: two steps up from the bottom is New Folder.
        self.menu_at(*self.below_the_items(), "Up", "Up", "Return")
        self.answer_name("Quillbox - New Folder", "Box")
        wait_for(lambda: os.path.isdir(os.path.join(self.library, "Box")), what="the folder in the root")
        wait_for(lambda: self.selected("Box"), what="the new folder selected")

        # The right click below the items lets go of Box: the source goes into the root.
        self.menu_at(*self.below_the_items(), "Up", "Return")
        self.answer_name("Quillbox - New Source", "First")
        press_key(self.q.message_box(), "n")  # no example
        created = os.path.join(self.library, "First.pb")
        wait_for(lambda: os.path.exists(created), what="the source in the root")
        self.assertEqual(os.listdir(os.path.join(self.library, "Box")), [])
        wait_for(lambda: created in read_text(opened), what="the source opened")
        wait_for(lambda: self.selected("First.pb"), what="the new source selected")
        self.assertIsNone(self.q.proc.poll())

    def test_on_a_folder_only_the_folder_items_act(self):
        shutil.copytree(SAMPLE_LIBRARY, self.library)
        opener_bin, opened = stand_in_opener(self.home)
        self.start_over_ide(env={"PATH": opener_bin + os.pathsep + os.environ.get("PATH", "")})
        folder = "file://" + os.path.join(self.library, "Math") + "/"
        # Down from the top passes Open Source and Open Example; Up from the
        # bottom passes the four paste and copy items.
        for count, keys in enumerate([("Down", "Return"), ("Up",) * 5 + ("Return",)], start=1):
            self.menu_on("Math", *keys)
            wait_for(lambda: read_text(opened).splitlines() == [folder] * count,
                     what="the folder opened, %d" % count)
        self.assertIsNone(self.q.proc.poll())


class Failures(MenuTestCase):
    def test_failures_are_told_in_the_window(self):
        shutil.copytree(SAMPLE_LIBRARY, self.library)
        # No opener on the way, and an IDE window that never comes to the front.
        empty_bin = os.path.join(self.home, "empty-bin")
        os.makedirs(empty_bin)
        root = int(run("xwininfo", "-root").split("Window id:")[1].split()[0], 16)
        self.start_over_ide(env={"PATH": empty_bin}, main_window=root)
        x, y = self.bus.wait_centre("Quillbox", "Math", "table cell")
        click(x, y, repeat=2)
        entry = os.path.join(self.library, "Math", "Vector.pb")
        self.assertTrue(os.path.exists(entry))

        self.menu_on("Vector.pb", "Down", "Return")  # Open Source
        self.message('Nothing could open "%s": neither the IDE nor an application of the desktop took the file.'
                     % entry)

        self.menu_on("Vector.pb", "Down", "Down", "Down", "Down", "Return")  # Paste XIncludeFile to IDE
        self.message("The text did not reach the IDE: the IDE's window did not come to the front.")

        # The menu bar shows while the pointer rests in the top-left corner.
        mx, my, _, _ = geometry(self.main)
        move_pointer(mx + 10, my + 2)
        click(*self.bus.wait_centre("Quillbox", "?"))
        click(*self.bus.wait_centre("Quillbox", "Website"))
        # The guide comes with the program: no opener is asked, even with none there.
        guide = wait_for(lambda: next(iter(self.q.windows("^Quillbox - User Guide$")), None),
                         what="the user guide's window")
        self.bus.wait_centre("Quillbox", "User Guide")
        press_key(guide, "Escape")
        wait_for(lambda: guide not in self.q.windows(None), what="the guide to close")
        self.assertIn(self.main, self.q.windows(None))

        # An opener that is found, started, and gives up: that is told too.
        opener = os.path.join(empty_bin, "xdg-open")
        asked = os.path.join(self.home, "asked.txt")
        with open(opener, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s %%s\\n" "$$" "$*" >> "%s"\nexit 3\n' % asked)
        os.chmod(opener, 0o755)
        self.menu_on("Vector.pb", "Down", "Return")  # Open Source
        self.message('Nothing could open "%s": neither the IDE nor an application of the desktop took the file.'
                     % entry)
        self.assertEqual(len(read_text(asked).splitlines()), 1)

        # One that runs the application in its own foreground does not return
        # for now: no word of it, and Quillbox goes on.
        with open(opener, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s %%s\\n" "$$" "$*" >> "%s"\nexec /bin/sleep 600\n' % asked)
        self.menu_on("Vector.pb", "Down", "Return")  # Open Source
        lines = wait_for(lambda: read_text(asked).splitlines()[1:], what="the opener started again")
        self.addCleanup(os.kill, int(lines[0].split()[0]), signal.SIGKILL)
        self.assertEqual(lines[0].split()[1], "file://" + entry)
        self.assertTrue(holds_for(lambda: self.q.windows() == [self.main]), "no message while the opener runs")
        self.assertIsNone(self.q.proc.poll())


class TreeState(MenuTestCase):
    def setUp(self):
        super().setUp()
        for folder in ("Outer", os.path.join("Outer", "Inner")):
            os.makedirs(os.path.join(self.library, folder))
        names = ["A%02d.pb" % i for i in range(8)] + ["Z%02d.pb" % i for i in range(40)]
        names += [os.path.join("Outer", n) for n in ("Net.pbi", "Net_Example.pbi", "Web.pbi", "Web_Example.pbi",
                                                     "Zip.pbi")]
        for name in names:
            with open(os.path.join(self.library, name), "wb") as f:
                f.write(b"; " + name.encode() + b"\r\n")

    def top(self, name):
        return self.bus.centre(wait_for(lambda: self.bus.find("Quillbox", name, "table cell"), what=name))[1]

    def test_changes_keep_open_folders_and_the_scroll_position(self):
        self.start_over_ide()
        click(*self.bus.wait_centre("Quillbox", "Outer", "table cell"), repeat=2)
        x, _ = self.bus.wait_centre("Quillbox", "Zip.pbi", "table cell")
        # Scrolled down a little, so that a refresh that loses the position shows.
        for _ in range(2):
            run("xdotool", "mousemove", str(x), str(self.top("Zip.pbi")), "click", "5")
        wait_for(lambda: self.top("A00.pb") < geometry(self.main)[1], what="the tree scrolled")
        place = self.top("Zip.pbi")

        click(x, self.top("Web.pbi"))
        wait_for(lambda: self.selected("Web.pbi"), what="Web.pbi selected")
        run("xdotool", "key", "F2")
        self.answer_name("Quillbox - Rename", "Www.pbi")
        wait_for(lambda: self.selected("Www.pbi"), what="the renamed entry selected")
        self.assertEqual(self.top("Zip.pbi"), place)

        self.menu_on("Net.pbi", "Up", "Return")  # Delete
        box = self.q.message_box()
        self.wait_for_previews("; Outer/Net.pbi\r\n", "; Outer/Net_Example.pbi\r\n")
        press_key(box, "y")
        wait_for(lambda: self.bus.find("Quillbox", "Net.pbi", "table cell") is None, what="Net.pbi gone")
        # The next sibling takes the selection, and both tabs show it.
        wait_for(lambda: self.selected("Www.pbi"), what="the neighbour selected")
        self.wait_for_previews("; Outer/Web.pbi\r\n", "; Outer/Web_Example.pbi\r\n")
        # One row fewer above Zip.pbi, and nothing else moved.
        self.assertLess(self.top("Zip.pbi"), place)
        place = self.top("Zip.pbi")

        self.menu_on("Zip.pbi", "Up", "Up", "Up", "Up", "Return")  # New Folder, beside Zip.pbi
        self.answer_name("Quillbox - New Folder", "Made")
        wait_for(lambda: os.path.isdir(os.path.join(self.library, "Outer", "Made")), what="the new folder")
        wait_for(lambda: self.selected("Made"), what="the new folder selected")
        self.assertGreater(self.top("Zip.pbi"), place)
        self.assertIsNotNone(self.bus.find("Quillbox", "Inner", "table cell"))
        self.assertIsNone(self.q.proc.poll())


if __name__ == "__main__":
    unittest.main(verbosity=2)
