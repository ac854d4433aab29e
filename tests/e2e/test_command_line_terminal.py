#!/usr/bin/python3
"""--help, --version and mistakes on the command line are answered on the terminal, with no
display: usage on standard output and status 0, one line and "Try ..." on standard error and
status 2, and no window either way."""

import os
import subprocess
import sys


def run(program, *arguments):
    # No display, and a platform that would abort without one: answering must not need it.
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["QT_QPA_PLATFORM"] = "xcb"
    return subprocess.run([program, *arguments], env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=20)


def check(program, button):
    name = os.path.basename(program)

    usage = run(program, "--help")
    assert usage.returncode == 0, f"{name} --help: status {usage.returncode}, {usage.stderr}"
    assert usage.stdout.startswith(f"Usage: {name} [OPTION]..."), usage.stdout
    for option in ("--address A", "--port N", button, "--log FILE", "--max-memory SIZE", "--help", "--version"):
        assert f"\n  {option} " in usage.stdout, f"{name} --help lacks {option}:\n{usage.stdout}"
    assert usage.stderr == "", usage.stderr

    version = run(program, "--version")
    assert (version.returncode, version.stdout, version.stderr) == (0, f"{name} 1.0.0.1\n", ""), version

    for arguments, problem in ((["--bogus"], "unknown option '--bogus'"),
                               ([button, "--port"], "option '--port' needs a value (N)"),
                               (["--address", "300.1.2.3"], "bad address '300.1.2.3'"),
                               (["--max-memory", "1K"], "bad value '1K' for --max-memory: at least 16M")):
        mistake = run(program, *arguments)
        lines = mistake.stderr.splitlines()
        assert mistake.returncode == 2, f"{name} {arguments}: status {mistake.returncode}"
        assert len(lines) == 2 and lines[0].startswith(f"{name}: {problem}"), mistake.stderr
        assert lines[1] == f"Try '{name} --help'.", mistake.stderr
        assert mistake.stdout == "", mistake.stdout


def main():
    if len(sys.argv) != 4:
        print(f"usage: {sys.argv[0]} <kestrane> <dorvel> <artefacts folder>", file=sys.stderr)
        sys.exit(2)
    try:
        check(sys.argv[1], "--listen")
        check(sys.argv[2], "--connect")
    except AssertionError as error:
        print(f"FAILED: {error!r}", file=sys.stderr)
        sys.exit(1)
    print("passed")


if __name__ == "__main__":
    main()
