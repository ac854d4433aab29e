#!/usr/bin/python3
"""Kestrane with a shipped profile answers real clients that no one here wrote, with nobody
typing: redis-cli's ping gets PONG, mbpoll reads 42 from a holding register, and mosquitto_sub
connects, subscribes and gets its SUBACK, then prints a PUBLISH that a person types and sends."""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Kestrane version 0.8.0"
PROFILES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "profiles")


def run(session, name, argv, timeout=20):
    """Runs a client to its end; returns its standard output, its errors in the artefacts."""
    with open(os.path.join(session.artifacts, f"{name}.log"), "wb") as errors:
        result = subprocess.run(argv, env=session.env, stdout=subprocess.PIPE, stderr=errors, timeout=timeout)
    assert result.returncode == 0, f"{name} ended with {result.returncode}: {result.stdout!r}"
    return result.stdout.decode(errors="replace")


def redis(program, session):
    harness.require_tool("redis-cli")
    app, port = harness.kestrane_listening(session, program, CAPTION,
                                           ["--profile", os.path.join(PROFILES, "redis.json")])
    output = run(session, "redis-cli", ["redis-cli", "-h", "127.0.0.1", "-p", str(port), "ping"])
    assert output.strip() == "PONG", f"redis-cli printed {output!r}"
    app.wait_row("log", 'Client1: replied "PONG", 7 bytes.', stamped=True)
    app.close_by_escape()


def modbus(program, session):
    harness.require_tool("mbpoll")
    app, port = harness.kestrane_listening(session, program, CAPTION,
                                           ["--profile", os.path.join(PROFILES, "modbus-tcp-server.json")])
    output = run(session, "mbpoll", ["mbpoll", "-m", "tcp", "-p", str(port), "-a", "17", "-t", "4", "-r", "1",
                                      "-c", "1", "-1", "127.0.0.1"])
    assert re.search(r"^\[1\]:\s*42$", output, re.M), f"mbpoll printed {output!r}"
    app.wait_row("log", 'Client1: replied "Read holding register: 42", 11 bytes.', stamped=True)
    # Listed as hex, one row a request, as the profile says.
    row = harness.unstamped(app.rows("Receive Message")[0])
    assert row.startswith("Client1 message: ") and " 00 00 00 06 11 03 00 00 00 01" in row, row
    app.close_by_escape()


def mqtt(program, session):
    harness.require_tool("mosquitto_sub")
    app, port = harness.kestrane_listening(session, program, CAPTION,
                                           ["--profile", os.path.join(PROFILES, "mqtt-broker.json")])
    log = open(os.path.join(session.artifacts, "mosquitto_sub.log"), "wb")
    client = subprocess.Popen(["mosquitto_sub", "-h", "127.0.0.1", "-p", str(port), "-V", "mqttv311",
                               "-i", "kd-e2e", "-t", "test", "-C", "1", "-W", "30"],
                              env=session.env, stdout=subprocess.PIPE, stderr=log)
    try:
        app.wait_row("log", 'Client1: replied "CONNACK", 4 bytes.', stamped=True)
        app.wait_row("log", 'Client1: replied "SUBACK", 5 bytes.', stamped=True)
        # The profile set the send field to hex: the PUBLISH is typed as its bytes.
        app.click_row("Connected Clients", 0)
        app.type("Send Message", "30 0B 00 04 74 65 73 74 68 65 6C 6C 6F")
        app.wait_text("Send Message", "30 0B 00 04 74 65 73 74 68 65 6C 6C 6F")
        app.press("Send")
        output, _ = client.communicate(timeout=20)
        assert client.returncode == 0, f"mosquitto_sub ended with {client.returncode}"
        assert output.decode().strip() == "hello", f"mosquitto_sub printed {output!r}"
    finally:
        if client.poll() is None:
            client.kill()
            client.wait()
        log.close()
    app.screenshot("mqtt-replies.png")
    app.close_by_escape()


def test(program, session):
    redis(program, session)
    modbus(program, session)
    mqtt(program, session)


if __name__ == "__main__":
    harness.main(test)
