#!/usr/bin/python3
"""--capture FILE, read back by Debian's tshark: Kestrane with four peers (one closes, one resets,
one Kestrane disconnects and one it resets from its list's menu) and Dorvel with its server. tshark's "follow,tcp,raw" gives back exactly the bytes each side
sent, with correct checksums and nothing malformed. Show as Hex and hex sending carry the bytes.
A capture file that cannot be created is answered on the terminal with status 2."""

import os
import shutil
import socket
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

KESTRANE = "Kestrane version 0.8.0"
DORVEL = "Dorvel version 0.8.0"


def tshark(capture, *arguments):
    result = subprocess.run(["tshark", "-n", "-o", "ip.check_checksum:TRUE", "-o", "tcp.check_checksum:TRUE",
                             "-r", capture, *arguments], capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, f"tshark {' '.join(arguments)}: {result.stderr}"
    return result.stdout


def followed(capture, stream):
    """The bytes of one TCP stream as tshark follows it: (from the client, from the server)."""
    text = tshark(capture, "-q", "-z", f"follow,tcp,raw,{stream}")
    sent = {0: b"", 1: b""}
    body = text.split("Node 1:", 1)[1].split("\n", 1)[1]
    for line in body.splitlines():
        if line.startswith("====="):
            break
        node = 1 if line.startswith("\t") else 0
        sent[node] += bytes.fromhex(line.strip())
    return sent[0], sent[1]


def check_sound(capture):
    bad = tshark(capture, "-Y", "_ws.malformed || _ws.expert.severity >= 8388608")
    assert bad.strip() == "", f"tshark finds errors in {capture}:\n{bad}"


def unopenable(program, folder):
    name = os.path.basename(program)
    env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    path = os.path.join(folder, "no-such-folder", "x.pcap")
    result = subprocess.run([program, "--capture", path], env=env, stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=20)
    assert result.returncode == 2, f"{name} --capture {path}: status {result.returncode}, {result.stderr}"
    assert result.stderr.splitlines() == [f"{name}: cannot open capture file '{path}': No such file or directory",
                                          f"Try '{name} --help'."], result.stderr


def kestrane(program, session):
    capture = os.path.join(session.artifacts, "kestrane.pcap")
    app, port = harness.kestrane_listening(session, program, KESTRANE, ["--capture", capture, "--hex"])
    closing = socket.create_connection(("127.0.0.1", port), timeout=10)
    app.wait_row("Connected Clients", "1: Client1 IP: 127.0.0.1")
    resetting = socket.create_connection(("127.0.0.1", port), timeout=10)
    app.wait_row("Connected Clients", "2: Client2 IP: 127.0.0.1")

    closing.sendall(b"\x00\xffhi\r\n")
    app.wait_row("Receive Message", "Client1 message: 00 FF 68 69 0D 0A  ..hi..", stamped=True)
    resetting.sendall(b"MQTT\x00")
    app.wait_row("Receive Message", "Client2 message: 4D 51 54 54 00  MQTT.", stamped=True)

    app.click_row("Connected Clients", 0)
    app.type("Send Message", "reply")
    app.wait_text("Send Message", "reply")
    app.press("Send")
    received = b""
    while len(received) < 5:
        received += closing.recv(64)
    assert received == b"reply", received

    closing.close()
    app.wait_rows("Connected Clients", 1)
    resetting.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    resetting.close()
    app.wait_rows("Connected Clients", 0)

    disconnected = socket.create_connection(("127.0.0.1", port), timeout=10)
    app.wait_rows("Connected Clients", 1)
    reset = socket.create_connection(("127.0.0.1", port), timeout=10)
    app.wait_rows("Connected Clients", 2)
    end_from_menu(app, DISCONNECT)
    assert disconnected.recv(64) == b"", "Disconnect did not end the stream"
    app.wait_rows("Connected Clients", 1)
    end_from_menu(app, RESET)
    try:
        reset.recv(64)
        raise AssertionError("Reset did not reset the connection")
    except ConnectionResetError:
        pass
    app.wait_rows("Connected Clients", 0)
    disconnected.close()
    reset.close()
    app.close_by_escape()

    check_sound(capture)
    assert followed(capture, 0) == (b"\x00\xffhi\r\n", b"reply"), followed(capture, 0)
    assert followed(capture, 1) == (b"MQTT\x00", b""), followed(capture, 1)
    # Stream 0 ends with a FIN each way; stream 1 with the peer's RST alone.
    assert sorted(senders(capture, "tcp.stream == 0 && tcp.flags.fin == 1")) == sorted([port, peer_port(capture, 0)])
    assert senders(capture, "tcp.stream == 0 && tcp.flags.reset == 1") == []
    assert senders(capture, "tcp.stream == 1 && tcp.flags.reset == 1") == [peer_port(capture, 1)]
    assert senders(capture, "tcp.stream == 1 && tcp.flags.fin == 1") == []
    # Kestrane's Disconnect is its FIN alone (it closes before the peer's comes); its Reset is its RST.
    assert senders(capture, "tcp.stream == 2 && tcp.flags.fin == 1") == [port]
    assert senders(capture, "tcp.stream == 2 && tcp.flags.reset == 1") == []
    assert senders(capture, "tcp.stream == 3 && tcp.flags.reset == 1") == [port]
    assert senders(capture, "tcp.stream == 3 && tcp.flags.fin == 1") == []


# Downs from the top of the client list's menu (Copy, Copy All, Save As..., Disconnect, Reset).
DISCONNECT = 4
RESET = 5


def end_from_menu(app, downs):
    """Ends the first client in the list through its menu, by keys."""
    app.click_row("Connected Clients", 0)
    app.key("Menu")
    app.wait_menu()
    app.key(*["Down"] * downs, "Return", focus=False)
    app.wait_menu(shown=False)


def senders(capture, condition):
    """The source ports of the packets that meet the condition."""
    return [int(line) for line in tshark(capture, "-Y", condition, "-T", "fields", "-e", "tcp.srcport").split()]


def peer_port(capture, stream):
    """The client port of a stream accepted by Kestrane: the source of its first SYN."""
    return senders(capture, f"tcp.stream == {stream} && tcp.flags.syn == 1 && tcp.flags.ack == 0")[0]


def dorvel(program, session):
    capture = os.path.join(session.artifacts, "dorvel.pcap")
    port = harness.free_port()
    server = session.peer(f"TCP-LISTEN:{port},bind=127.0.0.1,reuseaddr", "socat-server")
    server.wait_listening()
    app = session.launch([program, "--capture", capture, "--hex", "--send-hex", "--port", str(port), "--connect"])
    app.window(DORVEL)
    app.wait_row("log", "Connect server successfully!", stamped=True)
    server.wait_connected()

    app.type("Send Message", "00 ff 41 0D0a")
    app.wait_text("Send Message", "00 ff 41 0D0a")
    app.press("Send")
    assert server.wait_received(5) == b"\x00\xffA\r\n", server.received
    server.send(b"pong\x00")
    app.wait_row("Receive Message", "Server message: 70 6F 6E 67 00  pong.", stamped=True)
    server.close()
    app.wait_row("log", "Close client socket successfully!", stamped=True)
    app.close_by_escape()

    check_sound(capture)
    assert followed(capture, 0) == (b"\x00\xffA\r\n", b"pong\x00"), followed(capture, 0)


def test(kestrane_program, dorvel_program, session):
    if shutil.which("tshark") is None:
        print("skipped: not installed: tshark", file=sys.stderr)
        sys.exit(harness.SKIP)
    for program in (kestrane_program, dorvel_program):
        unopenable(program, session.artifacts)
    kestrane(kestrane_program, session)
    dorvel(dorvel_program, session)


if __name__ == "__main__":
    harness.main(test, programs=2, uses_peers=True)
