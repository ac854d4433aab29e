#!/usr/bin/python3
"""Kestrane opens its window with every control a person needs, named for screen readers and
showing its defaults, carries its icon, and Escape closes it with exit status 0."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Kestrane version 0.8.0"


def test(program, session):
    app = session.launch([program])
    app.window(CAPTION)

    for button in ("Listen", "Send"):
        app.find(button, "push button")

    fields = {"IP": "127.0.0.1", "Port": "6868", "Send Message": ""}
    shown = {name: app.text(name) for name in fields}
    assert shown == fields, f"fields show {shown}, expected {fields}"

    for name in ("Connected Clients", "Receive Message", "log"):
        count = app.row_count(name)
        assert count == 0, f'"{name}" has {count} rows at start: {app.rows(name)}'

    icon = app.window_property("_NET_WM_ICON")
    assert "Icon (64 x 64)" in icon, f"no 64 x 64 window icon: {icon[:200]}"

    app.screenshot("kestrane-window.png")

    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test)
