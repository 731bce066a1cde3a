"""The runner's --svg read by libxml2 with its default limits (through lxml),
as other programs read it: a long trail is several polylines of bounded
length, each beginning where the one before ends, and together they pass
through the pixels that --pixels lists, in the same order.

Usage: svg_polylines_test.py TRAJECTORIES_RUN
"""

import math
import subprocess
import sys
import tempfile
from pathlib import Path

import lxml.etree

SVG = "{http://www.w3.org/2000/svg}"
MOST_POINTS = 10000
PLOT_LEFT = 190  # the plot area's first column in the client area

# A light body on a wide circle around a heavy one, with steps so coarse
# that it leaves a pixel in every pass: its trail has one vertex per pass.
CIRCLING = ["--count", "2", "--step", "0.01", "--x1", "0", "--y1", "0", "--vx1", "0", "--vy1", "0", "--m1", "1",
            "--x2", "1.5", "--y2", "0", "--vx2", "0", "--vy2", "0.8165", "--m2", "0.000001"]

# Passes of the circling body's trail: about one polyline, around the
# joins, and one of 12 MB, past what libxml2 takes in one attribute.
PASSES = [1, 9999, 10000, 10001, 19999, 20000, 20001, 400000]


def run(runner, passes, svg):
    done = subprocess.run([runner, "--quiet", *CIRCLING, "--passes", str(passes), "--every", str(passes),
                           "--pixels", "--svg", str(svg)], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return done.stdout


def listed_pixels(out):
    """Each body's pixels as --pixels lists them, in the plot area's columns."""
    pixels = {}
    for line in out.splitlines():
        _, body, x, y = (int(v) for v in line.split())
        pixels.setdefault(body, []).append((x - PLOT_LEFT, y))
    return pixels


def transform_offsets(group):
    """The plot area's pixel of the origin, from matrix(200 0 0 -175 X Y)."""
    values = group.get("transform").removeprefix("matrix(").removesuffix(")").split()
    assert values[:4] == ["200", "0", "0", "-175"], values
    return int(values[4]), int(values[5])


def pixel_of(point, origin):
    """The pixel the plot maps a position to: x / 0.005 and (y * 1.75) / 0.01
    truncated toward zero, from the origin's pixel, y down."""
    x, y = (float(v) for v in point.split(","))
    return origin[0] + math.trunc(x / 0.005), origin[1] - math.trunc((y * 1.75) / 0.01)


def drawn_trails(svg):
    """Each body's vertices through all its polylines, every join checked
    and taken once; the origin's pixel."""
    root = lxml.etree.parse(str(svg)).getroot()  # default limits: no huge_tree
    group = root.find(SVG + "g")
    trails, colours = {}, {}
    for polyline in group.iter(SVG + "polyline"):
        ident = polyline.get("id")
        body, _, part = ident.removeprefix("body").partition("-")
        body = int(body)
        points = polyline.get("points").split(" ")
        assert len(points) <= MOST_POINTS, (ident, len(points))
        if body not in trails:
            assert part == "", ident
            trails[body], colours[body] = points, polyline.get("stroke")
            count = 1
            continue
        count += 1
        assert part == str(count), ident
        assert polyline.get("stroke") == colours[body], ident
        assert points[0] == trails[body][-1], f"{ident} does not begin where the polyline before it ends"
        assert len(points) > 1, ident
        trails[body] += points[1:]
    return trails, transform_offsets(group)


def main():
    runner = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        svg = Path(folder) / "trail.svg"
        for passes in PASSES:
            try:
                pixels = listed_pixels(run(runner, passes, svg))
                trails, origin = drawn_trails(svg)
                assert sorted(trails) == sorted(pixels), (sorted(trails), sorted(pixels))
                for body, points in trails.items():
                    drawn = [pixel_of(p, origin) for p in points]
                    assert drawn == pixels[body], f"body {body}: not the pixels --pixels lists"
                assert len(trails[2]) == passes, len(trails[2])
            except (AssertionError, lxml.etree.XMLSyntaxError) as e:
                failures.append(f"{passes} passes: {e}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
