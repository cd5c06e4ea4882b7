#!/usr/bin/env bash
# The main screen with lineups from KELBROSA.INF (twelve pairings, so that
# none nears its 10,000,000 games while the test runs): the grid's game counts
# grow while the program waits for keys, and keep growing while the quit
# question is open; q then J and ESC then J both end the program and leave
# the terminal as it should be.
source "$(dirname "$0")/lib.sh" "$1"

TITLE=" Kelbrosanter - Version 4.0 (1996/10/15)  -  von den Kelbrosanter-Autoren"
MENU="  Auswahl:  a..e, x..z, p=Parameter, v=Anzeige, j=Tauschen, k=Kopieren,"

{
    keyword_line "Version" "Kelbrosanter * 4"
    keyword_line "Team a" "12-110110910-112131108-11415-102000304010000010002"
    keyword_line "Team b" "1510101212-1141413-11716-101010201000000000"
    keyword_line "Team c" "1208111009-113121110-11213-100101202000000000"
    keyword_line "Team d" "10-110101010-110101010-11010-100000000000000000"
    keyword_line "Team x" "14-111121110-110121311-11314-101020103000000000"
    keyword_line "Team y" "1308121011-111121309-11514-102010102010000000"
    keyword_line "Team z" "1510101212-1141413-11716-101010201000000000"
} >KELBROSA.INF

# The game count of grid cell (i, j): row 3 i + 5, columns 21 j + 4 .. + 13.
cell_count() {
    local row=$((3 * $1 + 5)) col=$((21 * $2 + 4))
    screen_row "$row" | cut -c"$col-$((col + 9))" | tr -d ' '
}
count_above() { local n; n=$(cell_count "$1" "$2"); [ -n "$n" ] && [ "$n" -gt "$3" ]; }

# Waits until every cell of the twelve pairings counts more than $1 games.
wait_for_counts_above() {
    local i j
    for i in 1 2 3 4; do
        for j in 1 2 3; do
            wait_until "count_above $i $j $1" "pairing ($i, $j) above $1 games"
        done
    done
}

for quit_key in q Escape; do
    start_program
    wait_for_row 1 "$TITLE"
    wait_for_row 6 "a) (138)  [10]"
    wait_for_row 3 "                  | x) (138) [ 7]"
    wait_for_row 23 "$MENU"
    # Inactive lineups show only their letter, their cells stay blank.
    row_starts 18 "e)                |                    |" || fail "lineup e not empty"

    wait_for_counts_above 0
    first=$(cell_count 1 1)
    wait_until "count_above 1 1 $first" "the game count of (1, 1) to grow"

    # Upper-case letters are no commands.
    send_keys Q
    sleep 0.2
    program_exited && fail "Q ended the program"
    wait_for_row 23 "$MENU"

    # The quit question keeps the simulation running; N goes back.
    send_keys "$quit_key"
    wait_for_text " Beenden (J/N) ?"
    asked=$(cell_count 2 2)
    wait_until "count_above 2 2 $asked" "games while the question is open"
    [ "$(cursor_pos)" = "19,22" ] || fail "cursor at $(cursor_pos) while asking, not after the question"
    send_keys N
    wait_for_row 23 "$MENU"
    program_exited && fail "N ended the program"

    send_keys "$quit_key"
    wait_for_text " Beenden (J/N) ?"
    send_keys J
    wait_for_exit
    [ "$(exit_status)" = 0 ] || fail "exit status $(exit_status) after $quit_key J"
    [[ "$(final_row 1)" == "$TITLE"* ]] || fail "the last screen did not stay"
    check_terminal_left
    tmx kill-server
done
echo "PASS"
