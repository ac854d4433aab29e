#!/usr/bin/python3
"""Kestrane ends one client from its list's menu, chosen by keys: the Menu key opens it, Down
walks past Copy, Copy All and Save As... to Disconnect, Return picks it. That client's socat
reads the end of the stream, its entry goes, the log says so; the other client stays, and its
entry's accessible description gives its counts."""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Kestrane version 0.8.0"
COUNTS = re.compile(r"Received 4 bytes in 1 read\. Sent 0 bytes in 0 sends\. Connected at \d\d:\d\d:\d\d\.")


def ended(peer, timeout=10):
    """Whether the peer's connection reached the end of its stream within the timeout."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if not peer._read(deadline - time.monotonic()):
            return True
    return False


def test(program, session):
    app, port = harness.kestrane_listening(session, program, CAPTION)
    first = session.peer(f"TCP:127.0.0.1:{port}", "socat-client1")
    app.wait_row("Connected Clients", "1: Client1 IP: 127.0.0.1")
    second = session.peer(f"TCP:127.0.0.1:{port}", "socat-client2")
    app.wait_row("Connected Clients", "2: Client2 IP: 127.0.0.1")

    app.click_row("Connected Clients", 0)
    app.key("Menu")  # the list has the focus
    app.wait_menu()
    app.screenshot("menu.png")
    app.key("Down", "Down", "Down", "Down", "Return", focus=False)
    app.wait_menu(shown=False)

    assert ended(first), f"Client1 did not read the end of the stream; it read {first.received!r}"
    app.wait_row("log", "Client1 disconnected!", stamped=True)
    app.wait_rows("Connected Clients", 1)
    row = app.row("Connected Clients", 0)
    assert row.name == "2: Client2 IP: 127.0.0.1", f"the row left reads {row.name!r}"
    assert second.settle() == b"", f"Client2 received {second.received!r}"

    second.send(b"ping")
    app.wait_row("Receive Message", "Client2 message: ping", stamped=True)
    harness.wait_until(lambda: COUNTS.fullmatch(row.description or ""), 5,
                       "the entry's description to give its counts")

    second.close()
    first.close()
    app.wait_rows("Connected Clients", 0)
    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test, uses_peers=True)
