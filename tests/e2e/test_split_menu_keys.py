#!/usr/bin/python3
"""Split Into Messages by keys, in Dorvel against a socat server: the Menu key opens Receive
Message's menu, Up reaches the submenu, Right opens it, Down and Return pick At Delimiter…, the
dialog takes the delimiter typed as hex and Return as OK; the log says so and the server's lines
come one a row. A dialog left with Escape changes nothing."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Dorvel version 0.8.0"


def open_submenu(app):
    app.key("Menu")
    app.wait_menu()
    # From the bottom: Clear, Edit Replies…, Reply Automatically, then the submenu above them.
    app.key("Up", "Up", "Up", "Up", "Right", focus=False)


def test(program, session):
    app, server = harness.dorvel_connected(session, program, CAPTION)
    server.send(b"first")
    app.wait_rows("Receive Message", 1)
    app.click_row("Receive Message", 0)

    open_submenu(app)
    app.key("Down", "Return", focus=False)  # By Read, then At Delimiter…
    app.window("At Delimiter")
    app.key("ctrl+a", focus=False)
    app.session.run_tool("xdotool", "type", "--delay", "20", "0d 0a")
    app.key("Return", focus=False)
    app.window(CAPTION)
    app.wait_row("log", "Received bytes are split at delimiter 0D 0A.", stamped=True)

    server.send(b"one\r\ntw")
    app.wait_row("Receive Message", "Server message: one\r\n", stamped=True)
    server.send(b"o\r\n")
    app.wait_row("Receive Message", "Server message: two\r\n", stamped=True)

    open_submenu(app)
    app.key("Down", "Down", "Down", "Down", "Return", focus=False)  # After a Pause…
    app.window("After a Pause")
    app.key("Escape", focus=False)
    app.window(CAPTION)
    server.send(b"three\r\n")
    app.wait_row("Receive Message", "Server message: three\r\n", stamped=True)
    rows = [harness.unstamped(row) for row in app.rows("log")]
    assert not any(row and "after a pause" in row for row in rows), f"a cancelled dialog was said: {rows}"
    assert app.running

    server.close()
    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test, uses_peers=True)
