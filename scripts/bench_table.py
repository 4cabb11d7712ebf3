#!/usr/bin/env python3
"""Turns the JSON output of doz_bench (--benchmark_out=FILE) into the Markdown tables
of BENCHMARKS.md: per figure the driver's time, its pixels and rate, and its ratio to
every anchor measured in the same run.

Benchmarks are named FIGURE/SIZE/IMPLEMENTATION; "doz" is the driver through its
table, every other implementation an anchor. With repetitions the median is used."""
import json
import re
import sys
from collections import OrderedDict

# Limits the driver should approach: the ratio shown is driver time / limit time.
LIMITS = ["memset", "memset_flat", "memcpy", "memset_memcpy", "xor"]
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
        times.setdefault(group, {})[impl] = {
            "ns": b["cpu_time"] * unit,
            "px": b.get("px"),
            "changed": b.get("changed"),
            "bytes": b.get("bytes"),
        }
    return data.get("context", {}), times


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
    if len(sys.argv) != 2:
        sys.exit("usage: bench_table.py RESULTS.json")
    context, times = load(sys.argv[1])
    print("Measured %s on %d CPUs at %.0f MHz; cairo %s." % (
        context.get("date", "?"), context.get("num_cpus", 0), context.get("mhz_per_cpu", 0),
        context.get("cairo", "not built")))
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
