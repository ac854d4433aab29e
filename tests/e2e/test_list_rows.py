#!/usr/bin/python3
"""A read with line breaks is seen whole on its row, and Ctrl+C puts that row's line, as it
arrived, on the X clipboard (Dorvel's received list, against a socat server)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CAPTION = "Dorvel version 0.8.0"
FIRST_LINE = "GET / HTTP/1.1"
REQUEST = FIRST_LINE + "\r\nHost: x\r\n\r\n"


def read_ppm(path):
    """(width, height, rgb bytes) of a binary PPM."""
    with open(path, "rb") as image:
        data = image.read()
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    assert fields[0] == b"P6" and int(fields[3]) == 255, f"not an 8-bit PPM: {fields}"
    return int(fields[1]), int(fields[2]), data[position + 1:]


def ink_right_edge(image, extents):
    """The rightmost column inside a row's rectangle that differs from the row's background."""
    width, _, pixels = image
    x0, y0, w, h = extents
    def pixel(x, y):
        offset = (y * width + x) * 3
        return pixels[offset:offset + 3]
    background = pixel(x0 + w - 3, y0 + h // 2)
    for x in range(x0 + w - 3, x0, -1):
        for y in range(y0 + 1, y0 + h - 1):
            if sum(abs(a - b) for a, b in zip(pixel(x, y), background)) > 90:
                return x
    return x0


def test(program, session):
    harness.require_tool("xclip")
    app, server = harness.dorvel_connected(session, program, CAPTION)

    # Two reads: the first line alone, then the whole request on its one row.
    server.send(FIRST_LINE.encode())
    app.wait_row("Receive Message", "Server message: " + FIRST_LINE, stamped=True)
    server.send(REQUEST.encode())
    rows = app.wait_row("Receive Message", "Server message: " + REQUEST, stamped=True)
    short_index = [harness.unstamped(row) for row in rows].index("Server message: " + FIRST_LINE)
    whole_index = [harness.unstamped(row) for row in rows].index("Server message: " + REQUEST)

    listing = app.find("Receive Message", "list")
    short_row = listing.getChildAtIndex(short_index)
    whole_row = listing.getChildAtIndex(whole_index)
    shot = session.screenshot("rows.png")
    if shot is None:
        print("skipped: no screenshot tool", file=sys.stderr)
        sys.exit(harness.SKIP)
    pixels = os.path.join(session.artifacts, "rows.ppm")
    session.run_tool("convert", shot, "-depth", "8", pixels, timeout=20)
    image = read_ppm(pixels)
    short_edge = ink_right_edge(image, app._extents(short_row))
    whole_edge = ink_right_edge(image, app._extents(whole_row))
    # "Host: x" and the marks of four line breaks take far more than 40 pixels.
    assert whole_edge > short_edge + 40, (
        f"the request's row ends its ink at x={whole_edge}, its first line alone at x={short_edge}")

    app.click_row(listing, whole_index)
    app.key("ctrl+c")
    copied = harness.wait_until(session.clipboard, 10, "the clipboard to hold the row")
    assert copied.decode() == rows[whole_index], f"copied {copied!r}, the row reads {rows[whole_index]!r}"
    assert copied.endswith(b"\r\n\r\n"), f"copied {copied!r}"

    server.close()
    app.close_by_escape()


if __name__ == "__main__":
    harness.main(test, uses_peers=True)
