#!/usr/bin/env python3
"""The examples of the README and the manual page against the program.

    examples.py check  BINARY EXAMPLES_DIR FILE...   run every marked example
                                                     and compare its output
    examples.py update BINARY EXAMPLES_DIR FILE...   the same, writing the
                                                     program's output into
                                                     the files instead
    examples.py selftest BINARY EXAMPLES_DIR         the check itself: it
                                                     fails on an edited
                                                     output and an unmarked
                                                     command

An example is a code block with a marker before it: in Markdown the line
`<!-- example ... -->`, in a manual page the comment `.\\" example ...`
before the block (`.nf` ... `.fi`, or the lines of `.RS` ... `.RE`). The
marker's words:

    N            the block's first N lines are commands, the rest their
                 output (without N every line is a command, no output shown)
    run: CMD     a command not shown, whose output the whole block is
    volatile=W   the number after the word W may differ from run to run (a
                 time); a comma-separated list of words
    skip: WHY    a block of commands that cannot run here (the full-screen
                 program); it is not run

Every block runs in a fresh directory holding the shipped examples, with
HOME there, `kelbrosanter` the program under test and the installed
examples' directories (/usr/share/..., /usr/local/share/...) standing for
the shipped ones; the commands run under `bash -e -o pipefail`, so each of
them must succeed. The shown output must equal a run of consecutive lines
of what the commands print on stdout: a line `...` stands for any number of
lines, `...` within a line for any text. A block in the files that shows a
command of the program's report without a marker fails the check, so that
no example goes untested.

Exit status: 0 all examples agree, 1 one does not (each is named with the
difference), 2 a usage error.
"""

import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile

INSTALLED = ("/usr/local/share/doc/kelbrosanter/examples", "/usr/share/doc/kelbrosanter/examples")
NUMBER = re.compile(r"-?\d+(?:\.\d+)?(?:e[-+]?\d+)?")
TIMEOUT = 600  # seconds for one block


class Example:
    def __init__(self, path, first, last, lines, marker, indent, roff):
        self.path = path
        self.first = first    # index of the block's first line in the file
        self.last = last      # one past its last line
        self.lines = lines    # the block as a reader sees it
        self.indent = indent  # what stands before each line in the file
        self.roff = roff
        self.commands = len(lines)
        self.hidden = None
        self.volatile = []
        self.skip = False
        self.parse(marker)

    def parse(self, marker):
        words = marker
        if "run:" in words:
            words, self.hidden = words.split("run:", 1)
            self.hidden = self.hidden.strip()
            self.commands = 0
        if "skip:" in words:
            self.skip = True
            words = words.split("skip:", 1)[0]
        for word in words.split():
            if word.isdigit():
                self.commands = int(word)
            elif word.startswith("volatile="):
                self.volatile = [w for w in word[len("volatile="):].split(",") if w]
            else:
                raise ValueError(f"{self.where()}: unknown marker word '{word}'")

    def where(self):
        return f"{os.path.basename(self.path)}:{self.first + 1}"

    def script(self):
        shown = self.lines[: self.commands]
        if self.hidden:
            shown = [self.hidden] + shown
        return "\n".join(strip_comment(c) for c in shown) + "\n"

    def gap(self):
        """The blank lines between the commands and their output."""
        k = self.commands
        while k < len(self.lines) and not self.lines[k].strip():
            k += 1
        return k - self.commands

    def output(self):
        return self.lines[self.commands + self.gap():]


def strip_comment(command):
    """A command line without its trailing `# ...` remark."""
    return re.sub(r"\s+#\s.*$", "", command)


# ---- Reading the files ---------------------------------------------------------

def roff_to_text(line):
    for escape, text in (("\\-", "-"), ("\\(aq", "'"), ("\\(dq", '"'), ("\\&", ""), ("\\fB", ""),
                         ("\\fI", ""), ("\\fR", ""), ("\\fP", ""), ("\\e", "\\")):
        line = line.replace(escape, text)
    return line


def text_to_roff(line):
    line = line.replace("\\", "\\e").replace("-", "\\-")
    if line.startswith((".", "'")):
        line = "\\&" + line
    return line


def markdown_examples(path, text):
    lines = text.split("\n")
    found, unmarked = [], []
    marked_blocks = set()
    k = 0
    while k < len(lines):
        m = re.match(r"^(\s*)<!--\s*example\b(.*?)-->\s*$", lines[k])
        if not m:
            k += 1
            continue
        depth = len(m.group(1)) + 4
        start = k + 1
        while start < len(lines) and not lines[start].strip():
            start += 1
        end = start
        while end < len(lines):
            line = lines[end]
            if line.strip() and len(line) - len(line.lstrip(" ")) < depth:
                break
            if not line.strip():
                nxt = end + 1
                while nxt < len(lines) and not lines[nxt].strip():
                    nxt += 1
                if nxt >= len(lines) or len(lines[nxt]) - len(lines[nxt].lstrip(" ")) < depth:
                    break
            end += 1
        block = [line[depth:] for line in lines[start:end]]
        if not block:
            raise ValueError(f"{os.path.basename(path)}:{k + 1}: a marker without a code block after it")
        found.append(Example(path, start, end, block, m.group(2), " " * depth, False))
        marked_blocks.add(start)
        k = end
    # Code blocks that show a report command without a marker.
    for start, block in markdown_code_blocks(lines):
        if start not in marked_blocks and any(is_report_command(line) for line in block):
            unmarked.append(f"{os.path.basename(path)}:{start + 1}")
    return found, unmarked


def markdown_code_blocks(lines):
    """(first line, lines) of every indented code block, after a blank line."""
    k = 0
    while k < len(lines):
        line = lines[k]
        if line.startswith("    ") and line.strip() and (k == 0 or not lines[k - 1].strip()):
            start = k
            while k < len(lines) and (lines[k].startswith("    ") or not lines[k].strip()):
                k += 1
            yield start, [l.strip() for l in lines[start:k]]
        else:
            k += 1


def is_report_command(line):
    line = line.strip()
    return (line.startswith("kelbrosanter ") and "--report" in line and "[" not in line) or \
        line.startswith("kelbrosanter --help") and "|" not in line


def roff_examples(path, text):
    lines = text.split("\n")
    found, unmarked = [], []
    marked_blocks = set()
    for k, line in enumerate(lines):
        m = re.match(r'^\.\\"\s*example\b(.*)$', line)
        if not m:
            continue
        start = k + 1
        if start < len(lines) and re.match(r"^\.RS( \d+)?$", lines[start]):
            start += 1
        if start < len(lines) and lines[start] == ".nf":
            start += 1
            end = start
            while end < len(lines) and lines[end] != ".fi":
                end += 1
        else:
            end = start
            while end < len(lines) and lines[end] != ".RE":
                end += 1
        block = [roff_to_text(l) for l in lines[start:end]]
        found.append(Example(path, start, end, block, roff_to_text(m.group(1)), "", True))
        marked_blocks.add(start)
    # Every report command shown stands in a marked block.
    for k, line in enumerate(lines):
        if is_report_command(roff_to_text(line)) and not any(ex.first <= k < ex.last for ex in found):
            unmarked.append(f"{os.path.basename(path)}:{k + 1}")
    return found, unmarked


def read_examples(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if path.endswith(".md"):
        return markdown_examples(path, text)
    return roff_examples(path, text)


# ---- Running ---------------------------------------------------------------------

def run_example(example, binary, examples_dir):
    with tempfile.TemporaryDirectory(prefix="kb-example-") as home:
        bindir = os.path.join(home, ".bin")
        os.mkdir(bindir)
        os.symlink(binary, os.path.join(bindir, "kelbrosanter"))
        for name in os.listdir(examples_dir):
            shutil.copy(os.path.join(examples_dir, name), home)
        script = example.script()
        for installed in INSTALLED:
            script = script.replace(installed, examples_dir)
        env = dict(os.environ, HOME=home, PATH=bindir + os.pathsep + os.environ.get("PATH", ""), LC_ALL="C")
        done = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", script], cwd=home, env=env,
                              capture_output=True, text=True, timeout=TIMEOUT)
        return done.returncode, done.stdout.split("\n")[:-1] if done.stdout else [], done.stderr


def line_pattern(shown, volatile, loose):
    """A regular expression for one shown line. loose: every number of it
    stands for any number (to find where a changed output belongs)."""
    parts = []
    for k, piece in enumerate(shown.split("...")):
        if k:
            parts.append(".*?")
        pos = 0
        for m in NUMBER.finditer(piece):
            parts.append(re.escape(piece[pos:m.start()]))
            before = piece[:m.start()].rstrip(' :=,"')
            is_volatile = any(before.endswith(w) for w in volatile)
            parts.append(f"({NUMBER.pattern})" if loose or is_volatile else f"({re.escape(m.group())})")
            pos = m.end()
        parts.append(re.escape(piece[pos:]))
    return re.compile("^" + "".join(parts) + "$")


def match_at(shown, real, at, volatile, loose):
    """The real lines that the shown lines stand for, as (shown index,
    match) pairs, when they match from line `at` on; None otherwise."""
    got = []
    r = at
    for k, line in enumerate(shown):
        if line.strip() == "...":
            # The shortest run of lines that lets the rest match.
            for skip in range(r, len(real) + 1):
                rest = match_at(shown[k + 1:], real, skip, volatile, loose)
                if rest is not None:
                    return got + [(k + 1 + i, m) for i, m in rest]
            return None
        if r >= len(real):
            return None
        m = line_pattern(line, volatile, loose).match(real[r])
        if not m:
            return None
        got.append((k, m))
        r += 1
    return got


def find_match(shown, real, volatile, loose):
    for at in range(0, max(1, len(real) - len(shown) + 1 + shown.count("...") * len(real))):
        got = match_at(shown, real, at, volatile, loose)
        if got is not None:
            return got
    return None


def regenerated(shown, real, volatile):
    """The shown lines with the real output's figures, or None when the
    output's shape has changed (then the block needs a hand)."""
    got = find_match(shown, real, volatile, True)
    if got is None:
        if not any("..." in line for line in shown) and real:
            return real  # a whole output: take it over as it is
        return None
    new = list(shown)
    for k, m in got:
        line = shown[k]
        numbers = iter(m.groups())
        rebuilt = []
        for piece in line.split("..."):
            text, pos = [], 0
            for n in NUMBER.finditer(piece):
                text.append(piece[pos:n.start()])
                text.append(next(numbers))
                pos = n.end()
            text.append(piece[pos:])
            rebuilt.append("".join(text))
        new[k] = "...".join(rebuilt)
    return new


def write_back(path, examples_with_lines):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for example, new_output in sorted(examples_with_lines, key=lambda e: -e[0].first):
        first_out = example.first + example.commands + example.gap()
        if example.roff:
            rendered = [text_to_roff(l) for l in new_output]
        else:
            rendered = [example.indent + l if l else "" for l in new_output]
        lines[first_out:example.last] = rendered
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


SELFTEST_PAGE = """Text.

<!-- example 1 -->

    kelbrosanter --report --games 3000 KELBROSA.INF
    pairing games win draw loss goals1 goals2
    a-x 3000 0.00 0.00 0.00 0.0000 0.0000
    a-y 3000 0.00 0.00 0.00 0.0000 0.0000
    ...
    e-z 3000 0.00 0.00 0.00 0.0000 0.0000

- An item:

  <!-- example 1 -->

      kelbrosanter --report --games 3000 --format csv KELBROSA.INF | cut -d, -f1-7 | tail -1
      e-z,3000,0.0000,...,0.0000,0.0000

<!-- example 1 volatile=jobs -->

    kelbrosanter --report --games 3000 --format json KELBROSA.INF | grep '"jobs"'
      "jobs": 1,
"""


def selftest(binary, examples_dir):
    """Runs the check on a page of its own: it must pass once the outputs
    are taken over, and fail on each kind of fault."""
    with tempfile.TemporaryDirectory(prefix="kb-example-selftest-") as d:
        page = os.path.join(d, "page.md")
        with open(page, "w") as f:
            f.write(SELFTEST_PAGE)
        quiet = open(os.devnull, "w")

        def check():
            old, sys.stdout = sys.stdout, quiet
            try:
                return main(["", "check", binary, examples_dir, page])
            finally:
                sys.stdout = old

        old, sys.stdout = sys.stdout, quiet
        try:
            main(["", "update", binary, examples_dir, page])
        finally:
            sys.stdout = old
        with open(page) as f:
            good = f.read()
        problems = []
        if check() != 0 or "0.00 0.00 0.00" in good:
            problems.append("the taken-over outputs do not pass:\n" + good)
        lines = good.split("\n")
        row = next(k for k, l in enumerate(lines) if l.startswith("    a-x 3000 "))
        csv = next(k for k, l in enumerate(lines) if l.startswith("      e-z,3000,"))
        edits = {
            "a figure edited": (row, lambda l: re.sub(r"(\d)(\s)", lambda m: str((int(m.group(1)) + 1) % 10) + m.group(2), l, 1)),
            "a line dropped": (row, lambda l: None),
            "a figure after '...' edited": (csv, lambda l: l[:-1] + str((int(l[-1]) + 1) % 10)),
            "a command's marker taken away": (row - 4, lambda l: "<!-- no marker -->"),
        }
        for what, (k, edit) in edits.items():
            changed = list(lines)
            new = edit(changed[k])
            if new is None:
                del changed[k]
            else:
                changed[k] = new
            with open(page, "w") as f:
                f.write("\n".join(changed))
            if check() != 1:
                problems.append(f"{what}: the check passes")
        # The volatile figure may change.
        changed = list(lines)
        jobs = next(k for k, l in enumerate(lines) if '"jobs"' in l and "grep" not in l)
        changed[jobs] = '      "jobs": 9999,'
        with open(page, "w") as f:
            f.write("\n".join(changed))
        if check() != 0:
            problems.append("a volatile figure changed: the check fails")
    for p in problems:
        print("FAIL: " + p)
    if not problems:
        print("PASS: the check catches edited outputs and unmarked commands")
    return 1 if problems else 0


def main(argv):
    if len(argv) == 4 and argv[1] == "selftest":
        return selftest(os.path.abspath(argv[2]), os.path.abspath(argv[3]))
    if len(argv) < 5 or argv[1] not in ("check", "update"):
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    mode, binary, examples_dir, files = argv[1], os.path.abspath(argv[2]), os.path.abspath(argv[3]), argv[4:]
    failures, ran, updates = [], 0, {}
    for path in files:
        try:
            examples, unmarked = read_examples(path)
        except ValueError as e:
            failures.append(str(e))
            continue
        for where in unmarked:
            failures.append(f"{where}: a report command in a code block without an example marker")
        for example in examples:
            if example.skip:
                continue
            ran += 1
            status, real, err = run_example(example, binary, examples_dir)
            if status != 0:
                failures.append(f"{example.where()}: the commands failed (exit status {status}):\n"
                                f"{example.script()}{err}")
                continue
            shown = example.output()
            if not shown:
                continue
            if find_match(shown, real, example.volatile, False) is not None:
                continue
            if mode == "update":
                new = regenerated(shown, real, example.volatile)
                if new is not None:
                    updates.setdefault(path, []).append((example, new))
                    print(f"{example.where()}: output taken over from the program")
                    continue
            diff = "\n".join(difflib.unified_diff(shown, real, "shown", "printed", lineterm="", n=1))
            failures.append(f"{example.where()}: the shown output is not what the program prints:\n{diff}")
    for path, changes in updates.items():
        write_back(path, changes)
    for f in failures:
        print("FAIL: " + f)
    if failures:
        return 1
    print(f"PASS: {ran} examples agree with the program")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
