#!/usr/bin/env python3
"""Where a view lies in a tall reference image, both as raw 8-bit RGB of the same width.

    scroll_locate.py WIDTH REFERENCE.rgb VIEW.rgb

Prints the first reference row at which every row of the view matches, or -1 when there is
none. Rows are compared whole, so a view that is not exactly a part of the reference is not
found.
"""
import sys


def rows(path, width):
    data = open(path, "rb").read()
    stride = 3 * width
    return [data[i:i + stride] for i in range(0, len(data), stride)]


def main():
    width = int(sys.argv[1])
    reference = rows(sys.argv[2], width)
    view = rows(sys.argv[3], width)
    starts = [i for i, row in enumerate(reference) if row == view[0]]
    for start in starts:
        if reference[start:start + len(view)] == view:
            print(start)
            return
    print(-1)


main()
