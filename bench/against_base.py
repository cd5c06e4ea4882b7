#!/usr/bin/env python3
"""The exact method of this tree against an earlier program, side by side.

Builds the program of an earlier commit from this repository's own history
(git archive into BUILD/against-base, configured Release without tests and
benchmarks; kept for the next run while the commit stays the same), then
times both programs on the shipped example under the rule variants of the
table below, whole process, interleaved run by run:

    NEW --report --method exact --jobs 1 --format csv FILE
    OLD --report --method exact --jobs 1 --format csv --budget 100 FILE

and prints one line per variant: the medians, old / new, the target and
whether it is reached, and whether the two CSV outputs are the same bytes.
A second figure takes from each median the program's own start-up (the
median of `--version`), which leaves the work of the report itself. A
third is in process: a small program linked against each build's
libraries prepares the sides and computes the fifteen rows with their
level and shoot-out shares, round after round (the median of all rounds of
three interleaved runs, up to 25 rounds a run); it is left out, with a word, when it does not
build against a tree.

Without git, without the history or without the commit it says so in one
line and stops (exit status 0: make bench goes on).

    bench/against_base.py [--build DIR] [--binary DIR/kelbrosanter]
                          [--commit C] [--runs N] [--jobs J]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tarfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
BASE = "056d95a"  # the program before this round of work on the exact engine

# name, Oberfoulstrafen, Verlaengerung, Elfm-Schiessen, target old / new
VARIANTS = [
    ("UN3, extra time and shoot-out", "N", "J", "J", 2.5),
    ("OBF, extra time", "J", "J", "N", 1.8),
]


def say(text):
    print("exact against %s: %s" % (BASE, text), flush=True)


def git(*words):
    return subprocess.run(["git", "-C", SOURCE] + list(words), capture_output=True, text=True)


def base_binary(build, commit, jobs):
    """The old program, built when missing; None (said why) when it cannot be."""
    if shutil.which("git") is None:
        say("skipped: git is not installed")
        return None
    if git("rev-parse", "--git-dir").returncode != 0:
        say("skipped: %s has no git history" % SOURCE)
        return None
    found = git("rev-parse", "--verify", "--quiet", commit + "^{commit}")
    if found.returncode != 0:
        say("skipped: commit %s is not in this repository's history" % commit)
        return None
    full = found.stdout.strip()
    root = os.path.join(build, "against-base")
    binary = os.path.join(root, "build", "kelbrosanter")
    stamp = os.path.join(root, "commit")
    if os.path.exists(binary) and os.path.exists(stamp) and open(stamp).read().strip() == full:
        return binary
    say("building %s in %s (once)" % (full[:12], root))
    shutil.rmtree(root, ignore_errors=True)
    src = os.path.join(root, "src")
    os.makedirs(src)
    archive = os.path.join(root, "src.tar")
    with open(archive, "wb") as out:
        if subprocess.run(["git", "-C", SOURCE, "archive", full], stdout=out).returncode != 0:
            say("skipped: git archive %s failed" % full[:12])
            return None
    with tarfile.open(archive) as tar:
        tar.extractall(src)
    os.remove(archive)
    steps = [["cmake", "-S", src, "-B", os.path.join(root, "build"), "-DCMAKE_BUILD_TYPE=Release",
              "-DKB_TESTS=OFF", "-DKB_BENCH=OFF"],
             ["cmake", "--build", os.path.join(root, "build"), "-j", str(jobs), "--target", "kelbrosanter"]]
    for step in steps:
        run = subprocess.run(step, capture_output=True, text=True)
        if run.returncode != 0:
            say("skipped: building %s failed: %s" % (full[:12], (run.stderr or run.stdout).strip().splitlines()[-1:]))
            return None
    with open(stamp, "w") as f:
        f.write(full + "\n")
    return binary


def variant_file(directory, name, obf, extra, shootout):
    """The shipped example with the rule, extra time and shoot-out set."""
    values = {"Oberfoulstrafen": obf, "Verlaengerung": extra, "Elfm-Schiessen": shootout}
    with open(os.path.join(SOURCE, "examples", "KELBROSA.INF"), newline="") as f:
        lines = f.read().split("\r\n")
    for k, line in enumerate(lines):
        key = line.split("=")[0].strip()
        if key in values:
            lines[k] = "%-16s= %s" % (key, values.pop(key))
    lines[1:1] = ["%-16s= %s" % (key, v) for key, v in values.items()]
    path = os.path.join(directory, name.replace(",", "").replace(" ", "-") + ".inf")
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines))
    return path


# The in-process timer, for the report's exact calls of either tree (OLD:
# the interface of the earlier commit).
TIMER = r"""
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>
#include "report/exactcalls.h"
#include "report/load.h"
#include "report/plan.h"
using namespace kb;
int main(int argc, char** argv) {
    std::ostringstream err;
#ifdef OLD
    auto s = LoadReportScenario(argv[1], "", err);
#else
    auto loaded = LoadReportScenario(argv[1], "", err);
    auto& s = loaded.scenario;
#endif
    if (!s) return 1;
    const int rounds = std::atoi(argv[2]);
    double sum = 0;
    for (int r = 0; r < rounds; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        ExactSides sides = PrepareExactSides(*s);
        for (const PlannedPairing& p : PlanPairings(*s).pairings) {
            auto run = ComputeExactFigures(sides, p.id, false, 100);
#ifdef OLD
            if (!run) return 2;
            const ExactPairingFigures& f = *run;
#else
            if (run.end != ExactEnd::Completed) return 2;
            const ExactPairingFigures& f = run.figures;
#endif
            sum += f.outcome.win + f.shares.level + f.shares.shootout;
        }
        std::printf("%.9f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::printf("sum %.12f\n", sum);
    return 0;
}
"""


def timer(build_dir, source_dir, old, out):
    """The in-process timer built against one tree (the old one's kept);
    None when it does not build."""
    if old and os.path.exists(out):
        return out
    compiler = "c++"
    cache = os.path.join(build_dir, "CMakeCache.txt")
    if os.path.exists(cache):
        for line in open(cache):
            if line.startswith("CMAKE_CXX_COMPILER:"):
                compiler = line.split("=", 1)[1].strip() or compiler
    libs = sorted(os.path.join(build_dir, f) for f in os.listdir(build_dir)
                  if f.startswith("libkb_") and f.endswith(".a"))
    code = out + ".cpp"
    with open(code, "w") as f:
        f.write(TIMER)
    command = [compiler, "-std=c++20", "-O2", "-I" + os.path.join(source_dir, "src"), code, "-o", out,
               "-Wl,--start-group"] + libs + ["-Wl,--end-group", "-lpthread"] + (["-DOLD"] if old else [])
    return out if subprocess.run(command, capture_output=True).returncode == 0 else None


def in_process(old_timer, new_timer, path, rounds=25, runs=3):
    """Median seconds of a round under each timer, and whether their sums agree."""
    times = {0: [], 1: []}
    sums = {}
    for k in range(runs):
        for which in ((0, 1) if k % 2 == 0 else (1, 0)):
            run = subprocess.run([(old_timer, new_timer)[which], path, str(rounds)], capture_output=True, text=True)
            if run.returncode != 0:
                raise RuntimeError("the in-process timer failed on %s" % path)
            lines = run.stdout.split()
            sums[which] = float(lines[-1])
            times[which] += [float(x) for x in lines[:-2]]
    return statistics.median(times[0]), statistics.median(times[1]), abs(sums[0] - sums[1]) <= 1e-9 * rounds * runs


def timed(command):
    """Wall seconds of one run and its standard output."""
    t0 = time.perf_counter()
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - t0
    if run.returncode != 0:
        raise RuntimeError("%s failed (exit status %d)" % (" ".join(command), run.returncode))
    return seconds, run.stdout


def side_by_side(old, new, runs):
    """Medians of old and new, run in turn (which goes first alternates)."""
    times = {0: [], 1: []}
    outputs = {}
    commands = [old, new]
    for k in range(runs + 1):  # the first round warms the caches and is not counted
        for which in ((0, 1) if k % 2 == 0 else (1, 0)):
            seconds, out = timed(commands[which])
            if k > 0:
                times[which].append(seconds)
            outputs[which] = out
    return statistics.median(times[0]), statistics.median(times[1]), outputs[0] == outputs[1]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(SOURCE, "build"))
    ap.add_argument("--binary", help="the new program (default: BUILD/kelbrosanter)")
    ap.add_argument("--commit", default=BASE)
    ap.add_argument("--runs", type=int, default=15)
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()
    runs = max(args.runs, 9)
    new = args.binary or os.path.join(args.build, "kelbrosanter")
    if not os.access(new, os.X_OK):
        say("skipped: no program at %s" % new)
        return 0
    old = base_binary(os.path.abspath(args.build), args.commit, args.jobs)
    if old is None:
        return 0
    directory = os.path.join(os.path.abspath(args.build), "against-base", "files")
    os.makedirs(directory, exist_ok=True)
    load = os.getloadavg()[0]
    root = os.path.join(os.path.abspath(args.build), "against-base")
    old_timer = timer(os.path.join(root, "build"), os.path.join(root, "src"), True, os.path.join(root, "timer-old"))
    new_timer = timer(os.path.abspath(args.build), SOURCE, False, os.path.join(root, "timer-new"))
    try:
        start_old, start_new, _ = side_by_side([old, "--version"], [new, "--version"], runs)
        for name, obf, extra, shootout, target in VARIANTS:
            path = variant_file(directory, name, obf, extra, shootout)
            words = ["--report", "--method", "exact", "--jobs", "1", "--format", "csv"]
            t_old, t_new, same = side_by_side([old] + words + ["--budget", "100", path], [new] + words + [path], runs)
            ratio = t_old / t_new
            work_old, work_new = t_old - start_old, t_new - start_new
            print("exact against %s, %s, 15 pairings, whole process (medians of %d interleaved runs, load %.1f): "
                  "old %.4f s, new %.4f s, %.2f x (target %.1f x: %s); less start-up %.4f -> %.4f s, %.2f x; "
                  "CSV %s" % (BASE, name, runs, load, t_old, t_new, ratio, target,
                              "pass" if ratio >= target else "FAIL", work_old, work_new,
                              work_old / work_new if work_new > 0 else float("inf"),
                              "identical" if same else "DIFFERS"), flush=True)
            if old_timer is None or new_timer is None:
                say("%s: in process left out (the timer did not build against %s)"
                    % (name, "the old tree" if old_timer is None else "this tree"))
                continue
            rounds = max(5, min(25, int(0.5 / t_old)))  # about a second and a half a run
            p_old, p_new, agree = in_process(old_timer, new_timer, path, rounds)
            print("exact against %s, %s, in process (sides and 15 rows with shares, median of %d rounds in 3 "
                  "interleaved runs): old %.2f ms, new %.2f ms, %.2f x (target %.1f x: %s)%s"
                  % (BASE, name, 3 * rounds, 1e3 * p_old, 1e3 * p_new, p_old / p_new, target,
                     "pass" if p_old / p_new >= target else "FAIL", "" if agree else "; the figures DIFFER"),
                  flush=True)
    except RuntimeError as e:
        say("stopped: %s" % e)
    return 0


if __name__ == "__main__":
    sys.exit(main())
