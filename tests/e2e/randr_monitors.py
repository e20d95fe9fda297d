"""Divides an X screen into RandR monitors, as a desktop with several
displays has them, speaking the X protocol itself: the X tools these tests
may use cannot define monitors."""

import socket
import struct

_QUERY_EXTENSION = 98
_INTERN_ATOM = 16
_GET_INPUT_FOCUS = 43
_RR_GET_SCREEN_RESOURCES_CURRENT = 25
_RR_SET_MONITOR = 43


def _pad(n):
    return (4 - n % 4) % 4


class _Connection:
    def __init__(self, display):
        number = display.split(":", 1)[1].split(".")[0]
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect("/tmp/.X11-unix/X" + number)
        self.socket.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
        head = self._read(8)
        if head[0] != 1:
            raise AssertionError("the X server refused the connection")
        setup = self._read(struct.unpack("<H", head[6:8])[0] * 4)
        vendor_length = struct.unpack("<H", setup[16:18])[0]
        first_screen = 32 + vendor_length + _pad(vendor_length) + 8 * setup[21]
        self.root = struct.unpack("<I", setup[first_screen:first_screen + 4])[0]

    def _read(self, n):
        data = b""
        while len(data) < n:
            chunk = self.socket.recv(n - len(data))
            if not chunk:
                raise AssertionError("the X server closed the connection")
            data += chunk
        return data

    def request(self, opcode, detail, body=b""):
        self.socket.sendall(struct.pack("<BBH", opcode, detail, 1 + len(body) // 4) + body)

    def reply(self):
        while True:
            packet = self._read(32)
            if packet[0] == 0:
                raise AssertionError("X error %d for request %d" % (packet[1], packet[10]))
            if packet[0] == 1:
                return packet + self._read(struct.unpack("<I", packet[4:8])[0] * 4)

    def named(self, opcode, name):
        data = name.encode()
        self.request(opcode, 0, struct.pack("<Hxx", len(data)) + data + b"\0" * _pad(len(data)))
        return self.reply()

    def close(self):
        self.socket.close()


def set_monitors(display, monitors):
    """monitors: (name, x, y, width, height) each, the first one primary. The
    first one also takes the screen's output, whose own monitor spans the
    whole screen and would otherwise overlap them all."""
    x = _Connection(display)
    try:
        randr = x.named(_QUERY_EXTENSION, "RANDR")
        if not randr[8]:
            raise AssertionError("the X server has no RandR")
        opcode = randr[9]
        x.request(opcode, _RR_GET_SCREEN_RESOURCES_CURRENT, struct.pack("<I", x.root))
        resources = x.reply()
        crtcs = struct.unpack("<H", resources[16:18])[0]
        output = struct.unpack("<I", resources[32 + 4 * crtcs:36 + 4 * crtcs])[0]
        for i, (name, left, top, width, height) in enumerate(monitors):
            atom = struct.unpack("<I", x.named(_INTERN_ATOM, name)[8:12])[0]
            outputs = struct.pack("<I", output) if i == 0 else b""
            x.request(opcode, _RR_SET_MONITOR,
                      struct.pack("<IIBBHhhHHII", x.root, atom, i == 0, 0, len(outputs) // 4, left, top, width,
                                  height, width // 4, height // 4) + outputs)
        # A round trip: an error of the requests before comes back first.
        x.request(_GET_INPUT_FOCUS, 0)
        x.reply()
    finally:
        x.close()
