# Helpers for the end-to-end tests: the real binary in a private tmux server
# with an 80 x 25 window. Source it from a test script with the binary's
# path as the script's first argument:
#
#     source "$(dirname "$0")/lib.sh" "$1"
#
# Every test runs in a fresh temporary directory (the program's current
# directory); the tmux server and the directory go away when the script
# ends, whatever happens. Waits poll the screen and are bounded in time.

set -euo pipefail

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 path/to/kelbrosanter" >&2
    exit 2
fi
E2E_BIN=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kb-e2e.XXXXXX")
E2E_SOCK="kb-e2e-$$-${RANDOM}"
E2E_TIMEOUT=${E2E_TIMEOUT:-15}  # seconds for any one wait
export TERM=${TERM:-xterm}
[ "$TERM" = dumb ] && export TERM=xterm
unset TMUX

e2e_cleanup() {
    tmux -L "$E2E_SOCK" kill-server >/dev/null 2>&1 || true
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$E2E_SOCK"
    rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT
trap 'exit 1' INT TERM HUP
cd "$E2E_DIR"

tmx() { tmux -L "$E2E_SOCK" "$@"; }

# need_tool TOOL PACKAGE WHY: ends the test as skipped (exit status 77,
# which CTest counts as a skip) when TOOL is missing, naming it.
need_tool() {
    command -v "$1" >/dev/null && return
    echo "SKIP: $1 is missing, needed $3 (Debian: apt-get install $2)"
    exit 77
}

# ---- Starting ----------------------------------------------------------------

# keyword_line KEYWORD VALUE: one line of a parameter file as the program
# writes it (keyword in columns 1-15, "=" in column 17, CR LF).
keyword_line() { printf '%-15s = %s\r\n' "$1" "$2"; }

# start_program [ARGS...]: runs the binary in an 80 x 25 window. The
# window's shell records the terminal modes before and after, the exit
# status in ./status, then waits for ./go, writes "X" at the cursor (to
# show the colours the program left) and idles.
# Environment knobs: E2E_COLS, E2E_ROWS (window size), E2E_COLORTERM
# (COLORTERM for the program; empty by default), E2E_NO_COLOR (NO_COLOR for
# the program; empty by default), E2E_TERM (TERM for the program; tmux's
# own by default), E2E_REDIRECT (shell redirections for the program, e.g.
# '>out.txt'), E2E_LIMITS (ulimit options for the program alone, e.g.
# '-f 0'), E2E_RECORD (when not empty: every byte the program writes to the
# terminal, from its first on, is recorded in ./raw.out).
# new_session ARGS...: a tmux session with tmux.conf. Tried a few times: a
# server killed just before may still hold the socket while it exits, and
# then the new client fails with "server exited unexpectedly".
new_session() {
    local try
    for try in 1 2 3 4 5; do
        tmx -f tmux.conf new-session "$@" 2>>tmux-errors.txt && return
        sleep 0.2
    done
    echo "FAIL: tmux could not start a session: $(tail -1 tmux-errors.txt)"
    exit 1
}

start_program() {
    need_tool tmux tmux "to run the program in a terminal"
    local cols=${E2E_COLS:-80} rows=${E2E_ROWS:-25} args="" a run
    for a in "$@"; do args+=" $(printf '%q' "$a")"; done
    run="COLORTERM=$(printf '%q' "${E2E_COLORTERM:-}") NO_COLOR=$(printf '%q' "${E2E_NO_COLOR:-}")"
    [ -n "${E2E_TERM:-}" ] && run+=" TERM=$(printf '%q' "$E2E_TERM")"
    run+=" $(printf '%q' "$E2E_BIN")$args"
    [ -n "${E2E_LIMITS:-}" ] && run="(ulimit ${E2E_LIMITS} && exec env $run)"
    rm -f status stty.before stty.after go printed recording raw.out
    # The trap keeps this shell alive through a Ctrl-C meant for the program.
    cat >run.sh <<EOF
trap : INT
while [ -n "${E2E_RECORD:-}" ] && [ ! -f recording ]; do sleep 0.05; done
stty -g >stty.before
$run ${E2E_REDIRECT:-} 2>stderr.txt
echo \$? >status
stty -g >stty.after
while [ ! -f go ]; do sleep 0.05; done
printf X
: >printed
exec sleep 600
EOF
    printf 'set -g status off\nset -g remain-on-exit off\n' >tmux.conf
    new_session -d -s kb -x "$cols" -y "$rows" "sh ./run.sh"
    if [ -n "${E2E_RECORD:-}" ]; then
        tmx pipe-pane -O -t kb 'cat >>raw.out'
        : >recording
    fi
}

# start_shell: an interactive bash with job control in the window (for
# Ctrl-Z and fg); type commands with type_line.
start_shell() {
    need_tool tmux tmux "to run the program in a terminal"
    printf 'set -g status off\n' >tmux.conf
    printf 'PS1="$ "\n' >bashrc
    new_session -d -s kb -x "${E2E_COLS:-80}" -y "${E2E_ROWS:-25}" \
        "bash --noprofile --rcfile ./bashrc -i"
}

type_line() { tmx send-keys -t kb -l "$1"; tmx send-keys -t kb Enter; }

# ---- Looking at the screen ---------------------------------------------------

screen_text() { tmx capture-pane -p -t kb; }
screen_colours() { tmx capture-pane -p -e -t kb; }
screen_row() { screen_text | sed -n "${1}p"; }
# final_row N: row N of the program's last screen once it has ended (its
# closing line feed after row 25 pushed one line out of the 25-row window).
final_row() {
    local rows
    rows=$(pane_format '#{pane_height}')
    if [ "$rows" -gt 25 ]; then screen_row "$1"; else tmx capture-pane -p -S -1 -t kb | sed -n "${1}p"; fi
}
pane_format() { tmx display -p -t kb "$1"; }
cursor_pos() { pane_format '#{cursor_x},#{cursor_y}'; }  # 0-based
# The program's process: the child of the window's shell (read from /proc,
# which needs no extra tools).
program_pid() {
    local parent f stat
    parent=$(pane_format '#{pane_pid}')
    for f in /proc/[0-9]*/stat; do
        stat=$(cat "$f" 2>/dev/null) || continue
        stat=${stat##*) }  # fields after the command name
        set -- $stat
        [ "$2" = "$parent" ] && { f=${f#/proc/}; echo "${f%/stat}"; return; }
    done
}

fail() {
    echo "FAIL: $*" >&2
    if tmx has-session -t kb 2>/dev/null; then
        echo "--- screen ---" >&2
        screen_text >&2 || true
    fi
    [ -s "$E2E_DIR/stderr.txt" ] && { echo "--- stderr ---" >&2; cat "$E2E_DIR/stderr.txt" >&2; }
    exit 1
}

# wait_until 'shell condition' [what]: polls the condition until it holds.
wait_until() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until eval "$1"; do
        [ $SECONDS -ge $deadline ] && fail "timed out waiting for ${2:-$1}"
        sleep 0.05
    done
}

screen_has() { screen_text | grep -qF -- "$1"; }
wait_for_text() { wait_until "screen_has $(printf '%q' "$1")" "\"$1\" on the screen"; }

# wait_for_row N TEXT: row N starts with TEXT.
row_starts() { [[ "$(screen_row "$1")" == "$2"* ]]; }
wait_for_row() { wait_until "row_starts $1 $(printf '%q' "$2")" "row $1 to start with \"$2\""; }

# last_char_colours N: the SGR foreground and background ("fg|bg", e.g.
# "37|44", "38;5;19|48;5;248" or "38;2;0;0;170|default") of the last character of row N.
# (tmux sends colour changes only, carried over from row to row.)
last_char_colours() {
    screen_colours | awk -v row="$1" '
        function apply(p,   n, a, i) {
            n = split(p, a, ";")
            if (n == 0) { fg = "default"; bg = "default"; return }
            for (i = 1; i <= n; i++) {
                if (a[i] == "" || a[i] == "0") { fg = "default"; bg = "default" }
                else if ((a[i] == "38" || a[i] == "48") && a[i + 1] == "2") {
                    v = a[i] ";2;" a[i + 2] ";" a[i + 3] ";" a[i + 4]
                    if (a[i] == "38") fg = v; else bg = v
                    i += 4
                } else if ((a[i] == "38" || a[i] == "48") && a[i + 1] == "5") {
                    v = a[i] ";5;" a[i + 2]
                    if (a[i] == "38") fg = v; else bg = v
                    i += 2
                } else if (a[i] == "39") fg = "default"
                else if (a[i] == "49") bg = "default"
                else if (a[i] ~ /^(3[0-7]|9[0-7])$/) fg = a[i]
                else if (a[i] ~ /^(4[0-7]|10[0-7])$/) bg = a[i]
            }
        }
        BEGIN { esc = sprintf("%c", 27); fg = "default"; bg = "default" }
        NR <= row {
            s = $0; lastfg = ""; lastbg = ""
            while (length(s) > 0) {
                if (substr(s, 1, 2) == esc "[") {
                    e = index(s, "m")
                    apply(substr(s, 3, e - 3))
                    s = substr(s, e + 1)
                } else {
                    lastfg = fg; lastbg = bg
                    s = substr(s, 2)
                }
            }
        }
        END { print lastfg "|" lastbg }'
}

# ---- Keys --------------------------------------------------------------------

send_keys() { tmx send-keys -t kb "$@"; }
send_text() { tmx send-keys -t kb -l "$1"; }

# ---- Ending ------------------------------------------------------------------

program_exited() { [ -s status ]; }
wait_for_exit() { wait_until program_exited "the program to end"; }
exit_status() { cat status; }

# quit_program: q, and J when the program asks " Beenden (J/N) ? " (or
# answers the question if it is already asked).
quit_program() {
    if screen_has "Beenden (J/N)"; then
        send_keys J
        wait_for_exit
        return
    fi
    send_keys q
    wait_until 'program_exited || screen_has "Beenden (J/N)"' "the program to end or ask"
    if ! program_exited; then
        send_keys J
        wait_for_exit
    fi
}

# check_terminal_left: after the program ended, the cursor is on column 1
# of the line below the last screen and shown, auto-wrap is on, no
# alternate screen, the terminal modes are those found at the start, and
# further output is in the terminal's own colours.
check_terminal_left() {
    [ "$(cursor_pos)" = "0,24" ] || fail "cursor at $(cursor_pos), not column 1 of the line below the screen"
    [ "$(pane_format '#{cursor_flag}')" = 1 ] || fail "cursor left hidden"
    [ "$(pane_format '#{wrap_flag}')" = 1 ] || fail "auto-wrap left off"
    [ "$(pane_format '#{alternate_on}')" = 0 ] || fail "alternate screen in use"
    cmp -s stty.before stty.after || fail "terminal modes not restored: $(cat stty.before) vs $(cat stty.after)"
    : >go
    wait_until '[ -f printed ]' "the shell to write after the program"
    local got
    got=$(last_char_colours 25)
    [ "$got" = "default|default" ] || fail "output after the end in colours $got, not the terminal's own"
    [[ "$(screen_row 25)" == X* ]] || fail "the shell's output did not start on column 1 of a fresh line"
}
