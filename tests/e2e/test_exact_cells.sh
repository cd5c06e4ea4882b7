#!/usr/bin/env bash
# The main screen with --method auto: under the UN3 rule with extra time the
# pairings of lineups without hardness (a, d), and those of b and c against
# y, complete within a step's budget and show their exact figures and
# "exakt" at once; b and c against x cost seconds and are simulated, their
# game counts growing while the exact cells stay as they are. Taking b's hardness away in the editor recomputes
# b's cells: exact at once, and simulated no more. Without the option the
# same file is simulated everywhere.
source "$(dirname "$0")/lib.sh" "$1"

MENU="  Auswahl:  a..e, x..z, p=Parameter, v=Anzeige, j=Tauschen, k=Kopieren,"

keyword_line() { printf '%-15s = %s\r\n' "$1" "$2"; }
{
    keyword_line "Version" "Kelbrosanter * 4"
    keyword_line "Verlaengerung" "J"
    keyword_line "Oberfoulstrafen" "N"
    # Large batches and rare redraws: the first redraw of the simulated
    # cells comes after 10,000,000 games, a second or more after the start.
    keyword_line "UpdateFrequenz" "1000"
    keyword_line "SpOhneUnterbr" "10000"
    keyword_line "Team a" "14-110110910-112131108-11415-100000000000000000000"
    keyword_line "Team b" "12-110110910-112131108-11415-102000304010000010002"
    keyword_line "Team c" "1208111009-113121110-11213-100101202000000000"
    keyword_line "Team d" "12-109090909-1080808-11211-100000000000000000000"
    keyword_line "Team x" "1306080808-1090909-1121110-100000001000000000002"
    keyword_line "Team y" "12-109090909-1080808-11211-100000001000000000000"
} >KELBROSA.INF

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
is_exact() {
    local lines
    lines=$(cell "$1" "$2")
    [ "$(cell_count "$1" "$2")" = exakt ] && [[ "${lines%%$'\n'*}" =~ [0-9]\.[0-9] ]]
}
all_exact() { local p; for p in "$@"; do is_exact "${p%,*}" "${p#*,}" || return 1; done; }

start_program --method auto
wait_for_row 23 "$MENU"
wait_for_row 9 "b) (138)  [10]"
# The cheap cells are exact at once, before the first redraw of the
# simulated cells, which still show no games.
wait_until "all_exact 1,1 1,2 4,1 4,2 2,2 3,2" "the exact cells of a, d and of b and c against y"
for i in 2 3; do
    [ "$(cell_count $i 1)" = 0 ] || fail "cell ($i, 1) not at 0 games when the exact cells came"
done
exact_a=$(cell 1 1)
exact_d=$(cell 4 2)

# The others are simulated and keep counting; the exact cells stay.
for i in 2 3; do wait_until "count_above $i 1 0" "games for pairing ($i, 1)"; done
first=$(cell_count 3 1)
wait_until "count_above 3 1 $first" "the game count of (3, 1) to grow"
[ "$(cell 1 1)" = "$exact_a" ] || fail "exact cell (1, 1) changed: $(cell 1 1)"
[ "$(cell 4 2)" = "$exact_d" ] || fail "exact cell (4, 2) changed: $(cell 4 2)"
total=$(screen_row 21 | cut -c21-39)
[[ "$total" =~ ^\ *[0-9]+\.[0-9]\ +[0-9]+\.[0-9]\ +[0-9]+\.[0-9]\ *$ ]] || fail "no column total: '$total'"

# b's hardness taken away: b's cells are computed anew, exact at once.
send_keys b
wait_for_text "H:[2-0-3-4-1=10]"
send_keys h
for n in 0 0 0 0 0; do
    send_text "$n"
    send_keys Enter
done
wait_for_text "H:[0-0-0-0-0=0]"
send_keys Enter
wait_for_row 23 "$MENU"
wait_for_row 9 "b) (128)  [ 0]"
wait_until "all_exact 2,1 2,2" "b's cells to be exact"
exact_b=$(cell 2 1)
# c is simulated still (its pairings may have reached their 10,000,000
# games by now, so only its count is looked at).
count_above 3 1 0 || fail "c's cell (3, 1) lost its count: $(cell_count 3 1)"
sleep 0.5
[ "$(cell 2 1)" = "$exact_b" ] || fail "exact cell (2, 1) changed: $(cell 2 1)"
[ "$(cell 1 1)" = "$exact_a" ] || fail "a's exact cell changed with b's edit"

quit_program
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
tmx kill-server

# Without --method the same file is simulated everywhere.
start_program
wait_for_row 23 "$MENU"
wait_until "count_above 1 1 0" "games for pairing (1, 1)"
screen_has exakt && fail "an exact cell without --method"
quit_program
echo "PASS"
