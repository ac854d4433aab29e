#!/usr/bin/python3
"""A row that a screen reader holds outlives a flood: Dorvel's received list takes thousands of
varied lines at once from a socat server, each at a place of its own in the sorted order, and the
row object read before them still reads its line, stands where its line is, and is selected when
a click into the list and Home go to the top, where it is."""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Dorvel version 0.8.0"
ROW_BYTES = 1024  # Dorvel lists a read as rows of at most this many bytes
FLOOD_ROWS = 3000


def test(program, session):
    app, server = harness.dorvel_connected(session, program, CAPTION)
    # A digit sorts before every letter: whatever second the flood comes in, this line stays the
    # first, where Home goes.
    server.send(b"0 hello")
    app.wait_row("Receive Message", "Server message: 0 hello", stamped=True)
    held = app.row("Receive Message", 0)
    line = held.name
    assert harness.unstamped(line) == "Server message: 0 hello", line

    # Letters in no order: no two rows share more than a few characters after the stamp, so the
    # rows land all over the list, far more of them than a person could send between two repaints.
    letters = random.Random(36)
    flood = bytes(letters.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(FLOOD_ROWS * ROW_BYTES))
    server.send(flood)
    # Reads are cut into rows of ROW_BYTES at most, so a read of another size adds a shorter row:
    # every byte is in once the rows stop coming.
    rows = app.find("Receive Message", "list")
    harness.wait_until(lambda: rows.childCount > FLOOD_ROWS, 60, "the flood's rows")
    counts = []
    harness.wait_until(lambda: counts.append(rows.childCount) or counts[-3:] == [counts[-1]] * 3, 30,
                       "the rows to stop coming", interval=0.3)

    assert not held.getState().contains(session.pyatspi.STATE_DEFUNCT), "the held row object is gone"
    assert held.name == line, f"the held row now reads {held.name!r}"
    index = held.getIndexInParent()
    assert app.row("Receive Message", index).name == line, "the held row is not where its line is"
    # The list shows the newest lines; a click there, then Home, as a person goes to the top.
    app.focus()
    app.click(rows)
    app.key("Home")
    harness.wait_until(lambda: held.getState().contains(session.pyatspi.STATE_SELECTED), 5,
                       "the held row to be selected by Home")
    session.screenshot("after-flood.png")
    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test, uses_peers=True)
