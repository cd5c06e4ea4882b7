#!/usr/bin/env python3
"""Ordinary parameter files, and how the exact method fares on them.

Writes random parameter files of eight ordinary lineups (player values 5 to
20, ten field players and a goalkeeper, a sweeper among them in about two
of three lineups, rows of one to six, hardness 0 to 5 and extra points 0 to
3 a row), either rule, extra time and shoot-out each on or off (with
--variants all: the eight variants in turn), the default dice. With
--binary it runs

    kelbrosanter --report --method exact --jobs 1 FILE

on each (the default budget) and prints how many files were computed in
full and the names of the pairings that were not; with --against it also
runs the other binary with --budget 100 and compares the two outputs
(identical text, or the largest difference of a figure).

With --alone it checks the budget's promise instead: every file is
reported with the default budget (and each of --budgets), every pairing
is written into a file of its own (its two lineups as a and x) and timed
alone with --budget 100 (the whole process, the fastest of up to three
runs, less the process's own time: the fastest pairing's); it prints how
many pairings a budget stopped or refused that complete within it alone
(there should be none). For the pairings taking at least --heavy seconds
alone it finds the meter's seconds (the smallest budget at which the
pairing completes, by bisection: the meter counts the same on every run)
and prints metered / real. --example FILE adds that file under all eight
variants.

    bench/ordinary_files.py --dir DIR [--files N] [--seed S] [--variants all]
                            [--binary build/kelbrosanter] [--against OLD]
                            [--against-budget SECONDS]
                            [--alone [--heavy SECONDS] [--budgets B,B] [--example FILE]]
"""
import argparse
import os
import random
import re
import subprocess
import time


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


SWITCHES = ("Verlaengerung", "Elfm-Schiessen", "Oberfoulstrafen")


def variant_name(extra, shootout, obf):
    return ("OBF" if obf == "J" else "UN3") + ("+ET" if extra == "J" else "") + ("+SO" if shootout == "J" else "")


def parameter_file(r, variant=None):
    """variant: None (each switch at random) or 0..7 (bits: extra time, shoot-out, OBF)."""
    yes = lambda: "J" if r.randrange(2) else "N"
    on = [yes() for _ in SWITCHES] if variant is None else ["J" if variant >> k & 1 else "N" for k in range(3)]
    lines = ["Version         = Kelbrosanter * 4"] + ["%-15s = %s" % (k, v) for k, v in zip(SWITCHES, on)]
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


def with_switches(text, on):
    """The parameter file text with the three switches set to on (J/N each)."""
    lines = [l for l in text.splitlines() if l.split("=")[0].strip() not in SWITCHES]
    return "\r\n".join(lines[:1] + ["%-15s = %s" % (k, v) for k, v in zip(SWITCHES, on)] + lines[1:]) + "\r\n"


def switches_of(text):
    values = {l.split("=")[0].strip(): l.split("=", 1)[1].strip() for l in text.splitlines() if "=" in l}
    return [values.get(k, "N") for k in SWITCHES]


def pairing_file(text, one, two):
    """The file with lineups one (a..e) and two (x..z) alone, as a and x."""
    out = []
    for line in text.splitlines():
        key = line.split("=")[0].strip()
        if key.startswith("Team "):
            name = key[5:]
            if name == one:
                out.append("Team a          = " + line.split("=", 1)[1].strip())
            elif name == two:
                out.append("Team x          = " + line.split("=", 1)[1].strip())
            continue
        out.append(line)
    return "\r\n".join(out) + "\r\n"


def pairings_of(text):
    teams = {l.split("=")[0].strip()[5:] for l in text.splitlines() if l.startswith("Team ")}
    return [a + "-" + x for a in "abcde" for x in "xyz" if a in teams and x in teams]


def run_report(binary, path, budget=None):
    cmd = [binary, "--report", "--method", "exact", "--jobs", "1", "--format", "csv"]
    if budget is not None:
        cmd += ["--budget", repr(budget)]
    t0 = time.monotonic()
    p = subprocess.run(cmd + [path], capture_output=True, text=True)
    return p, time.monotonic() - t0


def alone_seconds(binary, path, runs):
    best = None
    for _ in range(runs):
        p, took = run_report(binary, path, 100)
        if p.returncode != 0:
            return None
        best = took if best is None else min(best, took)
    return best


def metered_seconds(binary, path, real):
    """The smallest budget at which the pairing completes (to about 1 %)."""
    lo, hi = real / 8, real * 2
    while run_report(binary, path, hi)[0].returncode != 0:
        lo, hi = hi, hi * 2
        if hi > 100:
            return None
    while run_report(binary, path, lo)[0].returncode == 0:
        lo /= 2
    while hi / lo > 1.01:
        mid = (lo * hi) ** 0.5
        if run_report(binary, path, mid)[0].returncode == 0:
            hi = mid
        else:
            lo = mid
    return hi


def percentile(v, q):
    v = sorted(v)
    return v[min(len(v) - 1, int(q * len(v)))] if v else 0.0


def stopped_at(binary, path, budget):
    """The pairings that a report with this budget (None: the default) stops or refuses."""
    p, _ = run_report(binary, path, budget)
    if p.returncode == 0:
        return set(), None
    over = set(re.findall(r"\b([a-e]-[x-z])\b", p.stderr))
    return over, None if over else p.stderr.strip()


def check_alone(args, texts):
    """texts: (name, parameter file text). Prints the budget's check."""
    budgets = [float(b) for b in args.budgets.split(",")]
    records = []  # name, kind, pairing, real seconds alone, the budgets that stopped it
    scratch = os.path.join(args.dir, "alone.inf")
    for name, text in texts:
        path = os.path.join(args.dir, "variant.inf")
        with open(path, "w", newline="", encoding="latin-1") as f:
            f.write(text)
        over = {}
        for b in budgets:
            over[b], error = stopped_at(args.binary, path, None if b == 1.0 else b)
            if error:
                print("%s, budget %g: %s" % (name, b, error))
        kind = variant_name(*switches_of(text))
        for pairing in pairings_of(text):
            with open(scratch, "w", newline="", encoding="latin-1") as f:
                f.write(pairing_file(text, pairing[0], pairing[2]))
            real = alone_seconds(args.binary, scratch, 1)
            if real is None:
                print("%s %s: does not complete alone with --budget 100" % (name, pairing))
                continue
            stops = [b for b in budgets if pairing in over[b]]
            if real >= args.heavy / 2 or stops or any(real <= 2 * b for b in budgets if real >= b / 2):
                real = min(real, alone_seconds(args.binary, scratch, 2))
            metered = metered_seconds(args.binary, scratch, real) if real >= args.heavy else None
            records.append((name, kind, pairing, real, stops, metered))
    # The process's own time (start, reading, preparing): the fastest pairing's.
    overhead = min(r[3] for r in records) if records else 0.0
    print("%d files, %d pairings; the process's own time (the fastest pairing alone) %.4f s, taken off the "
          "times alone below" % (len(texts), len(records), overhead))
    for b in budgets:
        stopped = [r for r in records if b in r[4]]
        within = [r for r in stopped if r[3] - overhead <= b]
        print("budget %g s%s: %d pairings stopped or refused, %d of them completing within it alone (there "
              "should be none)" % (b, " (the default)" if b == 1.0 else "", len(stopped), len(within)))
        for name, kind, pairing, real, _, _ in sorted(stopped, key=lambda r: r[3])[:3]:
            print("  %s (%s) %s: %.3f s alone" % (name, kind, pairing, real - overhead))
        done = [r for r in records if b not in r[4]]
        near = [r for r in done if b / 2 < r[3] - overhead <= b]
        if done:
            worst = max(done, key=lambda r: r[3])
            print("  completed: %d pairings taking %g-%g s alone; the longest completed %s (%s) %s %.3f s alone" % (
                len(near), b / 2, b, worst[0], worst[1], worst[2], worst[3] - overhead))
    ratios = [(r[5] / (r[3] - overhead), r) for r in records if r[5] is not None and r[3] > overhead]
    if ratios:
        v = [x[0] for x in ratios]
        print("metered / real (alone, less the process's own time) of the %d pairings taking %g s or more: median "
              "%.2f, 5th percentile %.2f, 95th %.2f, largest %.2f" % (len(v), args.heavy, percentile(v, 0.5),
                                                                   percentile(v, 0.05), percentile(v, 0.95), max(v)))
        for ratio, (name, kind, pairing, real, _, metered) in sorted(ratios, reverse=True)[:5]:
            print("  %s (%s) %s: %.3f s alone, metered %.3f s" % (name, kind, pairing, real - overhead, metered))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--files", type=int, default=40)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--binary")
    ap.add_argument("--against")
    ap.add_argument("--against-budget", default="100")
    ap.add_argument("--variants", choices=["random", "all"], default="random")
    ap.add_argument("--alone", action="store_true")
    ap.add_argument("--heavy", type=float, default=0.1)
    ap.add_argument("--budgets", default="1", help="budgets to check, 1 being the default (no --budget)")
    ap.add_argument("--example")
    args = ap.parse_args()
    r = random.Random(args.seed)
    os.makedirs(args.dir, exist_ok=True)
    paths = []
    for n in range(args.files):
        path = os.path.join(args.dir, "ordinary%03d.inf" % n)
        with open(path, "w", newline="") as f:
            f.write(parameter_file(r, n % 8 if args.variants == "all" else None))
        paths.append(path)
    if not args.binary:
        return
    if args.alone:
        texts = [(os.path.basename(p), open(p, newline="", encoding="latin-1").read()) for p in paths]
        if args.example:
            text = open(args.example, newline="", encoding="latin-1").read()
            for v in range(8):
                on = ["J" if v >> k & 1 else "N" for k in range(3)]
                texts.append((os.path.basename(args.example), with_switches(text, on)))
        check_alone(args, texts)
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
