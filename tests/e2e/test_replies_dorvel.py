#!/usr/bin/python3
"""Dorvel answers a socat server's ping with pong, with a rule a person sets up by keys: the Menu
key opens Receive Message's menu, Up and Return pick Edit Replies…, Alt+A adds a rule whose fields
are typed in tab order, and the Test line says what it will reply before it does. A bad pattern is
refused at OK and the rule dialog stays open. Adding rules does not switch replies on; the menu's
Reply Automatically does. Export… and Import… carry the rules through a profile file, and a
profile that cannot be used is refused in a box."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Dorvel version 0.8.0"


def type_text(app, text):
    app.session.run_tool("xdotool", "type", "--delay", "20", text)


def file_dialog(app, caption, path):
    """Types a path into the layer's file dialog and takes it with Return."""
    app.window(caption)
    app.focus()
    app.key("ctrl+a", focus=False)
    type_text(app, path)
    app.key("Return", focus=False)


def menu_item_above_clear(app, steps):
    """Opens Receive Message's menu by its key and picks the item `steps` above Clear."""
    app.key("Menu")
    app.wait_menu()
    app.key(*(["Up"] * (steps + 1)), "Return", focus=False)


def test(program, session):
    app, server = harness.dorvel_connected(session, program, CAPTION)
    server.send(b"first")
    app.wait_rows("Receive Message", 1)
    app.click_row("Receive Message", 0)

    menu_item_above_clear(app, 1)  # Edit Replies…
    app.window("Edit Replies")
    app.key("alt+a")
    app.window("Rule")
    app.focus()
    type_text(app, "pong")  # Name has the focus
    app.key("Tab", "Tab", focus=False)  # When stays "is"
    type_text(app, "ping\\n")
    app.key("Tab", "Tab", focus=False)  # Hex stays off
    type_text(app, "pong\\n")
    app.key("alt+t", focus=False)
    type_text(app, "ping\\n")
    app.wait_text("Test result", "Matches: replies 70 6F 6E 67 0A")
    type_text(app, "!")
    app.wait_text("Test result", "Does not match")
    app.screenshot("rule-dialog.png")
    app.key("Return", focus=False)
    app.window("Edit Replies")
    assert app.find("Rules") is not None

    # A pattern that is no hex is refused at OK, in the send field's words, and the dialog stays.
    app.key("alt+a")
    app.window("Rule")
    app.focus()
    type_text(app, "bad")
    app.wait_text("Name", "bad")  # the dialog has the keyboard
    app.key("alt+x", focus=False)  # Hex on
    hex_box = app.find("Hex", "check box")
    harness.wait_until(lambda: hex_box.getState().contains(session.pyatspi.STATE_CHECKED), 10, "Hex checked")
    app.key("alt+p", focus=False)
    type_text(app, "01 0")
    app.key("Return", focus=False)
    app.window("dorvel")
    assert app.find("Bad hex at character 4: 0", timeout=5) is not None
    app.key("Return")  # the box
    app.window("Rule")
    app.key("Escape")
    app.window("Edit Replies")
    app.key("Return")  # OK
    app.window(CAPTION)

    # Export… writes the rules as a profile; Remove then Import… brings them back; a profile that
    # cannot be used is refused in a box and the rules stay as they were.
    exported = os.path.join(session.artifacts, "replies.json")
    bad = os.path.join(session.artifacts, "bad.json")
    if os.path.exists(exported):
        os.remove(exported)  # from an earlier run: the dialog would ask to replace it
    with open(bad, "w") as file:
        file.write('{"profile": 1, "replies": [{"whne": "is"}]}')
    app.click_row("Receive Message", 0)
    menu_item_above_clear(app, 1)
    app.window("Edit Replies")
    app.press("Export\u2026")
    file_dialog(app, "Export Replies", exported)
    app.window("Edit Replies")
    with open(exported) as file:
        profile = json.load(file)
    assert profile["replies"][0]["pattern"] == "ping\\n" and profile["replies"][0]["reply"] == "pong\\n", profile
    assert len(profile["replies"]) == 1, profile
    app.press("Remove")
    app.press("Import\u2026")
    file_dialog(app, "Import Replies", exported)
    app.window("Edit Replies")
    app.press("Import\u2026")
    file_dialog(app, "Import Replies", bad)
    app.window("dorvel")
    assert app.find(f"Cannot read profile '{bad}': replies[0].whne: unknown key", timeout=5) is not None
    app.key("Return")
    app.window("Edit Replies")
    app.press("OK")  # the imported rule
    app.window(CAPTION)

    # Not on yet: the server's ping gets nothing.
    server.send(b"ping\n")
    app.wait_row("Receive Message", "Server message: ping\n", stamped=True)
    server.settle()
    app.click_row("Receive Message", 0)  # the menu key opens the menu of the list with the focus
    menu_item_above_clear(app, 2)  # Reply Automatically
    server.send(b"ping\n")
    server.wait_received(5)
    app.wait_row("log", 'Replied "pong", 5 bytes.', stamped=True)

    server.close()
    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test, uses_peers=True)
