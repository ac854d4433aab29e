#!/usr/bin/python3
"""kestrane --log FILE: what socat sends is listed and written to FILE as it arrives; SIGTERM
closes the window as Cancel does (a message box open over it first), the program ends with
status 0 and FILE holds every line of both message lists. A log file that cannot be opened is
answered on the terminal with status 2, before any window."""

import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Kestrane version 0.8.0"


def unopenable(program, folder):
    name = os.path.basename(program)
    env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["QT_QPA_PLATFORM"] = "xcb"
    for path, reason in ((os.path.join(folder, "no-such-folder", "x.log"), "No such file or directory"),
                         (folder, "Is a directory")):
        result = subprocess.run([program, "--log", path], env=env, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=20)
        assert result.returncode == 2, f"{name} --log {path}: status {result.returncode}, {result.stderr}"
        assert result.stderr.splitlines() == [f"{name}: cannot open log file '{path}': {reason}",
                                              f"Try '{name} --help'."], result.stderr


def test(program, session):
    unopenable(program, session.artifacts)
    path = os.path.join(session.artifacts, "capture.log")
    if os.path.exists(path):
        os.remove(path)
    port = harness.free_port()
    app = session.launch([program, "--log", path, "--port", str(port), "--listen"])
    app.window(CAPTION)
    app.wait_row("log", "Server socket is listening!", stamped=True)

    peer = session.peer(f"TCP:127.0.0.1:{port}")
    peer.wait_connected()
    for text in ("zulu", "alpha", "mike"):
        peer.send(text.encode())
        app.wait_row("Receive Message", f"Client1 message: {text}", stamped=True)

    # A box open over the window does not keep the signal from ending the program.
    app.press("Send")
    app.window(os.path.basename(program))
    app.process.send_signal(signal.SIGTERM)
    status = app.wait_exit()
    assert status == 0, f"exit status {status} after SIGTERM"
    peer.close()

    with open(path, encoding="utf-8") as log:
        lines = [harness.unstamped(line.rstrip("\n")) for line in log]
    expected = [f"Server create socket on IP: 127.0.0.1, Port = {port}.",
                "Server socket is listening!",
                "1: Client1 IP: 127.0.0.1 connected!",
                "Client1 message: zulu",
                "Client1 message: alpha",
                "Client1 message: mike"]
    assert lines == expected, f"{path} holds {lines}"
    umask = os.umask(0)
    os.umask(umask)
    mode = os.stat(path).st_mode & 0o777
    assert mode == 0o600 & ~umask, f"{path} has mode {mode:o} under umask {umask:o}"


if __name__ == "__main__":
    harness.main(test, uses_peers=True)
