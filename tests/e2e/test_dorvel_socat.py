#!/usr/bin/python3
"""Dorvel against a server nobody here wrote (socat): it connects, shows what the server sends,
sends exactly what was typed, and notices when the server closes."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Dorvel version 0.8.0"


def test(program, session):
    app, server = harness.dorvel_connected(session, program, CAPTION)
    connect = app.find("Disconnect", "push button")

    server.send(b"hi from socat")
    app.wait_row("Receive Message", "Server message: hi from socat", stamped=True)

    app.type("Send Message", "hello")
    app.wait_text("Send Message", "hello")
    app.press("Send")
    assert server.wait_received(5) == b"hello"
    assert server.settle() == b"hello", f"socat received {server.received!r}"

    assert server.close() == 0, f"socat ended with status {server.process.returncode}"
    app.wait_row("log", "Close client socket successfully!", stamped=True)
    app.wait_text(connect, "Connect")

    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test, uses_peers=True)
