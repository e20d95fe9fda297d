"""What a new user first sees: Quillbox started by hand without the IDE's
preference file shows the IDE's own default look, a preview opens at the top
of its file, the texts read right, every control has an accessible name, and
the screenshot that ./run.sh takes without a display shows an entry folded
and highlighted in its preview."""

import os
import subprocess
import unittest

from gi.repository import GLib

from harness import (AccessibilityBus, BINARY_DIR, Picture, QuillboxTestCase, SAMPLE_LIBRARY, SOURCE_DIR, TIMEOUT,
                     choose_from_entry_menu, click, press_key, screenshot, type_text, wait_for)

NOT_A_TOOL = ("Please run this program as a tool from the PureBasic IDE or JaPBe!\n\n"
              "This program is not designed to run standalone, some features may not work correctly!")

# The IDE's default scheme, as red, green, blue.
BACKGROUND = (0xFF, 0xFF, 0xDF)
LINE_NUMBER_BACK = (0xFF, 0xFF, 0xD7)
COMMENT = (0x00, 0xAA, 0xAA)
KEYWORD = (0x00, 0x66, 0x66)


def text_rows(picture, left, right, top, bottom, background=BACKGROUND):
    """How many separate runs of pixel rows hold anything but the background
    inside the rectangle: one per line of text shown there."""
    runs, inked_before = 0, False
    for row in picture.rows[top:bottom]:
        inked = False
        for x in range(left, right):
            at = x * picture.step
            if sum(abs(row[at + i] - background[i]) for i in range(3)) > 150:
                inked = True
                break
        if inked and not inked_before:
            runs += 1
        inked_before = inked
    return runs


class FirstLook(QuillboxTestCase):
    def setUp(self):
        super().setUp()
        self.bus = AccessibilityBus.shared()

    def view_top_and_first_character(self, name):
        node = wait_for(lambda: self.bus.find("Quillbox", name, "text"), what="the %s preview" % name)
        desktop = self.bus.pyatspi.DESKTOP_COORDS
        _, top, _, _ = node.queryComponent().getExtents(desktop)
        text = node.queryText()
        _, y, _, height = text.getCharacterExtents(0, desktop)
        return top, y, height, text.caretOffset

    def test_started_by_hand_without_the_ides_file(self):
        library = os.path.join(self.home, "library")
        os.mkdir(library)
        with open(os.path.join(library, "Long.pb"), "w") as f:
            f.write("; sixty lines, and no block to fold\n*p = @x\n")
            f.write("".join("x%d = %d\n" % (n, n) for n in range(3, 61)))
        with open(self.settings_file(), "wb") as f:
            f.write(b"TreeListGadgetState = 0\r\n")
        self.assertFalse(os.path.exists(os.path.join(self.home, ".purebasic", "purebasic.prefs")))
        q = self.start(library)

        box = q.message_box()
        wait_for(lambda: self.bus.find("Quillbox", NOT_A_TOOL, "label"), what="the stand-alone notice")
        press_key(box, "Return")
        main = q.main_window(size=(800, 600))

        for name, role in [("Library", "tree"), ("Source", "text"), ("Example", "text"),
                           ("Library and previews", "split pane")]:
            with self.subTest(accessible=name):
                wait_for(lambda: self.bus.find("Quillbox", name, role), what="a %s named %r" % (role, name))

        # The first line stands at the top of the view, the caret on it.
        top, y, height, caret = self.view_top_and_first_character("Source")
        self.assertTrue(top <= y < top + height, "line 1 at %d, the view's top at %d" % (y, top))
        self.assertEqual(caret, 0)

        # The IDE's default look: its background and margin, its comment
        # colour, and no yellow pointers.
        picture = Picture(screenshot(main, os.path.join(self.home, "look.png")))
        preview = picture.width // 2 + 10
        looks = [
            ("background", BACKGROUND, 0, lambda n: n > 50000),
            ("line number margin", LINE_NUMBER_BACK, 0, lambda n: n > 5000),
            ("comment", COMMENT, 20, lambda n: n > 5),
            ("yellow", (0xFF, 0xFF, 0x00), 40, lambda n: n == 0),
        ]
        for name, rgb, near, expected in looks:
            with self.subTest(look=name):
                found = picture.count(rgb, preview, picture.width - 20, near)
                self.assertTrue(expected(found), "%d pixels of %s" % (found, name))

        choose_from_entry_menu(self.bus, q, "Long.pb", "New Folder")
        dialog = wait_for(lambda: next(iter(q.windows("^Quillbox - New Folder$")), None), what="the name dialog")
        wait_for(lambda: self.bus.find("Quillbox", "Choose a name for the new folder:", "label"),
                 what="the new folder's question")
        press_key(dialog, "Escape")
        wait_for(lambda: not q.windows("^Quillbox - New Folder$"), what="the dialog to close")

        # A find still scrolls the preview to the line that matches.
        x, y = self.bus.wait_centre("Quillbox", "Long.pb", "table cell")
        click(x, y)
        type_text("x50")

        def scrolled():
            top, y, _, _ = self.view_top_and_first_character("Source")
            return y < top
        wait_for(scrolled, what="the preview to scroll to line 50")

        # Assistive tools ask for ranges that end past the text, start before
        # it or run backwards: each gets what the text holds of it, and
        # Quillbox still answers afterwards.
        text = wait_for(lambda: self.bus.find("Quillbox", "Source", "text"), what="the Source preview").queryText()
        count = text.characterCount
        whole = text.getText(0, count)
        self.assertEqual(len(whole), count)
        for start, end in [(count, count + 5), (count - 3, count + 100), (count + 10, count + 20), (-5, 3),
                           (5, 2), (count, 0), (0, -1)]:
            with self.subTest(start=start, end=end):
                expected = whole[max(start, 0):] if end == -1 else whole[max(start, 0):max(min(end, count), 0)]
                self.assertEqual(text.getText(start, end), expected)
        boundary = self.bus.pyatspi.TEXT_BOUNDARY_WORD_START
        for offset in (count, count + 1, 1 << 30, -1):
            with self.subTest(offset=offset):
                self.assertIn(text.getTextAtOffset(offset, boundary)[0], whole)
                text.getCharacterExtents(offset, self.bus.pyatspi.DESKTOP_COORDS)
        self.assertEqual(text.getText(0, 3), whole[:3])
        self.assertIsNotNone(self.bus.find("Quillbox", "Long.pb", "table cell"))
        self.assertIsNone(q.proc.poll())

        # A screen reader that follows the caret hears of each move, a move
        # past the end ending at the end.
        moves = []
        listener = lambda event: moves.append(event.detail1)
        self.bus.pyatspi.Registry.registerEventListener(listener, "object:text-caret-moved")
        context = GLib.MainContext.default()

        def heard(offset):
            while context.iteration(False):
                pass
            return offset in moves
        try:
            for asked, reached in [(count + 50, count), (3, 3)]:
                with self.subTest(caret=asked):
                    self.assertTrue(text.setCaretOffset(asked))
                    wait_for(lambda: heard(reached), what="the caret's move to %d" % reached)
                    self.assertEqual(text.caretOffset, reached)
        finally:
            self.bus.pyatspi.Registry.deregisterEventListener(listener, "object:text-caret-moved")

    def test_the_screenshot_without_a_display_shows_an_entry_folded_and_highlighted(self):
        picture_path = os.path.join(self.home, "quillbox.png")
        environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "PB_TOOL_Preferences")}
        subprocess.run(["bash", os.path.join(SOURCE_DIR, "scripts", "screenshot.sh"), BINARY_DIR, SAMPLE_LIBRARY,
                        picture_path], env=environment, check=True, timeout=3 * TIMEOUT,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        with open(picture_path, "rb") as f:
            picture = Picture(f.read())
        self.assertEqual((picture.width, picture.height), (800, 600))
        # Right of the tree (250 pixels wide) and its margins: the code of Math/Vector.pb.
        self.assertGreater(picture.count(KEYWORD, 330, 780, 20), 20, "no keywords in the preview")
        self.assertGreater(picture.count(COMMENT, 330, 780, 20), 5, "no comment in the preview")
        # Folded by the IDE's default words, its 22 lines show as the comment,
        # the five lines of the structure, two procedures and a macro.
        self.assertEqual(text_rows(picture, 330, 780, 30, 575), 8)


if __name__ == "__main__":
    unittest.main(verbosity=2)
