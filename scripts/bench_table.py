#!/usr/bin/env python3
"""Turns the JSON output of doz_bench (--benchmark_out=FILE) into the Markdown tables
of BENCHMARKS.md: first the goals, each a ratio of two benchmarks of the same run (the
goals against the least memory work of the same pixels in a table of their own), then
per figure the driver's time, its pixels and rate, and its ratio to every anchor
measured in the same run. Given several runs, a goal's ratio is the median of the
runs' ratios, and the figure tables show the last run.

Benchmarks are named FIGURE/SIZE/IMPLEMENTATION; "doz" is the driver through its
table, every other implementation an anchor. With repetitions the median is used."""
import json
import re
import sys
from collections import OrderedDict

# Limits the driver should approach: the ratio shown is driver time / limit time.
# "replay" writes the figure's runs of pixels, "rmw" ORs its changed bytes one by one.
LIMITS = ["memset", "memset_flat", "memset_banks", "memcpy", "memcpy_banks", "memset_memcpy", "xor", "xor_banks",
          "replay", "rmw"]
# Alternatives the driver should beat: the ratio shown is their time / driver time.
PIXEL_REFS = [("pixel", "px"), ("pixel_span", "span")]


def load(path):
    with open(path) as f:
        data = json.load(f)
    times = OrderedDict()
    # Registration order, whatever order the repetitions ran in.
    for b in sorted(data["benchmarks"], key=lambda b: b.get("family_index", 0)):
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = b.get("run_name", b["name"])
        group, _, impl = name.rpartition("/")
        unit = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        if impl == "paired" or impl.startswith("paired_"):
            # Both sides of a paired benchmark, each per unit of its work: "paired_doz"
            # and "paired_anchor", or "paired_rmw_doz" and the like for a figure paired
            # with more than one anchor.
            for side in ("doz", "anchor"):
                times.setdefault(group, {})[impl + "_" + side] = {
                    "ns": b.get(side + "_ns", 0.0), "px": None, "changed": None, "bytes": None}
            continue
        times.setdefault(group, {})[impl] = {
            "ns": b["cpu_time"] * unit,
            "px": b.get("px"),
            "changed": b.get("changed"),
            "bytes": b.get("bytes"),
        }
    return data.get("context", {}), times


# The goals: (what, numerator, denominator, "<=" or ">=", goal). A ratio is the
# numerator's time over the denominator's, each named GROUP/IMPLEMENTATION; "<=" goals
# hold the driver near a limit, ">=" goals ask it to be that many times faster.
GOALS = [
    ("whole-screen fill_rect / memset of the bank runs",
     "fill_rect/720x348/doz", "fill_rect/720x348/memset_banks", "<=", 1.3),
    ("whole-screen invert_rect / wide XOR of the bank runs",
     "invert_rect/720x348/doz", "invert_rect/720x348/xor_banks", "<=", 1.3),
    ("save_rect + restore_rect 720 x 182 / memcpy of the bank runs",
     "save_restore_rect/720x182/doz", "save_restore_rect/720x182/memcpy_banks", "<=", 1.5),
    ("board at zoom 1: cairo / doz",
     "board/zoom1/cairo", "board/zoom1/doz", ">=", 10),
    ("board at zoom 4: cairo / doz",
     "board/zoom4/cairo", "board/zoom4/doz", ">=", 10),
    ("thick_segment 11 px: window of 348 rows / of 31 rows",
     "thick_segment_window/short11_rows348/doz", "thick_segment_window/short11_rows31/doz", "<=", 1.2),
    ("1,000 short lines: per-pixel Bresenham / doz",
     "short_lines/1000/pixel", "short_lines/1000/doz", ">=", 1),
    ("the same, timed in turns in one benchmark",
     "short_lines/1000/paired_anchor", "short_lines/1000/paired_doz", ">=", 1),
    ("circle outline r = 150: per-pixel reference / doz",
     "circle/r150/pixel", "circle/r150/doz", ">=", 1),
    ("filled circle r = 150: cairo / doz",
     "filled_circle/r150/cairo", "filled_circle/r150/doz", ">=", 10),
    ("vertical line 348 px: cairo / doz",
     "line/vertical/348/cairo", "line/vertical/348/doz", ">=", 5),
    ("fill_rect 1 x 1 through the table / the table's no-op call",
     "fill_rect/1x1/doz", "fill_rect/1x1/table_no_op", "<=", 1.3),
    ("the same, timed in turns in one benchmark",
     "fill_rect/1x1/paired_doz", "fill_rect/1x1/paired_anchor", "<=", 1.3),
]


# The goals against the least memory work of drawing the same pixels: the replay of a
# figure's runs (left mask OR, memset of the whole bytes, right mask OR; for the board
# every figure's own runs in drawing order), its byte read-modify-write list, and the
# bank runs; each, where it is near its bound, also timed in turns with the driver.
SAME_IN_TURNS = "the same, timed in turns in one benchmark"
LEAST_WORK_GOALS = [
    ("board at zoom 1 (2,000 rounded tracks, 800 pads) / the replay of its figures' own runs",
     "board/zoom1/doz", "board/zoom1/replay", "<=", 2.0),
    (SAME_IN_TURNS, "board/zoom1/paired_replay_doz", "board/zoom1/paired_replay_anchor", "<=", 2.0),
    ("board at zoom 1: cairo A1 (one path per width) / doz",
     "board/zoom1/cairo_paths", "board/zoom1/doz", ">=", 20),
    ("board at zoom 4: cairo A1 / doz",
     "board/zoom4/cairo", "board/zoom4/doz", ">=", 15),
    ("thick segment, general direction, width 12, rounded / the replay of its runs",
     "thick_segment/general_w12/round/doz", "thick_segment/general_w12/round/replay", "<=", 1.5),
    (SAME_IN_TURNS, "thick_segment/general_w12/round/paired_replay_doz",
     "thick_segment/general_w12/round/paired_replay_anchor", "<=", 1.5),
    ("circle outline r = 150 / its byte read-modify-write list",
     "circle/r150/doz", "circle/r150/rmw", "<=", 1.2),
    (SAME_IN_TURNS, "circle/r150/paired_rmw_doz", "circle/r150/paired_rmw_anchor", "<=", 1.2),
    ("1,000 short lines (1 - 20 px) / their byte read-modify-write list",
     "short_lines/1000/doz", "short_lines/1000/rmw", "<=", 1.6),
    (SAME_IN_TURNS, "short_lines/1000/paired_rmw_doz", "short_lines/1000/paired_rmw_anchor", "<=", 1.6),
    ("diagonal line, 348 px / its byte read-modify-write list",
     "line/diagonal/348/doz", "line/diagonal/348/rmw", "<=", 1.0),
    (SAME_IN_TURNS, "line/diagonal/348/paired_rmw_doz", "line/diagonal/348/paired_rmw_anchor", "<=", 1.0),
    ("save + restore 720 x 182 / memcpy of the four bank runs out and back",
     "save_restore_rect/720x182/doz", "save_restore_rect/720x182/memcpy_banks", "<=", 1.2),
    (SAME_IN_TURNS, "save_restore_rect/720x182/paired_doz", "save_restore_rect/720x182/paired_anchor", "<=", 1.2),
    ("whole-screen fill / memset of the four bank runs",
     "fill_rect/720x348/doz", "fill_rect/720x348/memset_banks", "<=", 1.2),
    (SAME_IN_TURNS, "fill_rect/720x348/paired_doz", "fill_rect/720x348/paired_anchor", "<=", 1.2),
]


def lookup(times, name):
    group, _, impl = name.rpartition("/")
    return times.get(group, {}).get(impl)


def goals(runs, table):
    print("| goal | ratio (median of %d run%s) | runs | goal | holds |" % (len(runs), "" if len(runs) == 1 else "s"))
    print("|---|---:|---|---:|---|")
    for what, num, den, op, goal in table:
        ratios = []
        for times in runs:
            a, b = lookup(times, num), lookup(times, den)
            if a and b and b["ns"] > 0:
                ratios.append(a["ns"] / b["ns"])
        if not ratios:
            print("| %s | not measured | | %s %g | |" % (what, op, goal))
            continue
        ratios.sort()
        median = ratios[len(ratios) // 2] if len(ratios) % 2 else (ratios[len(ratios) // 2 - 1] + ratios[len(ratios) // 2]) / 2
        holds = median <= goal if op == "<=" else median >= goal
        print("| %s | %.2f | %s | %s %g | %s |" % (
            what, median, ", ".join("%.2f" % r for r in ratios), op, goal, "yes" if holds else "**no**"))


def fmt_time(ns):
    if ns >= 1e6:
        return "%.2f ms" % (ns / 1e6)
    if ns >= 1e3:
        return "%.2f us" % (ns / 1e3)
    return "%.1f ns" % ns


def fmt_rate(px, ns):
    if not px:
        return ""
    r = px / ns * 1e9
    for unit, scale in (("G", 1e9), ("M", 1e6), ("k", 1e3)):
        if r >= scale:
            return "%.2f %spx/s" % (r / scale, unit)
    return "%.0f px/s" % r


def row(group, impls):
    d = impls["doz"]
    px = int(d["px"] or 0)
    limits = ", ".join("%s %.2f" % (a, d["ns"] / impls[a]["ns"]) for a in LIMITS if a in impls)
    refs = ", ".join("%s %.1f" % (label, impls[a]["ns"] / d["ns"]) for a, label in PIXEL_REFS if a in impls)
    cairo = ""
    if "cairo" in impls:
        cairo = "%.1f (%d px)" % (impls["cairo"]["ns"] / d["ns"], impls["cairo"]["px"] or 0)
    shown = group.split("/", 1)[1] if "/" in group else group
    note = " (not built yet)" if d.get("changed") == 0 else ""
    per_px = "%.3f" % (d["ns"] / px) if px else ""
    return "| %s%s | %s | %d | %s | %s | %s | %s | %s |" % (
        shown, note, fmt_time(d["ns"]), px, fmt_rate(px, d["ns"]), per_px, limits, refs, cairo)


SIZE = re.compile(r"^(r?\d+(x\d+)?(_w\d+)?)$")


def growth(times):
    """Per series of one figure at several sizes: the time at each size and its cost per
    unit touched (display bytes where the figure reports them, else pixels). A cost per
    unit that settles as the size grows shows the growth linear in what is touched; the
    excess at small sizes is the fixed cost of a call."""
    series = OrderedDict()
    for group, impls in times.items():
        d = impls.get("doz")
        if not d or not d["px"] or d.get("changed") == 0:
            continue
        parts = group.split("/")
        sized = [i for i, p in enumerate(parts) if SIZE.match(p)]
        if not sized:
            continue
        size = parts[sized[0]]
        parts[sized[0]] = "*"
        units, unit = (d["bytes"], "B") if d.get("bytes") else (d["px"], "px")
        series.setdefault("/".join(parts), []).append((units, unit, d["ns"], size))
    print()
    print("| series | time at each size (per unit touched) |")
    print("|---|---|")
    for name, points in series.items():
        if len(points) < 3:
            continue
        points.sort()
        cells = ", ".join("%s: %s (%.3g ns/%s)" % (size, fmt_time(t), t / u, unit) for u, unit, t, size in points)
        print("| %s | %s |" % (name, cells))


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: bench_table.py RESULTS.json [MORE-RESULTS.json ...]")
    loaded = [load(path) for path in sys.argv[1:]]
    context, times = loaded[-1]
    print("Measured %s on %d CPUs at %.0f MHz; cairo %s." % (
        context.get("date", "?"), context.get("num_cpus", 0), context.get("mhz_per_cpu", 0),
        context.get("cairo", "not built")))
    print()
    print("#### Goals")
    print()
    goals([t for _, t in loaded], GOALS)
    print()
    print("#### Goals: the least memory work")
    print()
    goals([t for _, t in loaded], LEAST_WORK_GOALS)
    families = OrderedDict()
    for group, impls in times.items():
        if "doz" in impls:
            families.setdefault(group.split("/")[0], []).append((group, impls))
    for family, groups in families.items():
        print()
        print("#### %s" % family)
        print()
        print("| figure | doz | pixels | doz rate | ns/px | limits (doz / limit) "
              "| pixel ref (ref / doz) | cairo (cairo / doz, its pixels) |")
        print("|---|---:|---:|---:|---:|---|---|---|")
        for group, impls in groups:
            print(row(group, impls))
    print()
    print("#### Growth with size")
    growth(times)


if __name__ == "__main__":
    main()
