#!/usr/bin/python3
"""A profile's saved message sent to a real MQTT client: Kestrane runs with the shipped
mqtt-broker.json, mosquitto_sub connects and subscribes to "test" (the profile's replies answer
its CONNECT and SUBSCRIBE), the client's entry is clicked and Alt+1 sends the profile's
"PUBLISH hello to test": mosquitto_sub prints hello and exits, as it does after one message."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Kestrane version 0.8.0"
PROFILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "profiles",
                       "mqtt-broker.json")


def test(program, session):
    harness.require_tool("mosquitto_sub")
    app, port = harness.kestrane_listening(session, program, CAPTION,
                                           options=["--profile", PROFILE])
    subscriber = subprocess.Popen(
        ["mosquitto_sub", "-h", "127.0.0.1", "-p", str(port), "-V", "mqttv311", "-i", "kd-e2e",
         "-t", "test", "-C", "1", "-W", "30"],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        harness.wait_until(
            lambda: any(harness.unstamped(row) == 'Client1: replied "SUBACK", 5 bytes.'
                        for row in app.rows("log", limit=20)),
            15, "the SUBACK reply in the log")
        app.click_row("Connected Clients", 0)
        app.key("alt+1")
        out, err = subscriber.communicate(timeout=15)
        assert subscriber.returncode == 0, f"mosquitto_sub exited {subscriber.returncode}: {err!r}"
        assert out == b"hello\n", f"mosquitto_sub printed {out!r}"
    finally:
        if subscriber.poll() is None:
            subscriber.kill()
            subscriber.wait()
    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test)
