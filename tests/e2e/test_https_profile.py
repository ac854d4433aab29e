#!/usr/bin/python3
"""Kestrane as an HTTPS server stub: with --tls and the shipped http-ok.json, curl, trusting
Kestrane's own certificate alone (--cacert), gets the profile's answer over TLS and prints OK,
with nobody typing."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import tls_tools  # noqa: E402

CAPTION = "Kestrane version 0.8.0"
PROFILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "profiles", "http-ok.json")
ANSWER = b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n\r\nOK\n"


def test(program, session):
    harness.require_tool("curl")
    app, port = harness.kestrane_listening(session, program, CAPTION, ["--tls", "--profile", PROFILE])
    tls_tools.wait_row_starting(app, "log", "TLS certificate: CN=localhost, SHA-256 ")
    certificate = os.path.join(session.env["XDG_DATA_HOME"], "kestrane", "tls", "certificate.pem")

    with open(os.path.join(session.artifacts, "curl.log"), "wb") as errors:
        result = subprocess.run(["curl", "--silent", "--show-error", "--max-time", "20", "--cacert", certificate,
                                 f"https://127.0.0.1:{port}/"],
                                env=session.env, stdout=subprocess.PIPE, stderr=errors, timeout=30)
    assert result.returncode == 0, f"curl ended with {result.returncode}: {result.stdout!r}"
    assert result.stdout == b"OK\n", f"curl printed {result.stdout!r}"

    app.wait_row("log", "Client1: TLS 1.3, TLS_AES_256_GCM_SHA384.", stamped=True)
    app.wait_row("log", f'Client1: replied "200 OK", {len(ANSWER)} bytes.', stamped=True)
    # The request is listed in plaintext, as curl sent it.
    assert any(harness.unstamped(row).startswith("Client1 message: GET / HTTP/1.1")
               for row in app.rows("Receive Message")), "the request is not listed"
    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test)
