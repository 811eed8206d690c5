#!/usr/bin/env python3
"""lib-look.py IMAGE WIDTH HEIGHT "R G B": what a screenshot of a level shows, for the play checks, as
"key value..." lines:
  walls Q1 Q2 Q3 Q4   share of each quarter of the view (above the HUD) in the hue of the wall
                      texture's average colour R G B
  light DARK BRIGHT   mean brightness (0-255) of the darkest and the brightest tenth of the floor (the
                      view but its walls, flares and texts), in cells of 40 x 40 pixels
  ground R G B        mean colour of the floor (the commonest colours of the view), whole levels
  player R G B        main colour (in steps of 32) of the 64 x 64 box at the centre, floor left out
  foe X Y R G B       the 64 x 64 box round the nearest outlaw (their red cloth) and its main colour;
                      "foe none" when none is in view
  reds X Y...         the centres of the red cloth's clusters in view, nearest the centre first (a
                      town's folk may wear red too: each is a candidate); "reds" alone when none
lib-look.py notice BEFORE AFTER WIDTH HEIGHT: the notice line (the boxed text at the top middle of the
view) between two screenshots, as "notice BOXES CHANGED":
  BOXES               notice boxes in AFTER that BEFORE lacks: bands of rows darkened into a box
                      behind pale text
  CHANGED             share of the notice band's pixels that differ between the two
lib-look.py risen BEFORE AFTER WIDTH HEIGHT: the texts that rise over the player (a pick-up's credits,
a heal) in their pure green, as "risen LINES PIXELS": the lines of that green above the view's centre
in AFTER that BEFORE lacks, and their pixels
Only the standard library: ImageMagick's convert gives the pixels."""
import subprocess
import sys
from collections import Counter

STEP = 4          # the screenshot is read at a quarter of its size
HUD_SHARE = 0.78  # the view above the HUD's bars and slots
FLOOR_SHARE = 0.6       # the commonest colours, together this much of the view, are the floor
LOOK_FLOOR_SHARE = 0.9  # as much, for a creature's look
WALL_HUE_TOLERANCE = 0.045  # of a channel's share of the colour


# The notice line, in the menus' virtual 640 x 480 screen: a dark box behind pale text, centred on
# 320 across, in the band round its height, 140.
NOTICE_BAND = (32, 96, 608, 184)  # x0 y0 x1 y1
NOTICE_DARK = 72          # a box's pixel: every channel at most this (the scene at a quarter, or more as it fades)
NOTICE_PALE = 200         # its text: every channel at least this
NOTICE_DARKENED = 20      # and the box darkened the scene behind it by this much on average
NOTICE_GREY = 100         # the letters' softened strokes: a neutral grey at least this bright
NOTICE_BLACK = 24         # a scene this dark behind a box's pixel cannot show it darkened
NOTICE_MIN_RUN = 24       # a box's row: a run of this many virtual pixels of box or text...
NOTICE_GAP = 2            # grey edges of letters within a run (virtual pixels)
NOTICE_CENTRE = 16        # ...centred within this of the screen's middle
NOTICE_MIN_ROWS = 8       # a box: this many such rows together (virtual; its text is 16 high), half
                          # of them with text in the run (a health bar is as dark, but bare and thin)


def pixels(image, width, height):
    raw = subprocess.run(["convert", image, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return [tuple(raw[i:i + 3]) for i in range(0, min(len(raw), width * height * 3), 3)]


def notice(before_image, after_image, width, height):
    before, after = pixels(before_image, width, height), pixels(after_image, width, height)
    sx, sy = width / 640.0, height / 480.0
    x0, y0, x1, y1 = (int(NOTICE_BAND[0] * sx), int(NOTICE_BAND[1] * sy), int(NOTICE_BAND[2] * sx),
                      int(NOTICE_BAND[3] * sy))
    min_run, centre, min_rows = NOTICE_MIN_RUN * sx, NOTICE_CENTRE * sx, max(2, int(NOTICE_MIN_ROWS * sy))
    gap = max(1, int(NOTICE_GAP * sx))
    changed, rows = 0, []
    for y in range(y0, y1):
        line_a, line_b = after[y * width + x0:y * width + x1], before[y * width + x0:y * width + x1]
        changed += sum(1 for a, b in zip(line_a, line_b) if sum(abs(a[k] - b[k]) for k in range(3)) > 24)
        boxed = lettered = False
        # Runs of box or text pixels, across the grey edges of the letters (a few pixels).
        start = end = None
        # A box's pixel is dark and darker than the scene it covers was (by a level, or to half), or
        # covers the black: in a dark scene (night, shadow) every pixel is as dark as the box, and a
        # run of them all would span the band.
        # Its text: pale, or the neutral grey of the letters' softened strokes.
        lettering = lambda c: min(c) >= NOTICE_PALE or (min(c) >= NOTICE_GREY and max(c) - min(c) <= 12)
        boxed_at = lambda k: max(line_a[k]) <= NOTICE_DARK and (
            sum(line_b[k]) - sum(line_a[k]) >= 3 * NOTICE_DARKENED or 2 * sum(line_a[k]) <= sum(line_b[k]) or
            max(line_b[k]) <= NOTICE_BLACK)
        for i, a in enumerate(line_a + [(128, 128, 128)] * (gap + 1)):
            if i < len(line_a) and (boxed_at(i) or (start is not None and lettering(a))):
                start, end = (i if start is None else start), i + 1
                continue
            if start is None or i - end < gap:
                continue
            if end - start >= min_run and abs(x0 + (start + end) / 2.0 - width / 2.0) <= centre:
                dark = [k for k in range(start, end) if max(line_a[k]) <= NOTICE_DARK]
                darkened = sum(sum(line_b[k]) - sum(line_a[k]) for k in dark) / (3.0 * max(1, len(dark)))
                if len(dark) * 2 >= end - start and darkened >= NOTICE_DARKENED:
                    pale = sum(1 for k in range(start, end) if min(line_a[k]) >= NOTICE_PALE)
                    boxed, lettered = True, lettered or pale > 0
            start = end = None
        rows.append((boxed, lettered))
    # Bands of such rows, across a row or two that a thick letter filled.
    boxes = tall = text = missed = 0
    for boxed, lettered in rows + [(False, False)] * (gap + 1):
        if boxed:
            tall, text, missed = tall + 1 + missed, text + lettered, 0
            continue
        missed += 1
        if tall and missed <= gap:
            continue
        boxes += tall >= min_rows and text * 2 >= tall
        tall = text = missed = 0
    print("notice %d %.3f" % (boxes, changed / float((x1 - x0) * (y1 - y0))))


# The texts over the player: the virtual screen's middle third across, from the top to the centre.
RISEN_BAND = (200, 0, 440, 240)
RISEN_MIN_ROW = 4         # a text's row: this many of its green pixels (full size)


def risen(before_image, after_image, width, height):
    before, after = pixels(before_image, width, height), pixels(after_image, width, height)
    sx, sy = width / 640.0, height / 480.0
    x0, y0, x1, y1 = (int(RISEN_BAND[0] * sx), int(RISEN_BAND[1] * sy), int(RISEN_BAND[2] * sx),
                      int(RISEN_BAND[3] * sy))
    # Pure green, or dimmed as a tooltip's box over it (the scene's greens are never this pure).
    green = lambda c: c[1] >= 48 and c[0] * 3 <= c[1] and c[2] * 3 <= c[1]
    total, rows = 0, []
    for y in range(y0, y1):
        n = sum(1 for x in range(x0, x1) if green(after[y * width + x]) and not green(before[y * width + x]))
        total += n
        rows.append(n >= RISEN_MIN_ROW)
    # A line: rows of green together; the lines of texts stacked one over the other keep a row apart.
    lines = sum(1 for i, row in enumerate(rows) if row and (i == 0 or not rows[i - 1]))
    print("risen %d %d" % (lines, total))


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "risen":
        risen(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
        return
    if len(sys.argv) > 1 and sys.argv[1] == "notice":
        notice(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
        return
    image, width, height, wall_colour = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    w, h = width // STEP, height // STEP
    raw = subprocess.run(["convert", image, "-scale", "%dx%d!" % (w, h), "-depth", "8", "rgb:-"],
                         capture_output=True, check=True).stdout
    px = [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]
    view_h = int(h * HUD_SHARE)
    quant = lambda c: (c[0] // 32, c[1] // 32, c[2] // 32)
    at = lambda x, y: px[y * w + x]
    view = [(x, y) for y in range(view_h) for x in range(w)]
    common = Counter(quant(at(x, y)) for x, y in view)
    floor, covered = set(), 0
    for colour, count in common.most_common():
        if covered >= FLOOR_SHARE * len(view):
            break
        floor.add(colour)
        covered += count
    # Walls: samples of the wall's hue (its share of each channel, so that light and shade keep it),
    # read from the wall texture's average colour.
    ref = [float(v) for v in wall_colour.split()]
    ref = [v / sum(ref) for v in ref]
    def walled(c):
        total = float(sum(c))
        return total >= 90 and max(abs(c[k] / total - ref[k]) for k in range(3)) <= WALL_HUE_TOLERANCE
    shares = []
    for k in range(4):
        xs = range(0, w // 2) if k % 2 == 0 else range(w // 2, w)
        ys = range(0, view_h // 2) if k < 2 else range(view_h // 2, view_h)
        shares.append(sum(1 for y in ys for x in xs if walled(at(x, y))) / (len(xs) * len(ys)))
    print("walls " + " ".join("%.3f" % s for s in shares))
    ground = [at(x, y) for x, y in view if quant(at(x, y)) in floor]
    if ground:
        print("ground " + " ".join("%d" % round(sum(c[k] for c in ground) / len(ground)) for k in range(3)))
    else:
        print("ground -1 -1 -1")

    cell = 40 // STEP
    means = []
    for cy in range(0, view_h - cell + 1, cell):
        for cx in range(0, w - cell + 1, cell):
            # The floor: every sample but the walls' and the pale of flares and texts.
            v = [sum(at(x, y)) / 3.0 for y in range(cy, cy + cell) for x in range(cx, cx + cell)
                 if not walled(at(x, y)) and max(at(x, y)) < 200]
            if len(v) * 2 > cell * cell:
                means.append(sum(v) / len(v))
    means.sort()
    tenth = max(1, len(means) // 10)
    print("light %.1f %.1f" % (sum(means[:tenth]) / tenth, sum(means[-tenth:]) / tenth) if means else "light 0 0")

    box = 64 // STEP
    # For a creature's look, the floor is every colour of most of the view.
    look_floor, covered = set(), 0
    for colour, count in common.most_common():
        if covered >= LOOK_FLOOR_SHARE * len(view):
            break
        look_floor.add(colour)
        covered += count

    def main_colour(cx, cy):
        # The floor, the walls, and the pale of the flares and of texts are nobody's look.
        c = Counter(q for y in range(max(0, cy - box // 2), min(view_h, cy + box // 2))
                    for x in range(max(0, cx - box // 2), min(w, cx + box // 2))
                    for q in [quant(at(x, y))] if q not in look_floor and min(q) < 4 and not walled(at(x, y)))
        return c.most_common(1)[0][0] if c else (-1, -1, -1)

    print("player %d %d %d" % main_colour(w // 2, h // 2))
    red = lambda c: c[0] > 35 and c[0] > 3.0 * max(c[1], 1) and c[0] > 3.0 * max(c[2], 1)
    # Red samples summed over boxes through a table of running sums.
    sums = [[0] * (w + 1) for _ in range(view_h + 1)]
    for y in range(view_h):
        row = 0
        for x in range(w):
            row += 1 if red(at(x, y)) else 0
            sums[y + 1][x + 1] = sums[y][x + 1] + row
    best = None
    for y in range(0, view_h - box, 2):
        for x in range(0, w - box, 2):
            cx, cy = x + box // 2, y + box // 2
            if abs(cx - w // 2) < box and abs(cy - h // 2) < box:
                continue  # the player's own box
            n = sums[y + box][x + box] - sums[y][x + box] - sums[y + box][x] + sums[y][x]
            if n >= 4:
                d = (cx - w // 2) ** 2 + (cy - h // 2) ** 2
                if best is None or d < best[0]:
                    best = (d, cx, cy)
    if best:
        print("foe %d %d %d %d %d" % ((best[1] * STEP, best[2] * STEP) + main_colour(best[1], best[2])))
    else:
        print("foe none")

    # Every red cluster: red samples joined when within a box of each other, their centres.
    reds = [(x, y) for y in range(view_h) for x in range(w) if red(at(x, y))
            and not (abs(x - w // 2) < box // 2 and abs(y - h // 2) < box // 2)]
    clusters = []
    for x, y in reds:
        for c in clusters:
            if abs(c[0] / c[2] - x) <= box // 2 and abs(c[1] / c[2] - y) <= box:
                c[0] += x; c[1] += y; c[2] += 1
                break
        else:
            clusters.append([x, y, 1])
    centres = [(c[0] * STEP // c[2], c[1] * STEP // c[2]) for c in clusters if c[2] >= 4]
    centres.sort(key=lambda c: (c[0] - width // 2) ** 2 + (c[1] - height // 2) ** 2)
    print(" ".join(["reds"] + ["%d %d" % c for c in centres]))


if __name__ == "__main__":
    main()
