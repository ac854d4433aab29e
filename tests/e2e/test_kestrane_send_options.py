#!/usr/bin/python3
"""Kestrane started with --escapes --line-ending crlf puts the escaped bytes and CR LF on the
wire; Up recalls the text sent, and Enter Sends, chosen from the send field's context menu with
the keyboard, makes Enter send it again."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Kestrane version 0.8.0"


def test(program, session):
    app, port = harness.kestrane_listening(session, program, CAPTION, ["--escapes", "--line-ending", "crlf"])
    peer = session.peer(f"TCP:127.0.0.1:{port}", "socat-client1")
    app.wait_row("Connected Clients", "1: Client1 IP: 127.0.0.1")
    app.click_row("Connected Clients", 0)

    typed = r"a\x00b\tc"
    app.type("Send Message", typed)
    app.wait_text("Send Message", typed)
    app.press("Send")
    sent = b"a\x00b\tc\r\n"
    assert peer.wait_received(len(sent)) == sent, f"received {peer.received!r}"

    # The field keeps its focus: a new text, then Up brings back the one sent.
    app.type("Send Message", "draft")
    app.key("Up")
    app.wait_text("Send Message", typed)

    # The Menu key opens the field's menu; Enter Sends is next to last, two Ups from the top.
    app.key("Menu")
    app.key("Up", "Up", "Return")
    app.key("Return")
    assert peer.wait_received(2 * len(sent)) == 2 * sent, f"received {peer.received!r}"
    assert app.running, "Enter closed the window instead of sending"

    peer.close()
    app.wait_rows("Connected Clients", 0)
    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test, uses_peers=True)
