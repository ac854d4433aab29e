#!/usr/bin/python3
"""The window grows as the window system asks (xdotool windowsize): Receive Message takes the
room, Send keeps its distance from the window's right edge. The program ends by SIGTERM and
comes back at the size it was left; Qt's -geometry wins for its run. Run for either program."""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

GROWN = (1200, 900)


def extents(app, name, role):
    return app._extents(app.find(name, role))


def start(session, program, caption, *options):
    app = session.launch([program, *options])
    app.window(caption)
    return app


def test(program, session):
    name = os.path.basename(program)
    caption = f"{name.capitalize()} version 0.8.0"

    app = start(session, program, caption)
    designed = app.size()
    received = extents(app, "Receive Message", "list")
    send = extents(app, "Send", "push button")
    window = app._extents(app._window)
    gap = window[0] + window[2] - (send[0] + send[2])

    app.move(0, 0)  # the whole grown window on the screen, for its picture
    session.run_tool("xdotool", "windowsize", app.window_id, str(GROWN[0]), str(GROWN[1]))
    harness.wait_until(lambda: app.size() == GROWN, 10, f"the window at {GROWN}")

    def received_grown():
        now = extents(app, "Receive Message", "list")
        return now if now[2] > received[2] and now[3] > received[3] else None

    grown_received = harness.wait_until(received_grown, 10, "Receive Message to grow")
    window = app._extents(app._window)
    send = extents(app, "Send", "push button")
    assert window[0] + window[2] - (send[0] + send[2]) == gap, (
        f"Send ends {window[0] + window[2] - (send[0] + send[2])} px from the right edge, was {gap}")
    assert grown_received[2] - received[2] == GROWN[0] - designed[0], (
        f"Receive Message widened by {grown_received[2] - received[2]} of {GROWN[0] - designed[0]} px")
    app.screenshot(f"{name}-{GROWN[0]}x{GROWN[1]}.png")

    app.process.send_signal(signal.SIGTERM)
    assert app.wait_exit() == 0, "SIGTERM did not end the program normally"

    app = start(session, program, caption)
    assert app.size() == GROWN, f"the window came back at {app.size()}, was left at {GROWN}"
    app.close_by_escape()

    app = start(session, program, caption, "-geometry", "900x850+10+10")
    harness.wait_until(lambda: app.size() == (900, 850), 10, "the window at -geometry's size")
    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test)
