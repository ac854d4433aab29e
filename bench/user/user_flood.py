#!/usr/bin/python3
"""Floods as a user gets them: the built program started afresh for every flood, as a person
starts it, on an X display (Xvfb, one for the whole run), with the accessibility bridge on (the bus running
and enabled, QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, as with a screen reader) or off (the bus
running, nobody asking for it). Each flood is that process's first; the figure is the median of
`--runs` such processes. socat receives the same flood before each of them, with its default
buffer and with -b 262144 (the loopback's own limit), so that every ratio compares with the
machine as it was at that moment.

    user_flood.py --flooder kd_flooder --bytes 200000000 --runs 3 CASE...
        CASE: label:program:on|off:cycle|random[:option...][=goal], the goal a share of socat's
        rate, e.g.  package:/x/usr/bin/dorvel:on:random=0.6  run:/b/server/kestrane:off:cycle:--hex

Timing: from the flooder's first byte until every byte has been read (the program has closed its
end of the connection, which it does on the end of the stream) and listed (the program's threads
then stay idle: the list has caught up and drawn). Prints each flood, then RESULT lines for
bench/run's table: figure, ours, reference, ratio, target, met.
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import harness  # noqa: E402

# The program counts as done once none of its threads has been busy for this long: longer than
# the list's longest wait between two catch-ups (a quarter of a second), shorter than anything a
# settled window does by itself. Busy is more than a millisecond of CPU between two looks, two
# milliseconds apart: a blinking cursor's redraw (half a millisecond twice a second) is not.
QUIET_S = 0.6
POLL_S = 0.002
BUSY_NS = 1_000_000
# States of /proc/net/tcp in which the program still holds its end: established, close-wait.
_OPEN_STATES = {"01", "08"}


def cpu_ns(pid):
    """CPU time of all the process's threads, in nanoseconds (schedstat: far finer than ticks)."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as stat:
                total += int(stat.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended meanwhile
    return total


def status_kb(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def settle(pid, quiet=QUIET_S, timeout=60):
    """Waits until the process has not been busy for `quiet` seconds; returns when it last was."""
    deadline = time.monotonic() + timeout
    last, last_busy = cpu_ns(pid), time.monotonic()
    while True:
        time.sleep(POLL_S)
        now_cpu, now = cpu_ns(pid), time.monotonic()
        if now_cpu - last >= BUSY_NS:
            last_busy = now
        last = now_cpu
        if now - last_busy >= quiet:
            return last_busy
        if now > deadline:
            raise TimeoutError(f"process {pid} never went idle")


def tcp_entries():
    rows = []
    for path in ("/proc/net/tcp",):
        with open(path) as table:
            for line in table.readlines()[1:]:
                fields = line.split()
                local, remote, state = fields[1], fields[2], fields[3]
                rows.append((int(local.split(":")[1], 16), int(remote.split(":")[1], 16), state))
    return rows


def listening(port):
    return any(local == port and state == "0A" for local, _, state in tcp_entries())


def holds_connection(local_port=None, remote_port=None):
    """Whether a connection with that local (or remote) port is still open at the program's end."""
    for local, remote, state in tcp_entries():
        if state in _OPEN_STATES and (local == local_port or remote == remote_port):
            return True
    return False


def on_bus(session, pid):
    desktop = session.pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        child = desktop.getChildAtIndex(index)
        if child is not None and child.get_process_id() == pid:
            return True
    return False


def set_bridge(session, on):
    """Says on the accessibility bus whether assistive technology is listening."""
    subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                    "--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled",
                    "<true>" if on else "<false>"], env=session.env, check=True, capture_output=True, timeout=10)


def flooder_start(out, total):
    """The flooder's first byte on the monotonic clock, from its last line."""
    fields = out.split()
    if len(fields) < 4 or fields[-4] != "sent" or int(fields[-3]) != total:
        raise RuntimeError(f"the flooder did not send {total} bytes: {out!r}")
    return int(fields[-1]) / 1e9


def socat_flood(flooder, total, text, buffer=None):
    """socat receiving the flood into /dev/null: (seconds, CPU seconds)."""
    port = harness.free_port()
    argv = ["socat", "-u"] + (["-b", str(buffer)] if buffer else []) + [
        f"TCP-LISTEN:{port},bind=127.0.0.1,reuseaddr", "OPEN:/dev/null"]
    socat = subprocess.Popen(argv)
    harness.wait_until(lambda: listening(port), 10, "socat listening", interval=0.005)
    sender = subprocess.Popen([flooder, "connect", str(port), str(total), "0", text], stdout=subprocess.PIPE, text=True)
    _, status, usage = os.wait4(socat.pid, 0)
    done = time.monotonic()
    socat.returncode = os.waitstatus_to_exitcode(status)
    out, _ = sender.communicate(timeout=60)
    if socat.returncode != 0:
        raise RuntimeError(f"socat exited with status {socat.returncode}")
    return done - flooder_start(out, total), usage.ru_utime + usage.ru_stime


def one_flood(session, case, flooder, total, artifacts, index):
    label, program, a11y, text, options = case
    dorvel = "dorvel" in os.path.basename(program)
    env = dict(session.env)
    # Settings of its own, as a new user has: nothing one flood chose carries into the next.
    home = tempfile.mkdtemp(prefix="kd-user-flood-")
    env.update(QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_STATE_HOME=os.path.join(home, "state"))
    env.pop("AT_SPI_BUS_ADDRESS", None)
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    if a11y:
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    log = open(os.path.join(artifacts, f"{label.replace('/', '-')}-{os.path.basename(program)}-{index}.log"), "wb")
    server = None
    if dorvel:
        server = subprocess.Popen([flooder, "serve", str(total), text, "go"], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True)
        port = int(server.stdout.readline().split()[1])
        argv = [program, "--address", "127.0.0.1", "--port", str(port), "--connect"] + options
    else:
        port = harness.free_port()
        argv = [program, "--port", str(port), "--listen"] + options
    app = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    try:
        if dorvel:
            line = server.stdout.readline().strip()
            if line != "connected":
                raise RuntimeError(f"{program} did not connect: {line!r}")
        else:
            harness.wait_until(lambda: listening(port), 30, f"{program} listening", interval=0.01)
        settle(app.pid)
        if a11y != on_bus(session, app.pid):
            raise RuntimeError(f"{program}: the accessibility bridge is {'off' if a11y else 'on'}")
        hwm_before = status_kb(app.pid, "VmHWM")
        cpu_before = cpu_ns(app.pid)
        if dorvel:
            server.stdin.write("go\n")
            server.stdin.flush()
            sender = server
        else:
            sender = subprocess.Popen([flooder, "connect", str(port), str(total), "0", text],
                                      stdout=subprocess.PIPE, text=True)
        out, _ = sender.communicate(timeout=300)
        start = flooder_start(out, total)
        if dorvel:
            harness.wait_until(lambda: not holds_connection(remote_port=port), 300, "every byte read", interval=POLL_S)
        else:
            harness.wait_until(lambda: not holds_connection(local_port=port), 300, "every byte read", interval=POLL_S)
        end = settle(app.pid)
        cpu = (cpu_ns(app.pid) - cpu_before) / 1e9
        hwm_after = status_kb(app.pid, "VmHWM")
        if app.poll() is not None:
            raise RuntimeError(f"{program} exited with status {app.returncode}")
        return end - start, cpu, (hwm_after - hwm_before) * 1024 / total
    finally:
        stop(app)
        if server is not None:
            stop(server)
        log.close()
        shutil.rmtree(home, ignore_errors=True)


def stop(process):
    """Ends a process this script started: SIGTERM, then SIGKILL after five seconds."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(5)


def median(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 2]


def parse_case(text):
    """(label, program, a11y, text, options), and the goal or None."""
    case, _, goal = text.partition("=")
    parts = case.split(":")
    if len(parts) < 4 or parts[2] not in ("on", "off") or parts[3] not in ("cycle", "random"):
        raise SystemExit(f"user_flood.py: bad case {text!r} (label:program:on|off:cycle|random[:option...][=goal])")
    return (parts[0], parts[1], parts[2] == "on", parts[3], parts[4:]), float(goal) if goal else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--flooder", required=True)
    parser.add_argument("--bytes", type=int, default=200_000_000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--artifacts", default="/tmp/kd-user-flood")
    parser.add_argument("cases", nargs="+")
    arguments = parser.parse_args()
    cases = [parse_case(case) for case in arguments.cases]
    mb = arguments.bytes / 1e6
    os.makedirs(arguments.artifacts, exist_ok=True)
    with harness.Session(arguments.artifacts) as session:
        bridge = None
        for case, target in cases:
            label, program, a11y, text, options = case
            if bridge != a11y:
                set_bridge(session, a11y)
                bridge = a11y
            name = os.path.basename(program)
            floods, socats, bigs = [], [], []
            for index in range(arguments.runs):
                socats.append(socat_flood(arguments.flooder, arguments.bytes, text))
                bigs.append(socat_flood(arguments.flooder, arguments.bytes, text, 262144))
                floods.append(one_flood(session, case, arguments.flooder, arguments.bytes, arguments.artifacts, index))
                seconds, cpu, growth = floods[-1]
                print(f"{label} {name} a11y {'on' if a11y else 'off'} {text} {' '.join(options)}: "
                      f"{seconds:.3f} s, {mb / seconds:.0f} MB/s, CPU {cpu:.2f} s ({mb / cpu:.0f} MB per CPU second), "
                      f"peak RSS {growth:.2f} bytes a byte; socat {mb / socats[-1][0]:.0f} MB/s, "
                      f"socat -b 262144 {mb / bigs[-1][0]:.0f} MB/s", flush=True)
            rate = mb / median([f[0] for f in floods])
            cpu_rate = mb / median([f[1] for f in floods])
            socat_rate = mb / median([s[0] for s in socats])
            socat_cpu = mb / median([s[1] for s in socats])
            big_rate = mb / median([s[0] for s in bigs])
            growth = max(f[2] for f in floods)
            rates = " ".join(f"{mb / f[0]:.0f}" for f in floods)
            what = (f"User flood {mb:.0f} MB{' of random text' if text == 'random' else ''} -> {name}"
                    f"{' ' + ' '.join(options) if options else ''} ({label}, accessibility {'on' if a11y else 'off'})")
            print(f"RESULT\t{what}: rate (MB/s, median of {len(floods)} fresh processes: {rates}; MB per CPU second)"
                  f"\t{rate:.0f} ({cpu_rate:.0f})\tsocat {socat_rate:.0f} ({socat_cpu:.0f}); -b 262144: {big_rate:.0f}"
                  f"\t{rate / socat_rate:.2f}\t{'>= %.2f' % target if target else '-'}"
                  f"\t{('yes' if rate >= target * socat_rate else 'NO') if target else '-'}", flush=True)
            if "--hex" not in options:
                print(f"RESULT\t{what}: peak RSS growth per byte (largest of {len(floods)})\t{growth:.2f}\t-\t-"
                      f"\t<= 1.1\t{'yes' if growth <= 1.1 else 'NO'}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
