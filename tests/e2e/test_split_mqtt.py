#!/usr/bin/python3
"""Kestrane with --hex --split length:1:varint:be:0 against mosquitto_pub: its CONNECT, PUBLISH and
DISCONNECT are one row each, however the client's writes arrive. The broker's CONNACK is typed as
hex in the send field and sent to the selected client, as a person would answer by hand."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Kestrane version 0.8.0"
PUBLISH = "30 0B 00 04 74 65 73 74 68 65 6C 6C 6F  0...testhello"


def test(program, session):
    harness.require_tool("mosquitto_pub")
    app, port = harness.kestrane_listening(session, program, CAPTION,
                                           ["--hex", "--send-hex", "--split", "length:1:varint:be:0"])
    log = open(os.path.join(session.artifacts, "mosquitto_pub.log"), "wb")
    client = subprocess.Popen(["mosquitto_pub", "-h", "127.0.0.1", "-p", str(port), "-V", "mqttv311",
                               "-i", "kd-e2e", "-t", "test", "-m", "hello"],
                              env=session.env, stdout=log, stderr=log)
    try:
        app.wait_row("Connected Clients", "1: Client1 IP: 127.0.0.1")
        # The CONNECT, and nothing else until the broker answers.
        app.wait_rows("Receive Message", 1)
        connect = harness.unstamped(app.rows("Receive Message")[0])
        assert connect.startswith("Client1 message: 10 "), connect
        assert " 00 04 4D 51 54 54 04 " in connect, f"not an MQTT 3.1.1 CONNECT: {connect!r}"

        app.click_row("Connected Clients", 0)
        app.type("Send Message", "20 02 00 00")
        app.wait_text("Send Message", "20 02 00 00")
        app.press("Send")
        assert client.wait(timeout=20) == 0, "mosquitto_pub did not publish"
    finally:
        if client.poll() is None:
            client.kill()
            client.wait()
        log.close()

    app.wait_rows("Receive Message", 3)
    rows = sorted(harness.unstamped(row) for row in app.rows("Receive Message"))
    assert rows[1] == f"Client1 message: {PUBLISH}", f"the PUBLISH row reads {rows[1]!r}"
    assert rows[2] == "Client1 message: E0 00  ..", f"the DISCONNECT row reads {rows[2]!r}"
    app.screenshot("mqtt-rows.png")
    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test)
