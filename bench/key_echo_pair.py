#!/usr/bin/env python3
"""Key echo of several programs at the same time, key by key in turn.

Each PROGRAM runs in a tmux server of its own (80 x 25, its parameter file
as KELBROSA.INF in a directory of its own); once all show their menu (and,
with wait "sim", their first simulated figures), the keys go to them in
turn: q (the quit question) and N (the menu again) to the first, then to
the second, ..., the order rotated every round, so that every program meets
the same state of the machine. A key's time is from handing it to tmux
(a control-mode client, one per server) until the program's answer shows
in the pane's output, as tests/e2e/test_key_latency.sh measures it.

    bench/key_echo_pair.py [--sets N] [--rounds R] PROGRAM...

PROGRAM is NAME,BINARY,FILE[,WAIT[,ARGUMENTS...]] with WAIT "menu"
(default) or "sim"; e.g.

    new,build/kelbrosanter,ex.inf,menu,--method,auto

A set is R rounds (default 15: 30 keys a program); printed per program: the
median of the sets' medians and of their worst keys, and over all keys the
median, the 90th percentile and the worst.
"""
import argparse
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


class Program:
    def __init__(self, given, root, index):
        parts = given.split(",")
        if len(parts) < 3:
            sys.exit("PROGRAM is NAME,BINARY,FILE[,WAIT[,ARGUMENTS...]]: " + given)
        self.name, binary, source = parts[0], os.path.abspath(parts[1]), parts[2]
        self.wait = parts[3] if len(parts) > 3 and parts[3] else "menu"
        self.args = parts[4:]
        self.dir = os.path.join(root, "p%d" % index)
        os.mkdir(self.dir)
        shutil.copy(source, os.path.join(self.dir, "KELBROSA.INF"))
        self.sock = "kb-echo-%d-%d" % (os.getpid(), index)
        with open(os.path.join(self.dir, "tmux.conf"), "w") as f:
            f.write("set -g status off\n")
        command = " ".join(["exec", shell_quote(binary)] + [shell_quote(a) for a in self.args])
        self.tmux("-f", os.path.join(self.dir, "tmux.conf"), "new-session", "-d", "-s", "kb",
                  "-x", "80", "-y", "25", "-c", self.dir, command)
        self.samples = []
        self.client = None
        self.buf = b""

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.sock] + list(args), capture_output=True, text=True).stdout

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "kb")

    def ready(self):
        rows = self.screen().split("\n")
        if not any("Auswahl:" in r for r in rows):
            return False
        return self.wait != "sim" or (len(rows) > 7 and any(c.isdigit() for c in rows[7][18:]))

    def attach(self):
        self.client = subprocess.Popen(["tmux", "-L", self.sock, "-C", "attach", "-t", "kb"],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL, bufsize=0)

    def lines(self, deadline):
        while True:
            while b"\n" in self.buf:
                line, self.buf = self.buf.split(b"\n", 1)
                yield line
            left = deadline - time.monotonic()
            if left <= 0:
                return
            r, _, _ = select.select([self.client.stdout], [], [], left)
            if not r:
                return
            chunk = os.read(self.client.stdout.fileno(), 65536)
            if not chunk:
                return
            self.buf += chunk

    def key_to_echo(self, key, token):
        for _ in self.lines(time.monotonic() + 0.05):
            pass
        t0 = time.perf_counter()
        self.client.stdin.write(b"send-keys -t kb " + key + b"\n")
        for line in self.lines(time.monotonic() + 5):
            if line.startswith(b"%output") and token in line:
                return (time.perf_counter() - t0) * 1000
        sys.exit("%s: no echo of %s" % (self.name, key.decode()))

    def stop(self):
        if self.client:
            try:
                self.client.stdin.write(b"detach-client\n")
                self.client.stdin.close()
                self.client.wait(timeout=2)
            except Exception:
                self.client.kill()
        self.tmux("kill-server")


def shell_quote(s):
    return "'" + s.replace("'", "'\\''") + "'"


def summary(p, rounds):
    n = 2 * rounds
    sets = [p.samples[k:k + n] for k in range(0, len(p.samples), n)]
    keys = sorted(p.samples)
    print("%-12s %d sets: median of medians %.3f ms, median of worst %.3f ms; %d keys: "
          "median %.3f, 90%% %.3f, worst %.3f ms"
          % (p.name, len(sets), statistics.median(statistics.median(s) for s in sets),
             statistics.median(max(s) for s in sets), len(keys), statistics.median(keys),
             keys[int(len(keys) * 0.9)], keys[-1]))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--sets", type=int, default=8)
    ap.add_argument("--rounds", type=int, default=15)
    ap.add_argument("programs", nargs="+")
    a = ap.parse_args()
    root = tempfile.mkdtemp(prefix="kb-key-echo-")
    programs = []
    try:
        for k, given in enumerate(a.programs):
            programs.append(Program(given, root, k))
        deadline = time.monotonic() + 30
        while not all(p.ready() for p in programs):
            if time.monotonic() > deadline:
                sys.exit("the programs did not show their menus")
            time.sleep(0.05)
        for p in programs:
            p.attach()
        for r in range(a.sets * a.rounds):
            for k in range(len(programs)):
                p = programs[(r + k) % len(programs)]
                for key, token in ((b"q", b"Beenden"), (b"N", b"Auswahl")):
                    p.samples.append(p.key_to_echo(key, token))
                time.sleep(0.02)
        for p in programs:
            summary(p, a.rounds)
    finally:
        for p in programs:
            p.stop()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
