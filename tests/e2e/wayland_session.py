"""A real Wayland compositor for end-to-end tests: sway on its headless
backend, with a runtime folder of its own. sway refuses to run as root, so it
runs as the unprivileged user nobody; root's clients can still use its socket."""

import os
import shutil
import socket
import struct
import subprocess
import tempfile

from harness import TIMEOUT, wait_for

NOBODY = 65534


def wayland_globals(path, timeout=5.0):
    """The interface names a Wayland server at the socket path offers, read
    with the protocol itself (get_registry, then a sync to know the list is
    complete); None when nothing there speaks Wayland."""
    try:
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            s.settimeout(timeout)
            s.connect(path)
            # wl_display (object 1): get_registry -> object 2, sync -> object 3.
            s.sendall(struct.pack("<III", 1, (12 << 16) | 1, 2) + struct.pack("<III", 1, (12 << 16) | 0, 3))
            names, data = [], b""
            while True:
                while len(data) >= 8:
                    target, size_opcode = struct.unpack_from("<II", data)
                    size, opcode = size_opcode >> 16, size_opcode & 0xFFFF
                    if size < 8 or len(data) < size:
                        break
                    body, data = data[8:size], data[size:]
                    if target == 3:
                        return names
                    if target == 2 and opcode == 0:   # wl_registry.global(name, interface, version)
                        length = struct.unpack_from("<I", body, 4)[0]
                        names.append(body[8:8 + length - 1].decode("ascii", "replace"))
                chunk = s.recv(65536)
                if not chunk:
                    return None
                data += chunk
    except (OSError, struct.error):
        return None


class Sway:
    """sway running headless; environment() holds what its clients need."""

    def __init__(self):
        if shutil.which("sway") is None or shutil.which("setpriv") is None:
            raise AssertionError("sway and setpriv must be installed (scripts/packages.sh lists them)")
        self.runtime = tempfile.mkdtemp(prefix="quillbox-wayland-")
        config = os.path.join(self.runtime, "config")
        with open(config, "w") as f:
            # Nothing but the compositor: no bar, no Xwayland of its own.
            f.write("xwayland disable\n")
        as_root = os.getuid() == 0
        if as_root:
            for path in (self.runtime, config):
                os.chown(path, NOBODY, NOBODY)
        os.chmod(self.runtime, 0o700)
        self.log_path = os.path.join(tempfile.gettempdir(), os.path.basename(self.runtime) + ".log")
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.runtime,
                       "XDG_RUNTIME_DIR": self.runtime, "WLR_BACKENDS": "headless",
                       "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
        args = ["sway", "-c", config]
        if as_root:
            args = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] + args
        with open(self.log_path, "wb") as log:
            self.proc = subprocess.Popen(args, env=environment, stdin=subprocess.DEVNULL, stdout=log,
                                         stderr=subprocess.STDOUT, start_new_session=True)
        self.display = None
        self.client_runtime = None
        try:
            self.display = wait_for(self._ready, timeout=TIMEOUT, what="sway's Wayland socket")
        except AssertionError:
            self.stop()
            raise AssertionError("sway did not start: " + self.log_tail())

    def _ready(self):
        if self.proc.poll() is not None:
            raise AssertionError("sway ended with %s: %s" % (self.proc.returncode, self.log_tail()))
        for name in sorted(os.listdir(self.runtime)):
            path = os.path.join(self.runtime, name)
            if name.startswith("wayland-") and not name.endswith(".lock"):
                offered = wayland_globals(path)
                # What a Qt client needs to open a window and take input.
                if offered and {"wl_compositor", "wl_shm", "wl_seat", "xdg_wm_base"} <= set(offered):
                    return name
        return None

    def log_tail(self):
        try:
            with open(self.log_path, "rb") as f:
                return f.read()[-2000:].decode("utf-8", "replace")
        except OSError:
            return "(no log)"

    def environment(self):
        """The variables a desktop session gives its programs: a runtime folder of
        their own user (Qt checks its owner) holding the compositor's socket."""
        if self.client_runtime is None:
            self.client_runtime = tempfile.mkdtemp(prefix="quillbox-wayland-client-")
            os.symlink(os.path.join(self.runtime, self.display), os.path.join(self.client_runtime, self.display))
        return {"WAYLAND_DISPLAY": self.display, "XDG_RUNTIME_DIR": self.client_runtime}

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(timeout=TIMEOUT)
        shutil.rmtree(self.runtime, ignore_errors=True)
        if self.client_runtime is not None:
            shutil.rmtree(self.client_runtime, ignore_errors=True)
        try:
            os.unlink(self.log_path)
        except OSError:
            pass
