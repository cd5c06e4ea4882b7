#!/usr/bin/env bash
# The lineup editor through the real program: lineup a and lineup x are
# typed as row values; their panels show them, and once both are active the
# grid row of a fills with percentages and a growing game count. ESC in the
# editor drops a change; copying a onto b fills b's panel and grid row.
source "$(dirname "$0")/lib.sh" "$1"

MENU="  Auswahl:  a..e, x..z, p=Parameter, v=Anzeige, j=Tauschen, k=Kopieren,"

# type_figures N1 N2 N3 N4 N5: five number fields, each ended with RETURN.
type_figures() {
    local n
    for n in "$@"; do
        send_text "$n"
        send_keys Enter
    done
}

cell_count() {
    local row=$((3 * $1 + 5)) col=$((21 * $2 + 4))
    screen_row "$row" | cut -c"$col-$((col + 9))" | tr -d ' '
}
count_above() { local n; n=$(cell_count "$1" "$2"); [ -n "$n" ] && [ "$n" -gt "$3" ]; }
cell_percentages() { screen_row $((3 * $1 + 3)) | cut -c$((21 * $2))-$((21 * $2 + 16)); }

start_program
wait_for_row 23 "$MENU"
row_starts 6 "a)                |" || fail "lineup a not empty at the start"

send_keys a
wait_for_row 23 "  Team a):    0- 0- 0- 0- 0=  0    H:[0-0-0-0-0=0]    E:<0-0-0-0-0=0>"
wait_for_row 24 "             SPACE) Reihen     s) Spieler     h) Haerte     e) Extrapunkte"
send_keys Space
wait_for_row 24 "  Reihenwerte:    T:0"
type_figures 10 5 30 25 20
wait_for_row 23 "  Team a):   10- 5-30-25-20= 90"
send_keys Enter
wait_for_row 23 "$MENU"
wait_for_row 6 "a) ( 90)  [ 0]"
wait_for_row 7 "   10- 5-30-25-20"
# Team 2 is still empty: no pairing, no numbers in the grid.
[ -z "$(cell_count 1 1)" ] || fail "grid cell (1, 1) filled without an active team-2 lineup"

send_keys x
wait_for_text " Team x): "
send_keys Space
wait_for_text " Reihenwerte: "
type_figures 12 0 20 30 25
send_keys Enter
wait_for_row 23 "$MENU"
wait_for_row 3 "                  | x) ( 87) [ 0]"

# The grid row of a fills and keeps counting (one pairing alone may reach
# its 10,000,000 games within a second).
wait_until "count_above 1 1 0" "games for pairing (1, 1)"
first=$(cell_count 1 1)
wait_until "count_above 1 1 $first || [ \"\$(cell_count 1 1)\" = 10000000 ]" "the game count of (1, 1) to grow"
[[ "$(cell_percentages 1 1)" =~ ^\ *[0-9]+\.[0-9]\ +[0-9]+\.[0-9]\ +[0-9]+\.[0-9]$ ]] ||
    fail "no percentages in cell (1, 1): '$(cell_percentages 1 1)'"

# ESC drops the change, RETURN then leaves a unchanged.
send_keys a
wait_for_text " Team a): "
send_keys l
wait_for_row 23 "  Team a):    0- 0- 0- 0- 0=  0"
send_keys Escape
wait_for_row 23 "  Team a):   10- 5-30-25-20= 90"
send_keys Enter
wait_for_row 23 "$MENU"
wait_for_row 6 "a) ( 90)  [ 0]"

# Copy a onto b: b's panel shows a's values and its grid row fills too.
send_keys k
wait_for_text " Aufstellung kopieren: Welche Aufstellung (a..e, x..z) ?"
send_keys a
wait_for_text " Kopiere a auf  (a..e, x..z) ?"
send_keys b
wait_for_row 23 "$MENU"
wait_for_row 9 "b) ( 90)  [ 0]"
wait_until "count_above 2 1 0" "games for pairing (2, 1)"

quit_program
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
echo "PASS"
