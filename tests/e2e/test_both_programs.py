#!/usr/bin/python3
"""Dorvel and Kestrane talk to each other on one display: connect, a message each way,
disconnect, and both end with status 0."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402


def test(kestrane_program, dorvel_program, session):
    kestrane = session.launch([kestrane_program])
    kestrane.window("Kestrane version 0.8.0")
    dorvel = session.launch([dorvel_program])
    dorvel.window("Dorvel version 0.8.0")
    # Side by side, so that clicks and screenshots reach the window meant.
    kestrane.move(0, 0)
    dorvel.move(kestrane.size()[0] + 20, 0)

    port = harness.free_port()
    kestrane.set_text("Port", str(port))
    kestrane.press("Listen")
    kestrane.wait_row("log", "Server socket is listening!", stamped=True)

    dorvel.set_text("Port", str(port))
    connect = dorvel.find("Connect", "push button")
    dorvel.press(connect)
    dorvel.wait_row("log", "Connect server successfully!", stamped=True)
    dorvel.wait_text(connect, "Disconnect")
    kestrane.wait_row("Connected Clients", "1: Client1 IP: 127.0.0.1")

    dorvel.type("Send Message", "ping")
    dorvel.wait_text("Send Message", "ping")
    dorvel.press("Send")
    kestrane.wait_row("Receive Message", "Client1 message: ping", stamped=True)

    kestrane.click_row("Connected Clients", 0)
    kestrane.type("Send Message", "pong")
    kestrane.wait_text("Send Message", "pong")
    kestrane.press("Send")
    dorvel.wait_row("Receive Message", "Server message: pong", stamped=True)

    kestrane.screenshot("kestrane-connected.png")
    dorvel.screenshot("dorvel-connected.png")

    dorvel.press(connect)
    dorvel.wait_row("log", "Client socket closed", stamped=True)
    dorvel.wait_text(connect, "Connect")
    kestrane.wait_row("log", "Client1 disconnected!", stamped=True)
    kestrane.wait_rows("Connected Clients", 0)

    for app in (dorvel, kestrane):
        app.close_by_escape()


if __name__ == "__main__":
    harness.main(test, programs=2)
