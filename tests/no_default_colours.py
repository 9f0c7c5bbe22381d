#!/usr/bin/env python3
"""Feeds recorded terminal output to an independent terminal emulator (pyte), frame by frame,
and reports every cell that shows the terminal's default colours after a frame, which on a
light or dark theme would not look as drawn. Every cell is present (marked) before the first
byte, so a clear reaches it and a cell the output never set shows as such. Cell (25, 80) is
left out: the presenter never writes it.

usage: no_default_colours.py FOLDER   (its files, in name order, are the frames)
exit status: 0 none found, 1 cells found, 3 pyte is not installed
"""
import os
import sys

try:
    import pyte
except ImportError:
    print("pyte is not installed (Debian: python3-pyte)")
    sys.exit(3)

ROWS, COLS = 25, 80
MARK = "\u00a4"  # in no screen: a cell still holding it was never set


def main(folder):
    screen = pyte.Screen(COLS, ROWS)
    for y in range(ROWS):
        for x in range(COLS):
            screen.buffer[y][x] = screen.default_char._replace(data=MARK)
    stream = pyte.ByteStream(screen)
    found = 0
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            stream.feed(f.read())
        for y in range(ROWS):
            for x in range(COLS):
                if (y, x) == (ROWS - 1, COLS - 1):
                    continue
                cell = screen.buffer[y][x]
                if cell.fg != "default" and cell.bg != "default":
                    continue
                found += 1
                if found <= 10:
                    what = "never set" if cell.data == MARK else "in the default colours"
                    print(f"{name}: cell ({y + 1}, {x + 1}) {what}: {cell.data!r} "
                          f"fg {cell.fg} bg {cell.bg}")
    if found > 10:
        print(f"... {found} cells in all")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
