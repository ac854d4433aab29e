#!/usr/bin/python3
"""A list's menu keeps its keys (Dorvel's received list, against a socat server): opened by a
right click, Down then Return picks "Copy" and the clipboard holds the line; opened by the Menu
key, Escape closes only the menu. The program runs on until the window itself is closed."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Dorvel version 0.8.0"
TEXT = "kept by the menu"


def test(program, session):
    harness.require_tool("xclip")
    app, server = harness.dorvel_connected(session, program, CAPTION)
    server.send(TEXT.encode())
    rows = app.wait_row("Receive Message", "Server message: " + TEXT, stamped=True)
    index = [harness.unstamped(row) for row in rows].index("Server message: " + TEXT)
    row = app.click_row("Receive Message", index)

    app.click(row, button=3)
    app.wait_menu()
    app.key("Down", "Return", focus=False)
    copied = harness.wait_until(session.clipboard, 10, "the clipboard to hold the line")
    assert copied.decode() == rows[index], f"copied {copied!r}, the row reads {rows[index]!r}"
    app.wait_menu(shown=False)
    assert app.running, "Return in the menu closed the program"

    app.key("Menu")  # the list still has the focus
    app.wait_menu()
    app.key("Escape", focus=False)
    app.wait_menu(shown=False)
    assert app.running, "Escape in the menu closed the program"
    app.wait_row("log", "Connect server successfully!", stamped=True)  # the window still answers

    server.close()
    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test, uses_peers=True)
