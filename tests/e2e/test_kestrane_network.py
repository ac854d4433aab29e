#!/usr/bin/python3
"""Kestrane listens on the port typed into its window, shows a client that connects (socat),
what it sends and when it leaves, and Escape still ends it with status 0."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Kestrane version 0.8.0"


def test(program, session):
    app = session.launch([program])
    app.window(CAPTION)

    port = harness.free_port()
    app.set_text("Port", str(port))
    app.press("Listen")
    app.wait_row("log", f"Server create socket on IP: 127.0.0.1, Port = {port}.", stamped=True)
    app.wait_row("log", "Server socket is listening!", stamped=True)

    peer = session.peer(f"TCP:127.0.0.1:{port}")
    peer.wait_connected()
    app.wait_row("Connected Clients", "1: Client1 IP: 127.0.0.1")
    app.wait_row("log", "1: Client1 IP: 127.0.0.1 connected!", stamped=True)

    peer.send(b"hello")
    app.wait_row("Receive Message", "Client1 message: hello", stamped=True)
    rows = app.rows("Receive Message")
    assert len(rows) == 1, f"one message sent, the list shows {rows}"

    assert peer.close() == 0, f"socat ended with status {peer.process.returncode}"
    app.wait_rows("Connected Clients", 0)
    log = app.wait_row("log", "Client1 disconnected!", stamped=True)
    assert all(harness.unstamped(row) is not None for row in log), f"unstamped log lines: {log}"
    assert len(log) == 4, f"the log has other lines than the four expected: {log}"

    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test, uses_peers=True)
