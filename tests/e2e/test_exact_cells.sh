#!/usr/bin/env bash
# The main screen with --method auto computes its cells exactly on worker
# threads and simulates them until their figures arrive:
#  - the shipped example under each rule (OBF and UN3, extra time and
#    shoot-out off and on): all 15 cells "exakt" within a second of the
#    start, and again within a second of an edit of a lineup, with other
#    figures for the edited lineup's cells;
#  - a pairing far over its budget is simulated, its count growing, while
#    the others are exact;
#  - a terminating signal or Ctrl-Z while the workers compute;
#  - without --method every cell is simulated.
# E2E_EXACT_WITHIN sets the bound in seconds (default 1).
EXAMPLE="$(cd "$(dirname "$0")/../.." && pwd)/examples/KELBROSA.INF"
source "$(dirname "$0")/lib.sh" "$1"

MENU="  Auswahl:  a..e, x..z, p=Parameter, v=Anzeige, j=Tauschen, k=Kopieren,"
WITHIN=${E2E_EXACT_WITHIN:-1}
need_tool python3 python3 "to time the cells"

# Grid cell (i, j): its three lines from column 21 j, and its count field.
cell() {
    local r=$((3 * $1 + 3)) c=$((21 * $2)) k
    for k in 0 1 2; do screen_row $((r + k)) | cut -c"$c-$((c + 18))"; done
}
cell_count() {
    local row=$((3 * $1 + 5)) col=$((21 * $2 + 4))
    screen_row "$row" | cut -c"$col-$((col + 9))" | tr -d ' '
}
count_above() { local n; n=$(cell_count "$1" "$2"); [[ "$n" =~ ^[0-9]+$ ]] && [ "$n" -gt "$3" ]; }
exact_marks() { screen_text | sed -n '6,20p' | grep -o ' exakt' | wc -l; }
now() { python3 -c 'import time; print(time.monotonic())'; }
# seconds_since T: the time since T (from now), with three decimals.
seconds_since() { python3 -c "import time; print('%.3f' % (time.monotonic() - $1))"; }
within() { python3 -c "import sys; sys.exit(0 if $1 <= $WITHIN else 1)"; }

# wait_exact N: polls the screen until N cells show "exakt" (bounded).
wait_exact() { wait_until "[ \$(exact_marks) -ge $1 ]" "$1 exact cells"; }

variant() {  # variant OBF(J/N) EXTRA(J/N): the example with these rules
    sed -e "s/^Oberfoulstrafen = .*/Oberfoulstrafen = $1\r/" \
        -e "s/^Verlaengerung   = .*/Verlaengerung   = $2\r/" \
        -e "s/^Elfm-Schiessen  = .*/Elfm-Schiessen  = $2\r/" "$EXAMPLE" >KELBROSA.INF
}

for rules in "J N" "J J" "N N" "N J"; do
    variant $rules
    t0=$(now)
    start_program --method auto
    wait_exact 15
    took=$(seconds_since "$t0")
    echo "rules $rules: 15 cells exact $took s after the start"
    within "$took" || fail "rules $rules: 15 exact cells only after $took s"
    before=$(cell 2 1; cell 2 2; cell 2 3)
    panel_b=$(screen_row 9 | cut -c1-18)

    # b's hardness taken away: its three cells are computed anew.
    send_keys b
    wait_for_text "H:["
    send_keys h
    for n in 0 0 0 0 0; do
        send_text "$n"
        send_keys Enter
    done
    wait_for_text "H:[0-0-0-0-0=0]"
    t0=$(now)
    send_keys Enter
    wait_until '[ "$(screen_row 9 | cut -c1-18)" != "$panel_b" ]' "b's panel to change"
    wait_until '[ "$(cell 2 1; cell 2 2; cell 2 3)" != "$before" ] && [ $(exact_marks) -ge 15 ]' \
        "b's cells exact with other figures"
    took=$(seconds_since "$t0")
    echo "rules $rules: 15 cells exact again $took s after the edit of b"
    within "$took" || fail "rules $rules: exact again only after $took s"
    wait_for_row 23 "$MENU"
    quit_program
    [ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
    tmx kill-server
    sleep 0.2
done

# Two hostile lineups (many players who may be sent off, heavy hardness)
# under UN3 with red cards on every booking: b against y is far over the
# budget and simulated, its count growing; the other cells are exact.
{
    keyword_line "Version" "Kelbrosanter * 4"
    keyword_line "Oberfoulstrafen" "N"
    keyword_line "UN3-RK-Wk" "1"
    keyword_line "Team a" "14-110110910-112131108-11415-100000000000000000000"
    keyword_line "Team b" "1420-10101-1999999999999-101019999990000000099"
    keyword_line "Team x" "1306080808-1090909-1121110-100000001000000000002"
    keyword_line "Team y" "1420-10101-1999999999999-101019999990000000099"
} >KELBROSA.INF
start_program --method auto
wait_for_row 23 "$MENU"
wait_exact 3
wait_until "count_above 2 2 0" "games for pairing (2, 2)"
first=$(cell_count 2 2)
wait_until "count_above 2 2 $first" "the game count of (2, 2) to grow"
for p in "1 1" "1 2" "2 1"; do [ "$(cell_count $p)" = exakt ] || fail "cell ($p) not exact"; done
quit_program
check_terminal_left
tmx kill-server
sleep 0.2

# A terminating signal while the workers compute ends the program as
# ever: the terminal put back, the signal's exit status. Ctrl-Z while they
# compute stops them with the program; after fg the cells arrive.
TITLE=" Kelbrosanter - Version 4.0 (1996/10/15)  -  von den Kelbrosanter-Autoren"
variant N J
start_program --method auto
wait_until '[ -n "$(program_pid)" ]' "the program to run"
kill -TERM "$(program_pid)"
wait_for_exit
[ "$(exit_status)" = 143 ] || fail "SIGTERM: exit status $(exit_status)"
check_terminal_left
tmx kill-server
sleep 0.2
start_shell
wait_for_text '$'
type_line "$(printf '%q' "$E2E_BIN") --method auto"
wait_for_row 1 "$TITLE"
send_keys C-z
wait_for_text "Stopped"
type_line "fg"
wait_for_row 1 "$TITLE"
wait_exact 15
send_keys q
wait_for_text "Beenden (J/N)"
send_keys J
wait_for_text '$'
tmx kill-server
sleep 0.2

# Without --method the same file is simulated everywhere.
start_program
wait_for_row 23 "$MENU"
wait_until "count_above 1 1 0" "games for pairing (1, 1)"
screen_has exakt && fail "an exact cell without --method"
quit_program
echo "PASS"
