#!/usr/bin/python3
"""Dorvel as a TLS client of servers nobody here wrote. Against openssl s_server and ncat --ssl
with certificates of a test CA (--tls-ca, --tls-server-name) it connects without a box, names
what was agreed and whom the certificate names, and text goes both ways. Against a self-signed
certificate a box asks whether to trust it; Yes (clicked) goes on, and the next connect to that
server asks nothing. A mosquitto TLS listener answers the hex CONNECT typed in the send field."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import tls_tools  # noqa: E402

CAPTION = "Dorvel version 0.8.0"
AGREED = "TLS 1.3, TLS_AES_256_GCM_SHA384; certificate "


def connect(app, port):
    app.set_text("Port", str(port))
    app.press(app.find("Connect", "push button"))
    app.wait_row("log", "Connect server successfully!", stamped=True)


def disconnect(app):
    app.press(app.find("Disconnect", "push button"))
    app.wait_text(app.find("Connect", "push button"), "Connect")


def no_box(app):
    assert not app.open_menu(), "a box (or another window) of Dorvel is open"


def test_trusted_servers(program, session, ca, server):
    certificate, key = server
    app = session.launch([program, "--tls", "--tls-ca", ca.certificate, "--tls-server-name", "server.test"],
                         name="dorvel-ca")
    app.window(CAPTION)

    port = harness.free_port()
    s_server = tls_tools.Tool(session, ["openssl", "s_server", "-accept", f"127.0.0.1:{port}",
                                        "-cert", certificate, "-key", key, "-quiet"], "s_server")
    tls_tools.wait_port(port)
    connect(app, port)
    line = tls_tools.wait_row_starting(app, "log", AGREED)
    assert line.startswith(AGREED + "CN=server.test, issued by CN=Test CA, SHA-256 "), line
    no_box(app)
    s_server.send(b"hello from s_server")
    app.wait_row("Receive Message", "Server message: hello from s_server", stamped=True)
    app.type("Send Message", "hello s_server")
    app.wait_text("Send Message", "hello s_server")
    app.press("Send")
    s_server.wait_output(b"hello s_server")
    disconnect(app)

    port = harness.free_port()
    # ncat takes one connection and goes: its log says when it listens, a probe would be that one.
    ncat = tls_tools.Tool(session, ["ncat", "-v", "--ssl", "--ssl-cert", certificate, "--ssl-key", key,
                                    "-l", "127.0.0.1", str(port)], "ncat-server")
    ncat.wait_log("Listening on")
    connect(app, port)
    harness.wait_until(lambda: len([r for r in app.rows("log", 20) if AGREED in r]) == 2, 10,
                       "the second agreed line")
    ncat.send(b"hello from ncat")
    app.wait_row("Receive Message", "Server message: hello from ncat", stamped=True)
    app.set_text("Send Message", "hello ncat")
    app.wait_text("Send Message", "hello ncat")
    app.press("Send")
    ncat.wait_output(b"hello ncat")
    app.close_by_escape()


def test_self_signed(program, session, ca):
    certificate, key = ca.issue("localhost", "DNS:localhost,IP:127.0.0.1", self_signed=True)
    port = harness.free_port()
    tls_tools.Tool(session, ["openssl", "s_server", "-accept", f"127.0.0.1:{port}",
                             "-cert", certificate, "-key", key, "-quiet"], "s_server-self-signed")
    tls_tools.wait_port(port)
    app = session.launch([program, "--tls"], name="dorvel-self-signed")
    app.window(CAPTION)
    connect(app, port)

    box = app.window("dorvel")
    app.screenshot("trust-box.png")
    question = f"Trust this certificate for 127.0.0.1:{port}?"
    texts = []

    def read_texts(node):
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                texts.append(child.name or "")
                read_texts(child)

    read_texts(box)
    said = [text for text in texts if question in text]
    assert said and "self-signed certificate" in said[0] and "SHA-256 " in said[0], texts
    app.click(app.find("Yes", "push button"))

    app.window(CAPTION)
    line = tls_tools.wait_row_starting(app, "log", AGREED)
    assert line.startswith(AGREED + "CN=localhost, issued by CN=localhost, SHA-256 "), line
    trusted = os.path.join(session.env["XDG_STATE_HOME"], "dorvel", "trusted-certificates")
    assert oct(os.stat(trusted).st_mode & 0o777) == "0o600"
    disconnect(app)

    connect(app, port)
    harness.wait_until(lambda: len([r for r in app.rows("log", 20) if AGREED in r]) == 2, 10,
                       "the second agreed line")
    no_box(app)
    app.close_by_escape()


def test_mosquitto(program, session, ca, server):
    certificate, key = server
    port = harness.free_port()
    config = os.path.join(session.artifacts, "mosquitto.conf")
    with open(config, "w") as out:
        # Run as root, mosquitto would become its own user, who cannot read the artefacts.
        out.write(f"listener {port} 127.0.0.1\ncertfile {certificate}\nkeyfile {key}\n"
                  "allow_anonymous true\nuser root\n")
    broker = tls_tools.Tool(session, ["mosquitto", "-c", config], "mosquitto")
    broker.wait_log(" running")
    app = session.launch([program, "--tls", "--tls-ca", ca.certificate, "--tls-server-name", "server.test",
                          "--hex", "--send-hex"], name="dorvel-mqtt")
    app.window(CAPTION)
    connect(app, port)
    tls_tools.wait_row_starting(app, "log", AGREED)
    app.type("Send Message", "10 0C 00 04 4D 51 54 54 04 02 00 3C 00 00")
    app.wait_text("Send Message", "10 0C 00 04 4D 51 54 54 04 02 00 3C 00 00")
    app.press("Send")
    row = tls_tools.wait_row_starting(app, "Receive Message", "Server message: 20 02 00 00")
    assert row.startswith("Server message: 20 02 00 00  "), row
    broker.wait_log("New client connected from 127.0.0.1")
    app.close_by_escape()


def test(program, session):
    ca = tls_tools.TestCa(session)
    server = ca.issue("server.test", "DNS:server.test,IP:127.0.0.1")
    test_trusted_servers(program, session, ca, server)
    test_self_signed(program, session, ca)
    test_mosquitto(program, session, ca, server)


if __name__ == "__main__":
    harness.main(test)
