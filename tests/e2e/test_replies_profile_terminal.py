#!/usr/bin/python3
"""--profile with a file that cannot be used ends the start on the terminal, with no display: the
place and the reason on standard error, status 2, no window; --help names the option, and a
shipped profile lets the start go on."""

import os
import subprocess
import sys
import tempfile

PROFILES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "profiles")


def run(program, *arguments):
    # No display, and a platform that would abort without one: a refusal must not need it.
    env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["QT_QPA_PLATFORM"] = "xcb"
    return subprocess.run([program, *arguments], env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=20)


def check(program, folder):
    name = os.path.basename(program)
    usage = run(program, "--help")
    assert "\n  --profile FILE " in usage.stdout, usage.stdout

    cases = (
        ('{"profile": 1, "replies": [{"when": "is", "pattern": "", "reply": ""}, {"when": "is", "pattern": "",'
         ' "reply": ""}, {"when": "is", "hex": true, "pattern": "01 0", "reply": ""}]}',
         "replies[2].pattern: Bad hex at character 4: 0"),
        ('{"profile": 1, "replies": [{"whne": "is"}]}', "replies[0].whne: unknown key"),
        ('{"profile": 2}', "profile: version 2 is later than this program reads (1)"),
        ('{"profile": 1, "receive": {"split": "length:9"}}', "receive.split: "),
        ('{"profile": 1,', "not JSON: "),
    )
    for index, (text, reason) in enumerate(cases):
        path = os.path.join(folder, f"{name}-{index}.json")
        with open(path, "w") as file:
            file.write(text)
        refused = run(program, "--profile", path, "--listen" if name == "kestrane" else "--connect")
        lines = refused.stderr.splitlines()
        assert refused.returncode == 2, f"{name} {text}: status {refused.returncode}, {refused.stderr}"
        assert lines and lines[0].startswith(f"{name}: cannot read profile '{path}': {reason}"), refused.stderr
    fifo = os.path.join(folder, "fifo")
    os.mkfifo(fifo)
    refused = run(program, "--profile", fifo)
    assert refused.returncode == 2 and f"cannot read profile '{fifo}': not a regular file" in refused.stderr, refused
    os.unlink(fifo)
    for shipped in sorted(os.listdir(PROFILES)):
        if shipped.endswith(".json"):
            good = run(program, "--profile", os.path.join(PROFILES, shipped), "--version")
            assert good.returncode == 0 and good.stderr == "", (shipped, good)


def main():
    *programs, artifacts = sys.argv[1:]
    os.makedirs(artifacts, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=artifacts) as folder:
        for program in programs:
            check(program, folder)
    print("passed")


if __name__ == "__main__":
    try:
        main()
    except AssertionError as error:
        print(f"FAILED: {error}", file=sys.stderr)
        sys.exit(1)
