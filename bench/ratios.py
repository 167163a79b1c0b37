#!/usr/bin/env python3
"""The table of speed goals at the end of `make bench`: each goal's subject over the anchor that ran
beside it in the same run (medians, so that a noisy moment of the machine weighs little), and
whether the goal holds.

usage: ratios.py RESULTS_DIR   (the Google Benchmark and hyperfine JSON files of one run)
"""
import json
import os
import sys

# (goal, file, subject, anchor, limit, kind): kind "ratio" compares subject/anchor with limit,
# "ms" compares subject - anchor in milliseconds.
GOALS = [
    ("loader: 10,000 files of 1 KiB vs cp -r", "many_files.json", "loader", "cp -r", 3, "ratio"),
    ("lookup: mixed case, folder of 100,000 vs exact", "bench_kernel.json",
     "BM_ResolveBigFolder/MixedCase", "BM_ResolveBigFolder/ExactCase", 2, "ratio"),
    ("lookup: missing name, folder of 100,000 vs exact", "bench_kernel.json",
     "BM_ResolveBigFolder/Missing", "BM_ResolveBigFolder/ExactCase", 2, "ratio"),
    ("lookup: mixed case, five folders vs exact", "bench_kernel.json",
     "BM_Resolve/MixedCaseTree", "BM_Resolve/ExactCase", 2, "ratio"),
    ("repaint 610x354, 32-bit images vs XPutImage", "bench_present.json", "BM_Present/24", "BM_XPutImage/24", 2, "ratio"),
    ("repaint 610x354, 16-bit images vs XPutImage", "bench_present.json", "BM_Present/16", "BM_XPutImage/16", 3, "ratio"),
    ("masked picture, 24 bpp vs memcpy", "bench_gdi.json", "BM_MaskedPicture/24", "BM_MemcpyPictureThreeTimes", 4, "ratio"),
    ("masked picture, 8 bpp vs memcpy", "bench_gdi.json", "BM_MaskedPicture/8", "BM_MemcpyPictureThreeTimes", 4, "ratio"),
    ("loader's fixed cost over a trivial program", "startup.json", "loader, empty list", "trivial program", 3, "ms"),
]


def medians(path):
    """Seconds a run of each benchmark or command takes, by name."""
    with open(path) as f:
        data = json.load(f)
    if "results" in data:  # hyperfine
        return {r["command"]: r["median"] for r in data["results"]}
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    times = {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"])
        aggregate = b.get("aggregate_name")
        if aggregate not in (None, "median"):
            continue
        if aggregate is None and name in times:
            continue  # repetitions without aggregates: the first stands
        times[name] = b["real_time"] * scale[b.get("time_unit", "ns")]
    return times


def main():
    folder = sys.argv[1]
    cache = {}
    rows = []
    for goal, file, subject, anchor, limit, kind in GOALS:
        path = os.path.join(folder, file)
        if file not in cache:
            cache[file] = medians(path) if os.path.exists(path) else {}
        times = cache[file]
        if subject not in times or anchor not in times:
            rows.append((goal, "not run", "", ""))
            continue
        if kind == "ratio":
            value = times[subject] / times[anchor]
            rows.append((goal, "%.2fx" % value, "<= %gx" % limit, "yes" if value <= limit else "NO"))
        else:
            value = (times[subject] - times[anchor]) * 1000
            rows.append((goal, "%+.1f ms" % value, "<= %g ms" % limit, "yes" if value <= limit else "NO"))
    width = max(len(r[0]) for r in rows)
    print("\n%-*s  %10s  %9s  %s" % (width, "goal", "measured", "limit", "met"))
    for goal, value, limit, met in rows:
        print("%-*s  %10s  %9s  %s" % (width, goal, value, limit, met))


if __name__ == "__main__":
    main()
