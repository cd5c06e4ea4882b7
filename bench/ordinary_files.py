#!/usr/bin/env python3
"""Ordinary parameter files, and how the exact method fares on them.

Writes random parameter files of eight ordinary lineups (player values 5 to
20, ten field players and a goalkeeper, a sweeper among them in about two
of three lineups, rows of one to six, hardness 0 to 5 and extra points 0 to
3 a row), either rule, extra time and shoot-out each on or off, the default
dice. With --binary it runs

    kelbrosanter --report --method exact --jobs 1 FILE

on each (the default budget) and prints how many files were computed in
full and the names of the pairings that were not; with --against it also
runs the other binary with --budget 100 and compares the two outputs
(identical text, or the largest difference of a figure).

    bench/ordinary_files.py --dir DIR [--files N] [--seed S]
                            [--binary build/kelbrosanter] [--against OLD]
                            [--against-budget SECONDS]
"""
import argparse
import os
import random
import subprocess


def number(v):
    return "-1" if v < 0 else "%02d" % v


def lineup_text(r):
    gk = r.randint(5, 20)
    sweeper = -1 if r.randrange(3) == 0 else r.randint(5, 20)
    sizes = [1, 1, 1]
    for _ in range((9 if sweeper >= 0 else 10) - 3):
        k = r.randrange(3)
        while sizes[k] == 6:
            k = (k + 1) % 3
        sizes[k] += 1
    text = number(gk) + number(sweeper)
    for n in sizes:
        text += "".join(number(r.randint(5, 20)) for _ in range(n)) + "-1"
    hard = [r.randint(0, 5) for _ in range(5)]
    extra = [r.randint(0, 3) for _ in range(5)]
    return text + "".join(number(v) for v in hard + extra)


def parameter_file(r):
    yes = lambda: "J" if r.randrange(2) else "N"
    lines = ["Version         = Kelbrosanter * 4",
             "Verlaengerung   = " + yes(),
             "Elfm-Schiessen  = " + yes(),
             "Oberfoulstrafen = " + yes()]
    for name in "abcdexyz":
        lines.append("Team %s          = %s" % (name, lineup_text(r)))
    return "\r\n".join(lines) + "\r\n"


def figures(text):
    """The numbers of a report's text, in order."""
    out = []
    for word in text.replace(",", " ").split():
        try:
            out.append(float(word))
        except ValueError:
            pass
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--files", type=int, default=40)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--binary")
    ap.add_argument("--against")
    ap.add_argument("--against-budget", default="100")
    args = ap.parse_args()
    r = random.Random(args.seed)
    os.makedirs(args.dir, exist_ok=True)
    paths = []
    for n in range(args.files):
        path = os.path.join(args.dir, "ordinary%03d.inf" % n)
        with open(path, "w", newline="") as f:
            f.write(parameter_file(r))
        paths.append(path)
    if not args.binary:
        return
    full, worst, same = 0, 0.0, 0
    for path in paths:
        new = subprocess.run([args.binary, "--report", "--method", "exact", "--jobs", "1", "--format", "csv", path],
                             capture_output=True, text=True)
        if new.returncode == 0:
            full += 1
        else:
            print("%s: %s" % (os.path.basename(path), new.stderr.strip()))
            continue
        if args.against:
            old = subprocess.run([args.against, "--report", "--method", "exact", "--jobs", "1", "--budget", args.against_budget,
                                  "--format", "csv", path], capture_output=True, text=True)
            same += new.stdout == old.stdout
            a, b = figures(new.stdout), figures(old.stdout)
            if len(a) != len(b):
                print("%s: the outputs differ in shape: %s" % (os.path.basename(path), old.stderr.strip()))
                continue
            worst = max([worst] + [abs(x - y) for x, y in zip(a, b)])
    print("%d files: %d computed in full with the default budget" % (len(paths), full))
    if args.against:
        print("against the other binary with --budget %s: %d of %d outputs identical, largest difference %g"
              % (args.against_budget, same, full, worst))


if __name__ == "__main__":
    main()
