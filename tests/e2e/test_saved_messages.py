#!/usr/bin/python3
"""Saved messages in Dorvel, against a socat server, by keys as a person would: the Menu key in
the send field, Up to "Save Message…" (seventh from the bottom), Return; the name typed in its
box and Return. Then with other text in the field, the Menu key again, Up to "Saved Messages",
Right into it and Return on the message: the server gets the saved text, not the field's; and
Alt+1 from the log list sends it again."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Dorvel version 0.8.0"


def test(program, session):
    app, server = harness.dorvel_connected(session, program, CAPTION)
    app.type("Send Message", "PING 1")
    app.wait_text("Send Message", "PING 1")

    app.key("Menu")
    app.wait_menu()
    session.screenshot("menu.png")
    # From the bottom: Repeat Send…, Enter Sends, Hex, Escapes, Line Ending, Edit Saved
    # Messages…, Save Message… ("Saved Messages" is disabled and skipped while there are none).
    app.key(*["Up"] * 7, "Return", focus=False)
    app.window("Save Message")
    session.run_tool("xdotool", "type", "--delay", "5", "ping one")
    app.screenshot("name.png")
    app.key("Return", focus=False)

    app.window(CAPTION)
    app.set_text("Send Message", "not this")
    app.wait_text("Send Message", "not this")
    app.key("Menu")
    app.wait_menu()
    app.key(*["Up"] * 8, "Right", focus=False)
    session.screenshot("submenu.png")
    app.key("Return", focus=False)
    app.wait_menu(shown=False)
    assert server.wait_received(6) == b"PING 1", f"received {server.received!r}"
    assert app.text("Send Message") == "not this", "the field changed"

    app.click_row("log", 0)
    app.key("alt+1")
    assert server.wait_received(12) == b"PING 1PING 1", f"received {server.received!r}"
    assert server.settle(0.3) == b"PING 1PING 1", f"more arrived: {server.received!r}"

    server.close()
    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test, uses_peers=True)
