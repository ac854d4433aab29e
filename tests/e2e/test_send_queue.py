#!/usr/bin/python3
"""Repeat Send in Kestrane toward a client that reads only at the end: 600 texts of 8,000 bytes
every 10 ms, set up by keys in the Repeat Send dialog. The kernel's buffers hold some 4 MB; the
rest waits in Kestrane's queue. A Disconnect from the client's menu, chosen by keys while the
texts wait, sends them all before the end of the stream: once the client reads, every text
arrives whole and in order, then the end."""

import os
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Kestrane version 0.8.0"
TEXT = b"<" + b"r" * 7998 + b">"
BEATS = 600


def read_all(peer, count, timeout=30):
    received = bytearray()
    deadline = time.monotonic() + timeout
    peer.settimeout(0.5)
    while time.monotonic() < deadline:
        try:
            chunk = peer.recv(1 << 20)
        except socket.timeout:
            continue
        if not chunk:
            return bytes(received), True
        received += chunk
        if len(received) > count:
            break  # more than was sent: no point waiting for the end
    return bytes(received), False


def test(program, session):
    app, port = harness.kestrane_listening(session, program, CAPTION)
    peer = socket.create_connection(("127.0.0.1", port))
    try:
        app.wait_row("Connected Clients", "1: Client1 IP: 127.0.0.1")
        app.click_row("Connected Clients", 0)
        app.set_text("Send Message", TEXT.decode())

        app.focus()
        app.click(app.find("Send Message"))
        app.key("Menu")
        app.wait_menu()
        app.key("Up", "Return", focus=False)  # Repeat Send…, the last item
        app.window("Repeat Send")
        app.key("ctrl+a")
        session.run_tool("xdotool", "type", "--delay", "5", "10")
        app.key("Tab", "ctrl+a", focus=False)
        session.run_tool("xdotool", "type", "--delay", "5", str(BEATS))
        app.key("Return", focus=False)
        app.window(CAPTION)
        app.wait_row("log", f"Repeat stopped after {BEATS} sends.", stamped=True, timeout=60)

        # Disconnect from the client's menu while the texts still wait: they go first, then the
        # end of the stream.
        app.click_row("Connected Clients", 0)
        app.key("Menu")
        app.wait_menu()
        app.key("Down", "Down", "Down", "Down", "Return", focus=False)  # past Copy, Copy All, Save As…
        app.wait_row("log", "Client1 disconnected!", stamped=True)

        # Every text whole, in order: nothing cut, nothing dropped.
        received, ended = read_all(peer, BEATS * len(TEXT))
        assert len(received) == BEATS * len(TEXT), f"received {len(received)} of {BEATS * len(TEXT)} bytes"
        assert received == TEXT * BEATS, "a text arrived cut"
        assert ended, "no end of the stream after the texts"
    finally:
        peer.close()
    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test)
