#!/usr/bin/python3
"""Save As never stops the program, whatever folder the file dialog shows (Kestrane's log list):
/proc/ typed key by key into the dialog is listed, the keys typed after it arrive, and Return
saves there, which fails with a box naming the file. SIGTERM while the dialog lists /proc ends
the program with status 0."""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Kestrane version 0.8.0"
TARGET = "/proc/lines.txt"


def open_save_as(app, session):
    """Opens the log list's menu with a right click and picks "Save As..." by the keys; returns
    the file dialog's X window."""
    app.window(CAPTION)
    app.click(app.find("log", "list"), button=3)
    app.wait_menu()
    # With no line selected Copy is off: from the bottom, TLS Settings…, Use TLS, Clear, then
    # Save As.
    app.key("Up", "Up", "Up", "Up", "Return", focus=False)
    pid = str(app.process.pid)
    return harness.wait_until(
        lambda: session.run_tool("xdotool", "search", "--all", "--onlyvisible", "--pid", pid,
                                 "--name", "^Save As$").split()[0],
        10, "the Save As dialog")


def type_slowly(session, dialog, text):
    session.run_tool("xdotool", "windowfocus", "--sync", dialog)
    session.run_tool("xdotool", "type", "--delay", "150", text, timeout=30)


def test(program, session):
    app = session.launch([program])
    app.window(CAPTION)

    dialog = open_save_as(app, session)
    type_slowly(session, dialog, "/proc/")
    time.sleep(2)  # the dialog lists /proc and offers its names meanwhile
    type_slowly(session, dialog, "lines.txt")
    session.run_tool("xdotool", "key", "--clearmodifiers", "Return")
    app.window(os.path.basename(program))  # the box, captioned with the program's name
    app.find(f'Could not save "{TARGET}": No such file or directory', "label")
    session.screenshot("save-failed.png")
    app.key("Return")
    app.window(CAPTION)
    assert not os.path.exists(TARGET)

    dialog = open_save_as(app, session)
    type_slowly(session, dialog, "/proc/")
    time.sleep(1)
    session.screenshot("listing-proc.png")
    app.process.send_signal(signal.SIGTERM)
    status = app.wait_exit()
    assert status == 0, f"exit status {status} after SIGTERM over the file dialog"


if __name__ == "__main__":
    harness.main(test)
