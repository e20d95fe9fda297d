"""The clipboard as other programs see it: Quillbox's text outlives the
process, and other programs' text is read in the formats they offer."""

import os
import signal
import subprocess
import unittest

from harness import wait_for
from x11_helpers import BridgeTestCase, StreamingOwner, keepers, read_clipboard

SMALL = "XIncludeFile \"/lib/caf\u00e9 \u20ac.pbi\"\n"
# Larger than one piece: goes out and comes in incrementally.
LARGE = "".join("line %06d \u00e4\u00f6\u00fc \u20ac\n" % i for i in range(60000))


class Clipboard(BridgeTestCase):
    def test_text_outlives_the_program_until_another_takes_it(self):
        for name, text in [("small", SMALL), ("large", LARGE)]:
            with self.subTest(name):
                path = os.path.join(self.folder, "text-" + name)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
                copy = self.driver("copy-file", path, env={"TMPDIR": self.folder})
                self.assertEqual(copy.finish(), {"copied": "1"})
                self.assertEqual(read_clipboard(), text.encode("utf-8"))
                self.assertEqual(len(keepers()), 1)
                # The hand-over file is gone once the helper has read it.
                self.assertEqual([n for n in os.listdir(self.folder) if n.startswith("quillbox-clipboard")], [])
                self.own_clipboard("someone else's")
                wait_for(lambda: keepers() == [], what="the helper to end")

    def test_reads_what_other_programs_offer_as_text(self):
        rows = [
            ("utf-8", "UTF8_STRING", SMALL.encode("utf-8"), SMALL),
            ("large, in pieces", "UTF8_STRING", LARGE.encode("utf-8"), LARGE),
            ("latin-1 only", "STRING", "caf\u00e9".encode("latin-1"), "caf\u00e9"),
            ("an image is no text", "image/png", b"\x89PNG\r\n\x1a\n", ""),
        ]
        for name, target, data, expected in rows:
            with self.subTest(name):
                owner = subprocess.Popen(["xclip", "-quiet", "-i", "-selection", "clipboard", "-t", target],
                                         stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                try:
                    owner.stdin.write(data)
                    owner.stdin.close()
                    wait_for(lambda: target in subprocess.run(
                        ["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"], capture_output=True,
                        text=True).stdout, what="xclip to own the clipboard")
                    read = self.driver("read")
                    read.finish()
                    self.assertEqual(read.output.decode("utf-8"), expected)
                    # Reading takes nothing away from the owner.
                    self.assertIsNone(owner.poll())
                finally:
                    owner.terminate()
                    owner.wait()

    def test_owner_that_never_answers_reads_as_no_text(self):
        owner = self.own_clipboard("frozen")
        owner.proc.send_signal(signal.SIGSTOP)
        try:
            read = self.driver("read")
            read.finish()
            self.assertEqual((read.returncode, read.output), (0, b""))
        finally:
            owner.proc.send_signal(signal.SIGCONT)

    def test_text_that_never_stops_arriving_reads_as_unknown(self):
        most = 32 * 1024 * 1024
        rows = [
            ("trickles without end", 256 * 1024, 50),
            ("floods past the size bound", 1024 * 1024, 0),
        ]
        for name, piece, pause_ms in rows:
            with self.subTest(name):
                owner = self.started(StreamingOwner(self.folder, piece, pause_ms))
                read = self.driver("read")
                read.finish()
                self.assertEqual((read.returncode, read.output), (3, b""))
                # The reader stopped taking pieces once past the size bound.
                self.assertLessEqual(owner.served(), most + 2 * piece)
                self.assertTrue(owner.still_owns())
                owner.stop()


if __name__ == "__main__":
    unittest.main()
