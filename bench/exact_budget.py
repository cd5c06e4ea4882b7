#!/usr/bin/env python3
"""How long exact pairings take against their budget, on hostile files.

Writes random valid parameter files with one lineup per team (so a report
computes one pairing), many of them hostile: many chances, many players who
can be sent off, hardness 99, dice of 1, matrix entries of 32767, and the
file of many chances with red-card rate 1. Runs

    kelbrosanter --report --method exact --jobs 1 --budget B FILE

on each and prints the largest wall time / budget (the whole process), with
how many pairings were computed, stopped at the budget or the memory cap,
or refused by the estimate.

    bench/exact_budget.py [--files N] [--seed S] [--binary build/kelbrosanter]
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile
import time


def number(v):
    return "-1" if v < 0 else "%02d" % v


def lineup_text(r, hostile):
    """A lineup: goalkeeper, sweeper, rows V, M, S, hardness, extra points."""
    top = 99 if hostile else 20
    gk = r.randint(0, top)
    sweeper = r.choice([-1, r.randint(0, top)])
    left = 11 - 1 - (sweeper >= 0)
    rows = []
    for _ in range(3):
        n = r.randint(0, min(6, left))
        left -= n
        rows.append([r.randint(0, top) for _ in range(n)])
    hard = [r.choice([0, r.randint(0, 99 if hostile else 3)]) for _ in range(5)]
    extra = [r.choice([0, r.randint(0, 99 if hostile else 3)]) for _ in range(5)]
    text = number(gk) + number(sweeper)
    for row in rows:
        text += "".join(number(v) for v in row) + "-1"
    return (text + "".join(number(v) for v in hard + extra))[:60]


ISSUE_LINEUP = "1420-10101-1999999999999-101019999990000000099"


def parameter_file(r, kind):
    dice = {"Torw-Wuerfel": r.randint(1, 60), "Ausp-Wuerfel": r.randint(1, 60), "Elfm-Wuerfel": r.randint(1, 60)}
    if kind == "dice 1":
        for k in dice:
            dice[k] = r.choice([1, 1, r.randint(1, 5)])
    obf = r.random() < 0.5
    extra = r.random() < 0.6
    shootout = r.random() < 0.6
    red = r.choice([1, 75, 200, 1000, 10000])
    one = lineup_text(r, kind != "ordinary")
    two = lineup_text(r, kind != "ordinary")
    if kind == "hardness 99":
        one = one[:-20] + "99" * 5 + one[-10:]
    if kind == "issue":
        one = two = ISSUE_LINEUP
        obf, extra, shootout, red = False, False, False, 1
    lines = ["Version         = Kelbrosanter * 4"]
    for k, v in dice.items():
        lines.append("%-15s = %d" % (k, v))
    lines += [
        "Elfm-Wahrsch.   = %d" % r.randint(0, 100),
        "Elfm-Fehl-Wk    = %d" % r.choice([0, 0, r.randint(0, 100)]),
        "Verlaengerung   = %s" % ("J" if extra else "N"),
        "Elfm-Schiessen  = %s" % ("J" if shootout else "N"),
        "Oberfoulstrafen = %s" % ("J" if obf else "N"),
        "UN3-RK-Wk       = %d" % red,
        "Team a          = " + one,
        "Team x          = " + two,
    ]
    return "\r\n".join(lines) + "\r\n"


def matrix_file(r):
    big = r.choice([32767, 400, 40, 6])
    return "\n".join(" ".join(str(r.choice([0, big, r.randint(0, big)])) for _ in range(11)) for _ in range(10)) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--files", type=int, default=320)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--binary", default="build/kelbrosanter")
    args = ap.parse_args()
    r = random.Random(args.seed)
    kinds = ["ordinary", "many chances", "hardness 99", "dice 1", "issue"]
    worst = (0.0, "")
    counts = {"computed": 0, "stopped": 0, "refused": 0, "out of memory": 0, "other": 0}
    with tempfile.TemporaryDirectory() as tmp:
        for n in range(args.files):
            kind = kinds[n % len(kinds)] if n % 10 else "issue" if n == 0 else kinds[n % len(kinds)]
            path = os.path.join(tmp, "f%d.inf" % n)
            with open(path, "w") as f:
                f.write(parameter_file(r, kind))
            cmd = [args.binary, "--report", "--method", "exact", "--jobs", "1"]
            budget = r.choice([0.1, 0.3, 1.0])
            cmd += ["--budget", str(budget)]
            if r.random() < 0.3:
                mpath = os.path.join(tmp, "m%d.mat" % n)
                with open(mpath, "w") as f:
                    f.write(matrix_file(r))
                cmd += ["--matrix", mpath]
            cmd.append(path)
            t0 = time.monotonic()
            p = subprocess.run(cmd, capture_output=True, text=True)
            took = time.monotonic() - t0
            err = p.stderr
            if p.returncode == 0:
                counts["computed"] += 1
            elif "budget" in err and "about" in err:
                counts["refused"] += 1
            elif "budget" in err:
                counts["stopped"] += 1
            elif "not enough memory" in err:
                counts["out of memory"] += 1
            else:
                counts["other"] += 1
                print("file %d (%s): %s" % (n, kind, err.strip()), file=sys.stderr)
            ratio = took / budget
            if ratio > worst[0]:
                worst = (ratio, "file %d (%s), budget %g s, %.3f s" % (n, kind, budget, took))
    print("%d files: %s" % (args.files, ", ".join("%s %d" % kv for kv in counts.items())))
    print("largest time / budget: %.2f (%s)" % worst)


if __name__ == "__main__":
    main()
