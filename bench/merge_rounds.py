#!/usr/bin/env python3
"""Merges the hyperfine JSON of several rounds of the same commands into one result a command,
over the runs of every round, in hyperfine's layout (medians are what bench/ratios.py reads).

    merge_rounds.py OUT_JSON ROUND_JSON...
"""
import json
import statistics
import sys

merged = {}
for path in sys.argv[2:]:
    for r in json.load(open(path))["results"]:
        m = merged.setdefault(r["command"], {"command": r["command"], "times": [], "user": [], "system": []})
        m["times"] += r["times"]
        m["user"].append(r["user"])
        m["system"].append(r["system"])
results = []
for m in merged.values():
    t = m["times"]
    results.append({"command": m["command"], "mean": statistics.mean(t), "median": statistics.median(t),
                    "min": min(t), "max": max(t), "user": statistics.mean(m["user"]),
                    "system": statistics.mean(m["system"]), "times": t})
json.dump({"results": results}, open(sys.argv[1], "w"), indent=1)
