#!/usr/bin/python3
"""Started from the command line ready to work: `kestrane --listen --port P` listens once its
window is shown and lists a peer that connects; `dorvel --connect --port P` connects to a server
nobody here wrote (socat)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402


def test(kestrane_program, dorvel_program, session):
    port = harness.free_port()
    kestrane = session.launch([kestrane_program, "--listen", "--port", str(port)])
    kestrane.window("Kestrane version 0.8.0")
    kestrane.wait_row("log", f"Server create socket on IP: 127.0.0.1, Port = {port}.", stamped=True)
    kestrane.wait_row("log", "Server socket is listening!", stamped=True)
    assert kestrane.text("Port") == str(port), f"the port field shows {kestrane.text('Port')!r}"

    peer = session.peer(f"TCP:127.0.0.1:{port}")
    peer.wait_connected()
    kestrane.wait_row("Connected Clients", "1: Client1 IP: 127.0.0.1")

    server_port = harness.free_port()
    server = session.peer(f"TCP-LISTEN:{server_port},bind=127.0.0.1,reuseaddr", "socat-server")
    server.wait_listening()
    dorvel = session.launch([dorvel_program, "--connect", "--port", str(server_port)])
    dorvel.window("Dorvel version 0.8.0")
    dorvel.wait_row("log", "Connect server successfully!", stamped=True)
    dorvel.wait_text(dorvel.find("Disconnect", "push button"), "Disconnect")
    server.wait_connected()

    for app in (kestrane, dorvel):
        app.focus()
        app.close_by_escape()


if __name__ == "__main__":
    harness.main(test, programs=2, uses_peers=True)
