#!/usr/bin/env python3
"""Whether the text in a grey screenshot of the editor (binary PGM) is drawn as expected: the
rows that hold a dark pixel (below 110) form one band per line, each band's height within the
bounds given (capitals of the form's 11-pixel font are about 8 rows high at scale 1) and the bands
one line pitch apart. With --not-doubled the rows of the bands must not come in identical pairs,
as they do in a picture drawn at scale 1 and blown up to twice its size.

    text_bands.py PGM LINES MIN_HEIGHT MAX_HEIGHT MIN_PITCH MAX_PITCH [--not-doubled]

Prints the bands; exits 1 with the reason when the text is not drawn so.
"""
import sys


def read_pgm(path):
    data = open(path, "rb").read()
    # "P5\n<width> <height>\n<max>\n" and then the pixels.
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    width, height = int(fields[1]), int(fields[2])
    return [data[pos + y * width:pos + (y + 1) * width] for y in range(height)]


def main():
    path, lines, low, high, near, far = sys.argv[1], *map(int, sys.argv[2:7])
    rows = read_pgm(path)
    dark = [any(b < 110 for b in row) for row in rows]
    bands, start = [], None
    for y, d in enumerate(dark + [False]):
        if d and start is None:
            start = y
        if not d and start is not None:
            bands.append((start, y - start))
            start = None
    print("bands (first row, height):", bands)
    if len(bands) < lines:
        sys.exit(f"expected {lines} lines of text, found {len(bands)} bands")
    heights = [h for _, h in bands[:lines]]
    if min(heights) < low or max(heights) > high:
        sys.exit(f"line heights {heights}: between {low} and {high} rows expected")
    pitches = {bands[i + 1][0] - bands[i][0] for i in range(lines - 1)}
    if len(pitches) != 1 or not near <= min(pitches) <= far:
        sys.exit(f"lines are {sorted(pitches)} rows apart; one pitch of {near} to {far} expected")
    if "--not-doubled" in sys.argv[7:]:
        pairs = same = 0
        for first, size in bands[:lines]:
            for y in range(first, first + size - 1, 2):
                pairs += 1
                same += rows[y] == rows[y + 1]
        print(f"identical row pairs: {same} of {pairs}")
        if same * 2 > pairs:
            sys.exit("the rows come in identical pairs: a picture drawn at scale 1 and doubled")


if __name__ == "__main__":
    main()
