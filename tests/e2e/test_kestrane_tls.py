#!/usr/bin/python3
"""Kestrane as a TLS server for clients nobody here wrote. "Use TLS" is chosen by keys in the log
list's menu (a right click, Up to the item before the last, Return), and "TLS Settings…" (the
last) shows its fields by their names and closes on Escape; Listen then makes Kestrane's
own certificate and names it. openssl s_client, trusting that certificate alone, gets through,
and text goes both ways; then ncat --ssl does, checking the name localhost."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import tls_tools  # noqa: E402

CAPTION = "Kestrane version 0.8.0"


def test(program, session):
    app = session.launch([program])
    app.window(CAPTION)
    log = app.find("log", "list")
    app.click(log, button=3)
    app.wait_menu()
    app.key("Up", "Up", "Return", focus=False)  # "Use TLS", before "TLS Settings…"
    app.wait_menu(shown=False)

    # TLS Settings…, the last item, by the Menu key (the list kept the focus): its fields by their
    # names, empty; Escape leaves them so.
    app.key("Menu")
    app.wait_menu()
    app.key("Up", "Return", focus=False)
    app.window("TLS Settings")
    app.screenshot("tls-settings.png")
    for name in ("Certificate file", "Key file", "CA file"):
        assert app.text(app.find(name, "text")) == "", f"{name} is not empty"
    app.find("Ask clients for a certificate", "check box")
    app.key("Escape", focus=False)
    app.window(CAPTION)

    port = harness.free_port()
    app.set_text("Port", str(port))
    app.press("Listen")
    app.wait_row("log", "Server socket is listening!", stamped=True)
    named = tls_tools.wait_row_starting(app, "log", "TLS certificate: ")
    assert re.fullmatch(r"TLS certificate: CN=localhost, SHA-256 ([0-9A-F]{2}:){31}[0-9A-F]{2}\.", named), named
    certificate = os.path.join(session.env["XDG_DATA_HOME"], "kestrane", "tls", "certificate.pem")
    assert oct(os.stat(os.path.dirname(certificate)).st_mode & 0o777) == "0o700"

    client = tls_tools.Tool(session, ["openssl", "s_client", "-connect", f"127.0.0.1:{port}",
                                      "-CAfile", certificate, "-verify_return_error",
                                      "-verify_ip", "127.0.0.1", "-quiet"], "s_client")
    app.wait_row("log", "Client1: TLS 1.3, TLS_AES_256_GCM_SHA384.", stamped=True)
    client.send(b"hello from s_client")
    app.wait_row("Receive Message", "Client1 message: hello from s_client", stamped=True)
    app.click_row("Connected Clients", 0)
    app.type("Send Message", "hello s_client")
    app.wait_text("Send Message", "hello s_client")
    app.press("Send")
    client.wait_output(b"hello s_client")
    client.close(timeout=2)

    ncat = tls_tools.Tool(session, ["ncat", "-4", "--ssl", "--ssl-verify", "--ssl-trustfile", certificate,
                                    "localhost", str(port)], "ncat")
    app.wait_row("log", "Client2: TLS 1.3, TLS_AES_256_GCM_SHA384.", stamped=True)
    ncat.send(b"hello from ncat")
    app.wait_row("Receive Message", "Client2 message: hello from ncat", stamped=True)
    ncat.close()
    app.wait_row("log", "Client2 disconnected!", stamped=True)

    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test)
