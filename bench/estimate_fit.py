#!/usr/bin/env python3
"""Fits the cost estimate's seconds per count on the meter's own count.

Reads the table of the benchmark's meter summary (KB_METER_TABLE, see
bench/meter_fit.py): per pairing the estimate's path and counts and the
meter's units of the completed computation. For each path it finds the
seconds per count (kept at 0 or above) that minimise the squared log of
estimate / meter over the ordinary pairings (Gauss-Newton from the
present ones, read from src/exact/cost.cpp), and prints them with the
distribution of estimate / meter before and after and the share within a
factor of 3 either way.

    bench/estimate_fit.py TABLE [--cost src/exact/cost.cpp]
"""
import argparse
import csv
import math
import re

from meter_fit import solve

RATE = 5e8
PATHS = ["Components", "Un3Components", "Rows", "Unbuilt"]
COUNTS = 10


def read(path):
    out = []
    for r in csv.DictReader(open(path)):
        if " " in r["kind"] or float(r["units"]) <= 0:
            continue
        out.append({"kind": r["kind"], "path": int(r["path"]), "meter": float(r["units"]) / RATE,
                    "n": [float(r["n%d" % k]) for k in range(COUNTS)]})
    return out


def present(path):
    text = open(path).read()
    block = text[text.index("kCostSeconds[] = {"):]
    block = block[:block.index("};")]
    rows = re.findall(r"\{([^{}]*)\}", block)
    out = []
    for row in rows:
        vals = []
        for v in row.split(","):
            v = v.strip()
            vals.append(1 / RATE if "kUnitsPerSecond" in v else float(v))
        out.append(vals)
    return out


def estimate(c, s):
    return sum(ci * ni for ci, ni in zip(c, s["n"]))


def fit(samples, c):
    """Gauss-Newton on log(estimate) - log(meter), in the scaled variables c_k x (typical n_k)."""
    used = [k for k in range(COUNTS) if any(s["n"][k] != 0 for s in samples) and c[k] > 0]
    c = c[:]
    for _ in range(60):
        jtj = [[0.0] * len(used) for _ in used]
        jtr = [0.0] * len(used)
        for s in samples:
            e = estimate(c, s)
            r = math.log(e / s["meter"])
            j = [s["n"][k] * c[k] / e for k in used]  # d r / d log c_k
            for a in range(len(used)):
                jtr[a] += j[a] * r
                for b in range(len(used)):
                    jtj[a][b] += j[a] * j[b]
        for a in range(len(used)):
            jtj[a][a] += 1e-3 * len(samples)
        step = solve(jtj, [-v for v in jtr])
        for a, k in enumerate(used):
            c[k] *= math.exp(max(-1.0, min(1.0, step[a])))
        if max(abs(v) for v in step) < 1e-6:
            break
    return c


def percentile(v, q):
    v = sorted(v)
    return v[min(len(v) - 1, int(q * len(v)))] if v else 0.0


def summary(ratios):
    within = sum(1 for r in ratios if 1 / 3 <= r <= 3)
    return "median %.2f, 5th %.2f, 95th %.2f, within 3x %.1f %% (%d)" % (
        percentile(ratios, 0.5), percentile(ratios, 0.05), percentile(ratios, 0.95), 100.0 * within / len(ratios),
        len(ratios))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("table")
    ap.add_argument("--cost", default="src/exact/cost.cpp")
    args = ap.parse_args()
    samples = read(args.table)
    coeffs = present(args.cost)
    new = []
    for p, c in enumerate(coeffs):
        group = [s for s in samples if s["path"] == p]
        if not group:
            new.append(c)
            continue
        f = fit(group, c)
        new.append(f)
        print("%s (%d pairings): now %s" % (PATHS[p], len(group), summary([estimate(c, s) / s["meter"] for s in group])))
        print("  fitted %s" % summary([estimate(f, s) / s["meter"] for s in group]))
        print("  {" + ", ".join("%.3g" % v for v in f) + "},")
    allnow = [estimate(coeffs[s["path"]], s) / s["meter"] for s in samples]
    allnew = [estimate(new[s["path"]], s) / s["meter"] for s in samples]
    print("all: now %s\n     fitted %s" % (summary(allnow), summary(allnew)))
    for kind in sorted({s["kind"] for s in samples}):
        r = [estimate(new[s["path"]], s) / s["meter"] for s in samples if s["kind"] == kind]
        print("  %-10s %s" % (kind, summary(r)))


if __name__ == "__main__":
    main()
