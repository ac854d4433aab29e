#!/usr/bin/python3
"""The files a run writes, when they end, block or clash. Kestrane capturing to `| head -c 24`
goes on after head exits: the log list says once that capturing stopped, and a new peer is
still listed and read. Before any window, both programs refuse with status 2 a FIFO that no
process reads (for --log and for --capture, at once, not hanging in open) and one file named by
both --log and --capture, also through a symbolic link, leaving its bytes as they were."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Kestrane version 0.8.0"
STOPPED = "Capture file /dev/stdout: Broken pipe; capturing stopped."


def refusals(program, folder):
    name = os.path.basename(program)
    env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    fifo = os.path.join(folder, f"{name}.fifo")
    same = os.path.join(folder, f"{name}.same")
    link = os.path.join(folder, f"{name}.link")
    for path in (fifo, same, link):
        if os.path.lexists(path):
            os.remove(path)
    os.mkfifo(fifo)
    with open(same, "w") as file:
        file.write("kept\n")
    os.symlink(same, link)
    cases = [
        (["--log", fifo], f"cannot open log file '{fifo}': no process is reading this pipe"),
        (["--capture", fifo], f"cannot open capture file '{fifo}': no process is reading this pipe"),
        (["--log", same, "--capture", same], f"--log and --capture name the same file '{same}'"),
        (["--log", same, "--capture", link], f"--log and --capture name the same file '{same}'"),
    ]
    for arguments, line in cases:
        result = subprocess.run([program, *arguments], env=env, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=20)
        run = f"{name} {' '.join(arguments)}"
        assert result.returncode == 2, f"{run}: status {result.returncode}, {result.stderr}"
        assert result.stderr.splitlines() == [f"{name}: {line}", f"Try '{name} --help'."], \
            f"{run}: {result.stderr}"
    with open(same) as file:
        assert file.read() == "kept\n", f"{same} was written"


def broken_pipe(program, session):
    port = harness.free_port()
    # kestrane --capture /dev/stdout ... | head -c 24: head reads the file's header and exits.
    read_end, write_end = os.pipe()
    head = subprocess.Popen(["head", "-c", "24"], stdin=read_end, stdout=subprocess.PIPE)
    app = session.launch([program, "--capture", "/dev/stdout", "--port", str(port), "--listen"],
                         stdout=write_end)
    os.close(read_end)
    os.close(write_end)
    header, _ = head.communicate(timeout=20)
    assert len(header) == 24 and header[:4] in (b"\xd4\xc3\xb2\xa1", b"\xa1\xb2\xc3\xd4"), header
    assert head.returncode == 0, f"head: status {head.returncode}"
    app.window(CAPTION)
    app.wait_row("log", "Server socket is listening!", stamped=True)

    first = session.peer(f"TCP:127.0.0.1:{port}", "socat-client1")
    first.wait_connected()
    app.wait_row("log", STOPPED, stamped=True)
    second = session.peer(f"TCP:127.0.0.1:{port}", "socat-client2")
    app.wait_row("Connected Clients", "2: Client2 IP: 127.0.0.1")
    second.send(b"still here")
    app.wait_row("Receive Message", "Client2 message: still here", stamped=True)
    said = [row for row in app.rows("log") if harness.unstamped(row) == STOPPED]
    assert len(said) == 1, f"the log list says it {len(said)} times"
    first.close()
    second.close()
    app.close_by_escape()


def test(kestrane_program, dorvel_program, session):
    for program in (kestrane_program, dorvel_program):
        refusals(program, session.artifacts)
    broken_pipe(kestrane_program, session)


if __name__ == "__main__":
    harness.main(test, programs=2, uses_peers=True)
