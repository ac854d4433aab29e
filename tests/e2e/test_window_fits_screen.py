#!/usr/bin/python3
"""Kestrane: a window saved larger than the screen (here 1280x800) opens cut to the screen with
every control on it and Send under the mouse, and the size it had is what the next run finds; a saved size no window can have
(width=200000) is ignored, and the window opens at its designed size."""

import configparser
import glob
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

SCREEN = (1280, 800)


def settings_file(session, name):
    found = glob.glob(os.path.join(session.env["XDG_CONFIG_HOME"], name, "*.conf"))
    assert len(found) == 1, f"no single settings file for {name}: {found}"
    return found[0]


def set_window(path, **values):
    settings = configparser.ConfigParser()
    settings.optionxform = str
    settings.read(path)
    if not settings.has_section("window"):
        settings.add_section("window")
    for key, value in values.items():
        settings.set("window", key, str(value))
    with open(path, "w") as out:
        settings.write(out)


def saved_size(path):
    settings = configparser.ConfigParser()
    settings.read(path)
    return settings.getint("window", "width"), settings.getint("window", "height")


def test(program, session):
    name = os.path.basename(program)
    caption = f"{name.capitalize()} version 0.8.0"

    app = session.launch([program])
    app.window(caption)
    designed = app.size()
    app.close_by_escape()
    path = settings_file(session, name)

    set_window(path, x=100, y=50, width=3000, height=2000)
    app = session.launch([program])
    app.window(caption)
    assert app.size() == SCREEN, f"the window opened at {app.size()} on a {SCREEN} screen"
    for control, role in (("Send", "push button"), ("Listen", "push button"), ("log", "list")):
        x, y, width, height = app._extents(app.find(control, role))
        assert x >= 0 and y >= 0 and x + width <= SCREEN[0] and y + height <= SCREEN[1], (
            f"{control} at {x},{y} {width}x{height}, off the {SCREEN} screen")
    app.screenshot(f"{name}-cut-to-screen.png")
    # Send is where the mouse finds it: with no client selected, it says so in a box.
    app.click(app.find("Send", "push button"))
    app.wait_menu(shown=True)
    app.key("Escape", focus=False)
    app.wait_menu(shown=False)
    app.close_by_escape()
    assert saved_size(path) == SCREEN, f"saved {saved_size(path)} after a run on a {SCREEN} screen"

    set_window(path, x=100, y=50, width=200000, height=600)
    app = session.launch([program])
    app.window(caption)
    assert app.size() == designed, f"width=200000 opened a {app.size()} window, designed {designed}"
    app.close_by_escape()
    assert saved_size(path) == designed, f"saved {saved_size(path)}, designed {designed}"


if __name__ == "__main__":
    harness.main(test, screen=SCREEN)
