#!/usr/bin/env python3
"""Fits the work meter's loop weights on the real times of computations.

Reads the table that the benchmark's meter summary writes

    KB_METER_TABLE=FILE [KB_METER_PAIRINGS=N] [KB_METER_HOSTILE=N] \\
        build/kb_bench --benchmark_filter=NONE --summaries="exact meter"

(one line per pairing computed alone: its kind, the estimate, the fastest
real time, the runs, the meter's units and the units of every loop) and
finds one factor per loop so that the meter's seconds (units at the rate)
match the real seconds: least squares of metered / real - 1 over the
ordinary pairings, the heavier ones weighed more (where a budget decides),
factors kept positive and pulled lightly towards 1 so that a loop the data
hardly see keeps its weight. Prints the factors, the weights they make of
those in src/exact/work.h, and metered / real by time band before and
after, for the ordinary pairings and the hostile ones.

    bench/meter_fit.py TABLE [--work src/exact/work.h] [--scale S] [--fixed LOOP[=F],...]

--scale multiplies every factor (below 1 to keep the meter under the
clock); --fixed keeps the named loops' factors at 1 (or at F: LOOP=F).
"""
import argparse
import csv
import re

RATE = 5e8


def read(path):
    rows = list(csv.DictReader(open(path)))
    columns = list(rows[0].keys())
    loops = columns[5:columns.index("path")]
    out = []
    for r in rows:
        out.append({"kind": r["kind"], "seconds": float(r["seconds"]), "units": float(r["units"]),
                    "estimate": float(r["estimate"]), "tally": [float(r[n]) for n in loops]})
    return loops, out


def solve(a, b):
    """Gaussian elimination with partial pivoting on a small system."""
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        if abs(m[c][c]) < 1e-300:
            continue
        for r in range(n):
            if r != c:
                f = m[r][c] / m[c][c]
                for k in range(c, n + 1):
                    m[r][k] -= f * m[c][k]
    return [m[i][n] / m[i][i] if abs(m[i][i]) > 1e-300 else 0.0 for i in range(n)]


def fit(samples, loops, fixed, ridge):
    """fixed: loop name -> its factor, kept."""
    """Factors f >= 0 minimising sum w (sum_i f_i x_i - 1)^2 + ridge sum (f_i - 1)^2,
    x_i = units of loop i / (rate x seconds); an active set on the normal equations."""
    n = len(loops)
    ata = [[0.0] * n for _ in range(n)]
    atb = [0.0] * n
    for s in samples:
        x = [u / (RATE * s["seconds"]) for u in s["tally"]]
        w = s["weight"]
        for i in range(n):
            if x[i] == 0:
                continue
            atb[i] += w * x[i]
            for j in range(n):
                ata[i][j] += w * x[i] * x[j]
    scale = sum(s["weight"] for s in samples)
    free = [i for i in range(n) if loops[i] not in fixed and ata[i][i] > 0]
    f = [fixed.get(loops[i], 1.0) for i in range(n)]
    while True:
        # The fixed factors at 1 (or 0 once clamped) move to the right side.
        a = [[ata[i][j] + (ridge * scale if i == j else 0.0) for j in free] for i in free]
        b = [atb[i] + ridge * scale - sum(ata[i][j] * f[j] for j in range(n) if j not in free) for i in free]
        x = solve(a, b)
        negative = [free[k] for k, v in enumerate(x) if v < 0]
        for k, v in enumerate(x):
            f[free[k]] = v
        if not negative:
            return f
        for i in negative:
            f[i] = 0.0
            free.remove(i)


def weights(paths):
    """Loop name -> [(constant, weight)] of the steps defined in the files."""
    out = {}
    for path in paths.split(","):
        for m in re.finditer(r"Step (k\w+)\{Loop::(\w+), ([0-9.e+-]+)\}", open(path).read()):
            out.setdefault(m.group(2), []).append((m.group(1), float(m.group(3))))
    return out


def percentile(v, q):
    v = sorted(v)
    return v[min(len(v) - 1, int(q * len(v)))] if v else 0.0


BANDS = [(0.0002, 0.001), (0.001, 0.01), (0.01, 0.1), (0.1, 0.5), (0.5, 3.0)]


def report(title, samples, f):
    print(title)
    for lo, hi in BANDS:
        r = [sum(fi * u for fi, u in zip(f, s["tally"])) / RATE / s["seconds"] for s in samples
             if lo <= s["seconds"] < hi]
        if r:
            print("  %6g-%-5g s %5d: median %.2f  5th %.2f  95th %.2f  largest %.2f  smallest %.2f"
                  % (lo, hi, len(r), percentile(r, 0.5), percentile(r, 0.05), percentile(r, 0.95), max(r), min(r)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("table")
    ap.add_argument("--work", default="src/exact/work.h,src/exact/scores.h")
    ap.add_argument("--scale", type=float, default=1.0)
    ap.add_argument("--fixed", default="")
    ap.add_argument("--ridge", type=float, default=0.01)
    ap.add_argument("--kinds", default="", help="only ordinary kinds containing this text")
    ap.add_argument("--split", default="", help="LOOP,...: one factor per kind for these loops (to see whether "
                    "a loop's count misses what the rules change)")
    ap.add_argument("--hostile-weight", type=float, default=0.0)
    ap.add_argument("--scores-weight", type=float, default=1.0)
    args = ap.parse_args()
    loops, samples = read(args.table)
    for name in filter(None, args.split.split(",")):
        i = loops.index(name)
        kinds = sorted({s["kind"].replace("hostile ", "") for s in samples})
        for kind in kinds:
            loops.append(name + "@" + kind)
            for s in samples:
                s["tally"].append(s["tally"][i] if s["kind"].replace("hostile ", "") == kind else 0.0)
        for s in samples:
            s["tally"][i] = 0.0
    ordinary = [s for s in samples if " " not in s["kind"] and s["seconds"] >= 2e-4 and args.kinds in s["kind"]]
    hostile = [s for s in samples if s["kind"].startswith("hostile")]
    scores = [s for s in samples if s["kind"].startswith("scores") and s["seconds"] >= 2e-4]
    for s in ordinary:
        t = s["seconds"]
        s["weight"] = 4.0 if t >= 0.05 else 2.0 if t >= 0.005 else 1.0
    for s in hostile:
        s["weight"] = args.hostile_weight
    fixed = {}
    for item in filter(None, args.fixed.split(",")):
        name, _, value = item.partition("=")
        fixed[name] = float(value) if value else 1.0
    for s in scores:
        s["weight"] = args.scores_weight
    f = fit(ordinary + [s for s in hostile + scores if s["weight"] > 0], loops, fixed, args.ridge)
    f = [v * args.scale for v in f]
    ones = [1.0] * len(loops)
    report("ordinary, now:", ordinary, ones)
    report("ordinary, fitted:", ordinary, f)
    report("hostile, now:", hostile, ones)
    report("hostile, fitted:", hostile, f)
    report("score grids, now:", scores, ones)
    report("score grids, fitted:", scores, f)
    by = {}
    for s in ordinary:
        r = sum(fi * u for fi, u in zip(f, s["tally"])) / RATE / s["seconds"]
        if s["seconds"] >= 0.05:
            by.setdefault(s["kind"], []).append(r)
    for k, r in sorted(by.items()):
        print("  %-12s heavy %3d: median %.2f largest %.2f" % (k, len(r), percentile(r, 0.5), max(r)))
    w = weights(args.work)
    names = {"pair rows": "PairRow", "pair points": "PairPoint", "grid copy": "GridCopy", "goal tables": "GoalTable",
             "row laws": "RowLaw", "memory": "Hold", "players": "Player", "scores": "Score", "contraction": "Contract",
             "groups": "Group", "convolution": "Convolve", "cells": "Cell", "call": "Call", "side": "Side",
             "pairs": "Pair", "points": "Points", "levels": "Level", "joins": "Join", "score axes": "ScoreAxis",
             "score levels": "ScoreLevel", "score lanes": "ScoreLane", "score grid": "ScoreGrid",
             "score goals": "ScoreGoals"}
    fitted = ordinary + scores
    share = [sum(s["tally"][i] for s in fitted) for i in range(len(loops))]
    total = sum(share)
    for i, loop in enumerate(loops):
        steps = w.get(names.get(loop, ""), [])
        print("%-12s share %5.1f %%  factor %.3f  %s" % (loop, 100 * share[i] / total if total else 0, f[i],
                                                      ", ".join("%s %.4g -> %.4g" % (k, v, v * f[i]) for k, v in steps)))


if __name__ == "__main__":
    main()
