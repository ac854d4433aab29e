#!/usr/bin/python3
"""A double click on a hex row of Receive Message opens the Message window: its dump reads, line
by line, as hexdump -C prints the same bytes, and its length is the bytes'; Escape closes it and
the program runs on."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Kestrane version 0.8.0"
# One message ended by its line feed: text, a run that squeezes, and every kind of byte.
MESSAGE = b"GET / HTTP/1.0\r\t" + b"\x00" * 40 + bytes(range(0x7A, 0x8A)) + b"\xff\n"


def double_click(app, accessible):
    x, y, width, height = app._extents(accessible)
    app.focus()
    app.session.run_tool("xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2),
                         "click", "--repeat", "2", "--delay", "80", "1")


def test(program, session):
    harness.require_tool("hexdump")
    app, port = harness.kestrane_listening(session, program, CAPTION, ["--hex", "--split", "delimiter:0a"])
    peer = session.peer(f"TCP:127.0.0.1:{port}", "socat-client")
    app.wait_row("Connected Clients", "1: Client1 IP: 127.0.0.1")
    peer.send(MESSAGE)
    app.wait_rows("Receive Message", 1)
    row = app.find("Receive Message", "list").getChildAtIndex(0)
    row_text = row.name

    double_click(app, row)
    app.window("Message")
    dump = app.text(app.find("Dump"))
    expected = subprocess.run(["hexdump", "-C"], input=MESSAGE, capture_output=True, check=True).stdout.decode()
    shown, wanted = dump.splitlines(), expected.splitlines()
    assert len(shown) == len(wanted), f"{len(shown)} dump lines, hexdump -C prints {len(wanted)}:\n{dump}"
    for number, (line, want) in enumerate(zip(shown, wanted)):
        assert line == want, f"dump line {number} reads {line!r}, hexdump -C {want!r}"
    assert app.text(app.find("Message")) == row_text, "the window shows the row whole"
    app.find(f"{len(MESSAGE)} bytes", "label")
    app.screenshot("message-window.png")

    app.key("Escape")
    app.window(CAPTION)
    harness.wait_until(lambda: not app.open_menu(), 10, "the Message window to close")
    assert app.running, "Escape in the Message window ended the program"
    peer.close()
    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test, uses_peers=True)
