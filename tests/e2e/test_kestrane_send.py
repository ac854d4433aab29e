#!/usr/bin/python3
"""Kestrane sends the typed text to the client chosen in its list, and to that client only."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Kestrane version 0.8.0"


def test(program, session):
    app, port = harness.kestrane_listening(session, program, CAPTION)

    # One after the other, so that the first socat is Client1.
    first = session.peer(f"TCP:127.0.0.1:{port}", "socat-client1")
    app.wait_row("Connected Clients", "1: Client1 IP: 127.0.0.1")
    second = session.peer(f"TCP:127.0.0.1:{port}", "socat-client2")
    app.wait_row("Connected Clients", "2: Client2 IP: 127.0.0.1")

    row = app.click_row("Connected Clients", 1)
    assert row.name == "2: Client2 IP: 127.0.0.1", f"the second row reads {row.name!r}"
    app.type("Send Message", "hello")
    app.wait_text("Send Message", "hello")
    app.press("Send")

    assert second.wait_received(5) == b"hello"
    assert second.settle() == b"hello", f"Client2 received {second.received!r}"
    assert first.settle() == b"", f"Client1, not selected, received {first.received!r}"

    for peer in (first, second):
        peer.close()
    app.wait_rows("Connected Clients", 0)
    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test, uses_peers=True)
