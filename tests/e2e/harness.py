"""Drives the built programs as a person would: on an X display of their own (Xvfb), through the
accessibility bus (pyatspi) and real input (xdotool).

    with Session(artifacts) as session:
        app = session.launch([kestrane])
        window = app.window("Kestrane version 0.8.0")
        app.press("Listen")
        app.close_by_escape()

A Session owns Xvfb, a private D-Bus session bus and the accessibility bus on it; everything it
starts, it stops. One Session per Python process: libatspi connects to the accessibility bus
once and keeps that connection. Every wait is bounded and polls a condition.

A Peer is socat on the far end of a TCP connection with a program under test, so that the
program talks to something nobody here wrote.
"""

import os
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import traceback

SKIP = 77  # CTest's SKIP_RETURN_CODE for the e2e tests

# Roles whose children are rows: never walked while searching, because Qt keeps an object for
# every row read through the bus and each later insert has to visit them all.
_ROW_CONTAINERS = {"list", "table", "tree", "tree table", "list box"}


class ProgramExited(AssertionError):
    """The program under test ended while something was still expected of it."""


def wait_until(condition, timeout, what, interval=0.05):
    """Polls condition() until it returns something true, and returns that; raises TimeoutError
    naming `what` once timeout seconds have passed."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except ProgramExited:
            raise
        except Exception as error:  # the bus answers with errors while things start up
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise TimeoutError(f"timed out after {timeout:g} s waiting for {what}{detail}")
        time.sleep(interval)


def missing_prerequisites():
    """Names of the tools and modules the harness needs that this machine lacks."""
    missing = [tool for tool in ("Xvfb", "xdotool", "xprop", "dbus-run-session", "gdbus")
               if shutil.which(tool) is None]
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        import importlib.util
        if importlib.util.find_spec("pyatspi") is None:
            missing.append("pyatspi")
    except (ImportError, ValueError):
        missing.append("pyatspi (gir1.2-atspi-2.0)")
    return missing


def require_tool(tool):
    """Skips the test (exit 77) on a machine without the tool."""
    if shutil.which(tool) is None:
        print(f"skipped: {tool} is not installed", file=sys.stderr)
        sys.exit(SKIP)


def free_port():
    """A TCP port of 127.0.0.1 free right now: the one the system gives a socket bound to port 0,
    released again for the program under test to take."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


_STAMP = re.compile(r"\[\d\d:\d\d:\d\d\] - ")


def unstamped(row):
    """A list line without its "[HH:MM:SS] - " time stamp; None for a line that has none."""
    match = _STAMP.match(row)
    return row[match.end():] if match else None


def _stop(process, grace=5.0):
    """Ends a process this harness started: SIGTERM, then SIGKILL after `grace` seconds."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(grace)


class Session:
    """An X display, a D-Bus session bus and an enabled accessibility bus, all private."""

    def __init__(self, artifacts=None, width=1280, height=1024):
        self.artifacts = os.path.abspath(artifacts or os.getcwd())
        self.size = (width, height)
        self.display = None
        self.env = None  # what programs started in this session see
        self.apps = []
        self.peers = []
        self._xvfb = None
        self._bus = None
        self._bus_group = None
        self._runtime_dir = None
        self.pyatspi = None

    # -- set-up and tear-down

    def __enter__(self):
        os.makedirs(self.artifacts, exist_ok=True)
        try:
            self._start_display()
            self._start_bus()
            self._enable_accessibility()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, kind, error, tb):
        if error is not None and not isinstance(error, KeyboardInterrupt):
            self._record_failure()
        self.close()
        return False

    def _start_display(self):
        # -displayfd lets Xvfb take the first free display itself and tells us which, once it
        # accepts connections: no race with another test picking a number at the same time.
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.artifacts, "xvfb.log"), "wb")
        try:
            self._xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 f"{self.size[0]}x{self.size[1]}x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        finally:
            os.close(write_end)
            log.close()
        try:
            number = b""
            deadline = time.monotonic() + 20
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise TimeoutError("timed out waiting for Xvfb to choose a display")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise RuntimeError("Xvfb exited at start-up; see xvfb.log")
                number += chunk
        finally:
            os.close(read_end)
        self.display = f":{int(number)}"
        x_socket = f"/tmp/.X11-unix/X{int(number)}"
        wait_until(lambda: os.path.exists(x_socket), 10, f"the X socket {x_socket}")

    def _start_bus(self):
        self._runtime_dir = tempfile.mkdtemp(prefix="kd-e2e-run-")
        env = dict(os.environ)
        for name in ("AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY",
                     "QT_ACCESSIBILITY", "XAUTHORITY"):
            env.pop(name, None)
        # The programs keep the send field's settings and history in the XDG folders: a session
        # starts them empty, inside its own folder, never the user's.
        env.update(DISPLAY=self.display, XDG_RUNTIME_DIR=self._runtime_dir,
                   XDG_CONFIG_HOME=os.path.join(self._runtime_dir, "config"),
                   XDG_STATE_HOME=os.path.join(self._runtime_dir, "state"),
                   XDG_DATA_HOME=os.path.join(self._runtime_dir, "data"))
        # dbus-run-session keeps the bus for as long as its child runs: the child prints the
        # address and then waits for its standard input to close. Its own process group lets
        # close() find the bus services that were started on demand.
        with open(os.path.join(self.artifacts, "bus.log"), "wb") as log:
            self._bus = subprocess.Popen(
                ["dbus-run-session", "--", "sh", "-c",
                 'echo "$DBUS_SESSION_BUS_ADDRESS"; exec cat >/dev/null'],
                env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log,
                start_new_session=True)
        self._bus_group = self._bus.pid
        if not select.select([self._bus.stdout], [], [], 20)[0]:
            raise TimeoutError("timed out waiting for the D-Bus session bus")
        address = self._bus.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("dbus-run-session did not start a bus")
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.env = env

    def _gdbus(self, *arguments, timeout=10):
        result = subprocess.run(["gdbus", "call", "--session", *arguments], env=self.env,
                                capture_output=True, text=True, timeout=timeout)
        if result.returncode != 0:
            raise RuntimeError(f"gdbus {' '.join(arguments)}: {result.stderr.strip()}")
        return result.stdout.strip()

    def _enable_accessibility(self):
        # Starting the accessibility bus first, then saying it is on, is what a desktop session
        # does before any program starts; Qt looks at both when its application starts.
        reply = wait_until(
            lambda: self._gdbus("--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                                "--method", "org.a11y.Bus.GetAddress"),
            20, "the accessibility bus")
        address = re.match(r"\('(.*)',\)", reply).group(1)
        self._gdbus("--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                    "--method", "org.freedesktop.DBus.Properties.Set",
                    "org.a11y.Status", "IsEnabled", "<true>")

        if "pyatspi" in sys.modules:
            raise RuntimeError("one Session per process: pyatspi is already connected")
        # libatspi in this process reads these when it first connects. The programs under test
        # never get AT_SPI_BUS_ADDRESS: Qt 6.4 does not register on the bus when it is set.
        os.environ.update(DISPLAY=self.display, DBUS_SESSION_BUS_ADDRESS=self.env[
            "DBUS_SESSION_BUS_ADDRESS"], AT_SPI_BUS_ADDRESS=address,
            XDG_RUNTIME_DIR=self._runtime_dir)
        import pyatspi
        self.pyatspi = pyatspi

    def close(self):
        for peer in self.peers:
            peer.close(timeout=2)
        for app in self.apps:
            app.close()
        if self._bus is not None:
            if self._bus.stdin:
                self._bus.stdin.close()
            try:
                self._bus.wait(5)
            except subprocess.TimeoutExpired:
                pass
            self._bus.stdout.close()
            self._kill_bus_group()
            self._bus = None
        _stop(self._xvfb)
        self._xvfb = None
        if self._runtime_dir:
            shutil.rmtree(self._runtime_dir, ignore_errors=True)
            self._runtime_dir = None

    def _kill_bus_group(self):
        # Bus services started on demand (the accessibility bus and its registry) normally go
        # with the session bus; whatever is left of the group this session created goes now.
        group = self._bus_group
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            try:
                os.killpg(group, 0)
            except ProcessLookupError:
                return
            time.sleep(0.05)
        try:
            os.killpg(group, signal.SIGKILL)
        except ProcessLookupError:
            pass
        if self._bus.poll() is None:
            self._bus.wait(5)

    # -- programs

    def launch(self, argv, name=None, env=None, cwd=None, stdout=None):
        """Starts a program on this session's display with its accessibility bridge on; its
        standard output goes to its log unless another file (a pipe's end) is given."""
        app = App(self, list(argv), name or os.path.basename(argv[0]), env, cwd, stdout)
        self.apps.append(app)
        return app

    def peer(self, address, name=None):
        """Starts socat between a pipe and a TCP address ("TCP:127.0.0.1:6868" to connect,
        "TCP-LISTEN:6868,bind=127.0.0.1" to wait for one connection)."""
        peer = Peer(self, address, name or f"socat{len(self.peers) + 1}")
        self.peers.append(peer)
        return peer

    def run_tool(self, *argv, timeout=10):
        """Runs a helper tool (xdotool, import) on this display; returns its standard output."""
        result = subprocess.run(list(argv), env=self.env, capture_output=True, text=True,
                                timeout=timeout)
        if result.returncode != 0:
            raise RuntimeError(f"{' '.join(argv)} failed: {result.stderr.strip()}")
        return result.stdout

    def screenshot(self, file_name, window="root"):
        """Saves the screen (or one X window) as a PNG in the artefacts folder; returns its path,
        or None where ImageMagick is not installed."""
        if shutil.which("import") is None:
            print("screenshot skipped: ImageMagick's import is not installed", file=sys.stderr)
            return None
        path = os.path.join(self.artifacts, file_name)
        self.run_tool("import", "-window", str(window), path, timeout=20)
        return path

    def clipboard(self):
        """The X clipboard's text as bytes, or None while nothing holds it (needs xclip)."""
        result = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self.env,
                                capture_output=True, timeout=10)
        return result.stdout if result.returncode == 0 else None

    def _record_failure(self):
        try:
            path = self.screenshot("failure.png")
            if path:
                print(f"screen at the failure: {path}", file=sys.stderr)
        except Exception as error:
            print(f"no screenshot of the failure: {error}", file=sys.stderr)
        for app in self.apps + self.peers:
            app.report()


class App:
    """One program started in a Session, found on the accessibility bus by its process id."""

    def __init__(self, session, argv, name, env, cwd, stdout=None):
        self.session = session
        self.name = name
        self.log_path = os.path.join(session.artifacts, f"{name}.log")
        self._window = None
        self._window_id = None
        self._atspi_app = None
        program_env = dict(session.env)
        program_env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        program_env.update(env or {})
        program_env.pop("AT_SPI_BUS_ADDRESS", None)
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(argv, env=program_env, cwd=cwd,
                                            stdin=subprocess.DEVNULL, stdout=stdout or log, stderr=log)

    # -- the window

    def _application(self, timeout):
        if self._atspi_app is None:
            pyatspi = self.session.pyatspi

            def find():
                self._check_running()
                desktop = pyatspi.Registry.getDesktop(0)
                for index in range(desktop.childCount):
                    candidate = desktop.getChildAtIndex(index)
                    if candidate is not None and candidate.get_process_id() == self.process.pid:
                        return candidate
                return None

            self._atspi_app = wait_until(find, timeout,
                                         f"{self.name} on the accessibility bus")
            # Read every property from the program itself: nothing here runs libatspi's event
            # loop, so a cached value would never learn of a change.
            self._atspi_app.set_cache_mask(pyatspi.Atspi.Cache.NONE)
        return self._atspi_app

    def open_menu(self):
        """Whether a popup menu of the program is open: a window of its own beside the main one
        (Qt's menus are not on the accessibility bus)."""
        self._check_running()
        result = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                 str(self.process.pid), "--name", ""], env=self.session.env,
                                capture_output=True, text=True, timeout=10)
        return any(window != self.window_id for window in result.stdout.split())

    def wait_menu(self, shown=True, timeout=10):
        """Waits until a popup menu is open (or, with shown=False, until none is)."""
        wait_until(lambda: self.open_menu() == shown, timeout,
                   "a menu to open" if shown else "the menu to close")

    def window(self, caption, timeout=30):
        """Waits for the top-level window with this caption and makes it the one the other
        calls work in."""
        application = self._application(timeout)

        def find():
            self._check_running()
            for index in range(application.childCount):
                candidate = application.getChildAtIndex(index)
                if candidate is not None and candidate.name == caption:
                    return candidate
            return None

        self._window = wait_until(find, timeout, f'the window "{caption}" of {self.name}')
        pattern = "^" + re.escape(caption) + "$"
        self._window_id = wait_until(
            lambda: self.session.run_tool("xdotool", "search", "--all", "--onlyvisible",
                                          "--pid", str(self.process.pid),
                                          "--name", pattern).split()[0],
            timeout, f'the X window "{caption}"')
        return self._window

    def move(self, x, y, timeout=10):
        """Puts the window's top-left corner at x, y on the screen. Nothing places windows on
        Xvfb, so two programs' windows would open on top of each other."""
        self.session.run_tool("xdotool", "windowmove", self.window_id, str(x), str(y))
        # Clicks are aimed with the positions the program reports: wait until it knows.
        wait_until(lambda: self._extents(self._window)[:2] == (x, y), timeout,
                   f"the window of {self.name} at {x}, {y}")

    def size(self):
        """The window's width and height on the screen."""
        return self._extents(self._window)[2:]

    @property
    def window_id(self):
        if self._window_id is None:
            raise RuntimeError("call window(caption) first")
        return self._window_id

    # -- controls

    def find(self, name, role=None, timeout=10):
        """The control with this accessible name (and role, a name such as "push button",
        "text" or "list"), searched in the window without walking list rows."""
        if self._window is None:
            raise RuntimeError("call window(caption) first")

        def search():
            self._check_running()
            pending = [self._window]
            while pending:
                node = pending.pop(0)
                for index in range(node.childCount):
                    child = node.getChildAtIndex(index)
                    if child is None:
                        continue
                    child_role = child.getRoleName()
                    if child.name == name and (role is None or child_role == role):
                        return child
                    if child_role not in _ROW_CONTAINERS:
                        pending.append(child)
            return None

        what = f'"{name}"' + (f" ({role})" if role else "")
        return wait_until(search, timeout, f"the control {what}")

    def _control(self, control, role=None):
        return self.find(control, role) if isinstance(control, str) else control

    def text(self, control):
        """The text a field shows. For a field made of parts (an address in four boxes with
        dots between them) the parts' texts as they read from left to right."""
        accessible = self._control(control)
        try:
            text = accessible.queryText()
            return text.getText(0, text.characterCount)
        except NotImplementedError:
            pass
        parts = []
        for index in range(accessible.childCount):
            child = accessible.getChildAtIndex(index)
            try:
                text = child.queryText()
                piece = text.getText(0, text.characterCount)
            except NotImplementedError:
                piece = child.name
            parts.append((self._extents(child)[0], index, piece))
        if not parts:
            raise RuntimeError(f'"{accessible.name}" shows no text')
        return "".join(piece for _, _, piece in sorted(parts))

    def press(self, control):
        """Presses a button through its "Press" action."""
        accessible = self._control(control, "push button")
        action = accessible.queryAction()
        for index in range(action.nActions):
            if action.getName(index) == "Press":
                if not action.doAction(index):
                    raise RuntimeError(f'"{accessible.name}" refused to be pressed')
                return
        raise RuntimeError(f'"{accessible.name}" has no Press action')

    def set_text(self, control, text):
        """Replaces a field's text through the accessibility bus."""
        accessible = self._control(control)
        if not accessible.queryEditableText().setTextContents(text):
            raise RuntimeError(f'"{accessible.name}" refused the text')

    def type(self, control, text):
        """Types text into a field with real key presses, after giving the field the focus."""
        accessible = self._control(control)
        self.focus()
        accessible.queryComponent().grabFocus()
        wait_until(lambda: accessible.getState().contains(self.session.pyatspi.STATE_FOCUSED),
                   5, f'the focus in "{accessible.name}"')
        self.session.run_tool("xdotool", "type", "--delay", "5", text, timeout=30)

    def row_count(self, control):
        return self._control(control, "list").childCount

    def rows(self, control, limit=10):
        """The texts of a list's first rows (few: every row read costs the program memory)."""
        accessible = self._control(control, "list")
        count = min(accessible.childCount, limit)
        return [accessible.getChildAtIndex(index).name for index in range(count)]

    def row(self, control, index):
        """A list's row as an accessible object (its name, description and state)."""
        return self._control(control, "list").getChildAtIndex(index)

    def wait_row(self, control, text, stamped=False, timeout=10, limit=10):
        """Waits until one of the list's first rows reads `text`, after a "[HH:MM:SS] - " time
        stamp when `stamped`; returns those rows."""
        accessible = self._control(control, "list")

        def rows_with_text():
            self._check_running()
            rows = self.rows(accessible, limit)
            shown = [unstamped(row) for row in rows] if stamped else rows
            return rows if text in shown else None

        what = f'"{text}" in "{accessible.name}"' + (" after a time stamp" if stamped else "")
        return wait_until(rows_with_text, timeout, what)

    def wait_rows(self, control, count, timeout=10):
        """Waits until the list has exactly `count` rows."""
        accessible = self._control(control, "list")
        def has_count():
            self._check_running()
            return accessible.childCount == count

        wait_until(has_count, timeout, f'{count} rows in "{accessible.name}"')

    def wait_text(self, control, text, timeout=10):
        """Waits until a field or button shows `text`."""
        accessible = self._control(control)
        def shows_text():
            self._check_running()
            # A button's text is its name.
            if accessible.getRoleName() == "push button":
                return accessible.name == text
            return self.text(accessible) == text

        wait_until(shows_text, timeout, f'"{text}" on "{accessible.name}"')

    def click(self, accessible, button=1):
        """Clicks the middle of an accessible object with the real mouse."""
        x, y, width, height = self._extents(accessible)
        at = (x + width // 2, y + height // 2)
        # A move --sync waits for the pointer to move, forever when it is there already; and
        # the toolkit places a click by the pointer's last motion. So a pointer already there
        # steps aside first.
        where = self.session.run_tool("xdotool", "getmouselocation", "--shell")
        already = dict(line.split("=", 1) for line in where.split())
        if (int(already["X"]), int(already["Y"])) == at:
            self.session.run_tool("xdotool", "mousemove", "--sync", str(at[0] + 1), str(at[1]))
        self.session.run_tool("xdotool", "mousemove", "--sync", str(at[0]), str(at[1]),
                              "click", str(button))

    def click_row(self, control, index):
        """Selects a list row as a person would: the Qt list's current row only follows a real
        click, not a selection made through the bus."""
        accessible = self._control(control, "list")
        wait_until(lambda: accessible.childCount > index, 10,
                   f'row {index} in "{accessible.name}"')
        row = accessible.getChildAtIndex(index)
        self.focus()
        self.click(row)
        wait_until(lambda: row.getState().contains(self.session.pyatspi.STATE_SELECTED),
                   5, f'row {index} of "{accessible.name}" to be selected')
        return row

    def _extents(self, accessible):
        extents = accessible.queryComponent().getExtents(self.session.pyatspi.DESKTOP_COORDS)
        if extents.width <= 0 or extents.height <= 0:
            raise RuntimeError(f'"{accessible.name}" is not on the screen')
        return extents.x, extents.y, extents.width, extents.height

    # -- keys, pictures, exit

    def focus(self):
        # No window manager runs on Xvfb, so nothing would honour an activation request:
        # set the input focus directly.
        self.session.run_tool("xdotool", "windowfocus", "--sync", self.window_id)

    def key(self, *keys, focus=True):
        """Presses keys (xdotool names: "Escape", "Return", "ctrl+a") in the window; with
        focus=False, wherever the keyboard is now (an open menu holds it)."""
        if focus:
            self.focus()
        self.session.run_tool("xdotool", "key", "--clearmodifiers", *keys)

    def screenshot(self, file_name):
        return self.session.screenshot(file_name, self.window_id)

    def window_property(self, name):
        """An X property of the window as xprop prints it (for example _NET_WM_ICON)."""
        return self.session.run_tool("xprop", "-id", self.window_id, "-notype", name)

    @property
    def running(self):
        return self.process.poll() is None

    def _check_running(self):
        if self.process.poll() is not None:
            raise ProgramExited(f"{self.name} exited with status {self.process.returncode}; "
                                 f"its output: {self.log_path}")

    def close_by_escape(self):
        """Presses Escape, which closes the window as Cancel does, and checks the program then
        ends with status 0."""
        self.key("Escape")
        status = self.wait_exit()
        assert status == 0, f"{self.name}: exit status {status} after Escape"

    def wait_exit(self, timeout=20):
        """Waits for the program to end by itself and returns its exit status."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"{self.name} still running after {timeout:g} s") from None

    def close(self):
        _stop(self.process)

    def report(self):
        """Prints the end of the program's output, for a failure's log."""
        try:
            with open(self.log_path, "rb") as log:
                tail = log.read()[-4000:].decode(errors="replace")
        except OSError:
            return
        status = "running" if self.running else f"exit status {self.process.returncode}"
        print(f"--- {self.name} ({status}), end of {self.log_path}:\n{tail}", file=sys.stderr)


class Peer:
    """socat between pipes and one TCP connection: bytes given to send() go out on the
    connection, bytes that arrive collect in `received`. close() ends its input, and socat then
    shuts the connection down as any peer does at its end. Another program that talks through
    its standard input and output runs the same way when given as argv."""

    def __init__(self, session, address, name, argv=None):
        self.name = name
        self.address = address
        self.received = b""
        self.log_path = os.path.join(session.artifacts, f"{name}.log")
        # -d -d: socat notes when it listens and when it connects, in its log.
        argv = argv or ["socat", "-d", "-d", "-", address]
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                            stderr=log)

    def _log(self):
        with open(self.log_path, "rb") as log:
            return log.read().decode(errors="replace")

    def wait_listening(self, timeout=10):
        """Waits until a listening socat accepts connections."""
        wait_until(lambda: self._check_running() or "listening on" in self._log(), timeout,
                   f"{self.name} listening on {self.address}")

    def wait_connected(self, timeout=10):
        """Waits until socat has its connection (made or accepted)."""
        wait_until(lambda: self._check_running() or re.search(
            r"(successfully connected|accepting connection) from", self._log()),
            timeout, f"{self.name} connected on {self.address}")

    def send(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def _read(self, timeout):
        """Reads what arrives within timeout seconds, at most once; False at the end of the
        stream."""
        stream = self.process.stdout
        if not select.select([stream], [], [], max(timeout, 0))[0]:
            return True
        chunk = os.read(stream.fileno(), 65536)
        self.received += chunk
        return bool(chunk)

    def wait_received(self, count, timeout=10):
        """Waits until at least `count` bytes have arrived; returns all that did."""
        return self._wait(lambda: len(self.received) >= count, timeout, f"{count} bytes")

    def _wait(self, arrived, timeout, expected):
        deadline = time.monotonic() + timeout
        while not arrived():
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"{self.name} received {self.received!r} after "
                                   f"{timeout:g} s; expected {expected}")
            if not self._read(left):
                raise AssertionError(f"{self.name}'s connection ended after {self.received!r}; "
                                     f"its log: {self.log_path}")
        return self.received

    def settle(self, quiet=0.3):
        """Collects whatever else arrives in the next `quiet` seconds; returns all received.
        Only for checking that nothing more comes after an awaited event."""
        deadline = time.monotonic() + quiet
        while (left := deadline - time.monotonic()) > 0 and self._read(left):
            pass
        return self.received

    def _check_running(self):
        if self.process.poll() is not None:
            raise AssertionError(f"{self.name} exited with status {self.process.returncode}; "
                                 f"its log: {self.log_path}")

    def close(self, timeout=10):
        """Ends socat's input and waits for it to end: it sends what it has, shuts the
        connection down and exits."""
        if self.process.stdin and not self.process.stdin.closed:
            try:
                self.process.stdin.close()
            except BrokenPipeError:
                pass
        try:
            self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            _stop(self.process)
        if self.process.stdout and not self.process.stdout.closed:
            self.process.stdout.close()
        return self.process.returncode

    def report(self):
        try:
            tail = self._log()[-2000:]
        except OSError:
            return
        print(f"--- {self.name} ({self.address}), received {self.received!r}, "
              f"end of {self.log_path}:\n{tail}", file=sys.stderr)


def kestrane_listening(session, program, caption, options=()):
    """Starts Kestrane (with the options given), makes it listen on a free port through its
    window and waits for the log to say so; returns (app, port)."""
    app = session.launch([program, *options])
    app.window(caption)
    port = free_port()
    app.set_text("Port", str(port))
    app.press("Listen")
    app.wait_row("log", "Server socket is listening!", stamped=True)
    return app, port


def dorvel_connected(session, program, caption):
    """Starts a socat server on a free port and Dorvel, connects Dorvel to it through its window
    and waits until both ends see the connection; returns (app, server)."""
    port = free_port()
    server = session.peer(f"TCP-LISTEN:{port},bind=127.0.0.1,reuseaddr", "socat-server")
    server.wait_listening()
    app = session.launch([program])
    app.window(caption)
    app.set_text("Port", str(port))
    app.press(app.find("Connect", "push button"))
    app.wait_row("log", "Connect server successfully!", stamped=True)
    server.wait_connected()
    return app, server


def main(test, argv=None, programs=1, uses_peers=False, screen=(1280, 1024)):
    """Runs test(program..., session) as a CTest test:
    `script.py <program>... <artefacts folder>`, with as many programs as `programs`, on a
    screen of the given width and height.
    Exits 77 (skipped) when the machine lacks what the harness needs."""
    argv = sys.argv[1:] if argv is None else argv
    if len(argv) != programs + 1:
        print(f"usage: {os.path.basename(sys.argv[0])} {'<program> ' * programs}"
              "<artefacts folder>", file=sys.stderr)
        sys.exit(2)
    missing = missing_prerequisites()
    if uses_peers and shutil.which("socat") is None:
        missing.append("socat")
    if missing:
        print(f"skipped: not installed: {', '.join(missing)}", file=sys.stderr)
        sys.exit(SKIP)
    *program_paths, artifacts = argv
    try:
        with Session(artifacts, *screen) as session:
            test(*program_paths, session)
    except (AssertionError, TimeoutError, RuntimeError) as error:
        traceback.print_exc()
        print(f"FAILED: {error}", file=sys.stderr)
        sys.exit(1)
    print("passed")
