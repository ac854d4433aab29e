#!/usr/bin/python3
"""Repeat Send in Dorvel, against a socat server, set up by keys as a person would: the Menu key
in the send field, Up to the last item, Return; in the dialog the two fields by their names,
typed over, Tab between them, Return for OK. The button reads "Stop" while the text goes out on
its beat, and a click on it ends the repeat: the button reads "Send" again."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Dorvel version 0.8.0"


def test(program, session):
    app, server = harness.dorvel_connected(session, program, CAPTION)
    app.type("Send Message", "beat")
    app.wait_text("Send Message", "beat")

    app.key("Menu")  # the field still has the focus
    app.wait_menu()
    app.key("Up", "Return", focus=False)  # Repeat Send…, the last item

    app.window("Repeat Send")
    app.screenshot("dialog.png")
    assert app.text(app.find("Every (ms)")) == "1000", "Every (ms) does not start at 1000"
    assert app.text(app.find("Times")) == "0", "Times does not start at 0"
    app.key("ctrl+a")
    session.run_tool("xdotool", "type", "--delay", "5", "200")
    app.key("Tab", "ctrl+a", focus=False)
    session.run_tool("xdotool", "type", "--delay", "5", "0")
    app.key("Return", focus=False)

    app.window(CAPTION)
    stop = app.find("Stop", "push button")
    app.screenshot("repeating.png")
    assert server.wait_received(3 * 4).startswith(b"beatbeatbeat"), f"received {server.received!r}"
    app.wait_row("log", "Repeating every 200 ms.", stamped=True)

    app.click(stop)
    app.wait_text(stop, "Send")
    sent = len(server.settle(0.5)) // 4
    app.wait_row("log", f"Repeat stopped after {sent} sends.", stamped=True)
    assert server.settle(0.5) == b"beat" * sent, f"sent after Stop: {server.received!r}"

    server.close()
    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test, uses_peers=True)
