#!/usr/bin/env bash
# The main screen's "o": lineup a optimised into slot e.
#  - ESC at any question of the dialog leaves everything as it was;
#  - the dialog: what is varied, balanced J/N, goalkeeper and sweeper below
#    their dice J/N, the opponents (x..z switched off and on, RETURN
#    starts; RETURN with none switched on does not);
#  - the search runs with its progress on row 24; other keys are dropped,
#    ESC ends it with the best lineup so far in slot e (a stays), and the
#    result line (points before and after, not proven, ESC) stays until
#    the next key, which then works as at the menu;
#  - a search that runs to its end says whether it is proven, and, with
#    the rows free, that the goalkeeper at his die stops every shot.
source "$(dirname "$0")/lib.sh" "$1"

MENU="  Auswahl:  a..e, x..z, p=Parameter, v=Anzeige, j=Tauschen, k=Kopieren,"
{
    keyword_line Version "Kelbrosanter * 4"
    keyword_line Oberfoulstrafen N   # UN3 with extra time: the free rows take seconds
    keyword_line Verlaengerung J
    keyword_line "Team a" "1406070706-1090908-1111010-100010201010000020002"
    keyword_line "Team e" "130706060606-1070707-11312-101020101010000000000"
    keyword_line "Team x" "1306080808-1090909-1121110-100000202010000000002"
    keyword_line "Team y" "12-109090909-1080808-11211-100000301000000010000"
    keyword_line "Team z" "12090909-11010-1131212-101010202020002000000"
} >OPT.INF

Q_WHICH="  Optimieren: Welche Aufstellung (a..e, x..z) ?"
Q_TARGET="  Optimiere a nach  (a..e, x..z) ?"
Q_VARY="  Variieren: s=Spieler und Bank, r=Reihenwerte, m=nur V/M/S (RETURN=s) ?"
Q_BALANCED="  Nur ausgewogene Aufstellungen (J/N) ?"
Q_DICE="  Torwart und Ausputzer unter ihren Wuerfeln (J/N) ?"
q_opponents() { echo "  Gegner: $1  (x..z an/aus, RETURN=Start) ?"; }

panel() { screen_row "$1" | cut -c1-18; }  # a lineup's panel, left of the grid
evaluated() { screen_row 24 | sed -n 's/^ *\([0-9][0-9]*\) Aufstellungen bewertet.*/\1/p'; }
evaluated_above() { local n; n=$(evaluated); [ -n "$n" ] && [ "$n" -gt "$1" ]; }

start_program OPT.INF
wait_for_row 23 "$MENU"
panel_a=$(panel 7)
panel_e=$(panel 19)

# ESC at each question: back to the menu, nothing changed.
for n in 0 1 2 3 4; do
    case $n in
        0) send_keys o; wait_for_row 23 "$Q_WHICH" ;;
        1) send_keys o a; wait_for_row 23 "$Q_TARGET" ;;
        2) send_keys o a e; wait_for_row 23 "$Q_VARY" ;;
        3) send_keys o a e r; wait_for_row 23 "$Q_BALANCED" ;;
        4) send_keys o a e r N N; wait_for_row 23 "$(q_opponents "x y z")" ;;
    esac
    send_keys Escape
    wait_for_row 23 "$MENU"
done
[ "$(panel 19)" = "$panel_e" ] || fail "ESC in the dialog changed e"

# The opponents switched: y off, all off (RETURN does nothing), back on.
send_keys o a e r N N
wait_for_row 23 "$(q_opponents "x y z")"
send_keys y
wait_for_row 23 "$(q_opponents "x - z")"
send_keys x z
wait_for_row 23 "$(q_opponents "- - -")"
send_keys Enter
sleep 0.3
[[ "$(screen_row 23)" == "$(q_opponents "- - -")"* ]] || fail "RETURN started without opponents"
send_keys x y z
wait_for_row 23 "$(q_opponents "x y z")"

# The rows free against x, y and z: a long search, stopped with ESC.
send_keys Enter
wait_for_row 23 "  Optimiere a nach e:"
wait_until 'evaluated_above 0' "the progress on row 24"
first=$(evaluated)
send_keys q    # dropped: the search goes on
wait_until "evaluated_above $first" "the progress to go on"
screen_has "Beenden (J/N)" && fail "q reached the main menu during the search"
send_keys Escape
wait_for_row 23 "  Optimiert: a nach e"
[[ "$(screen_row 24)" =~ ^\ \ Punkte\ [0-9]+\.[0-9]{3}\ -\>\ [0-9]+\.[0-9]{3},\ nicht\ bewiesen\ \(ESC\)$ ]] ||
    fail "result line: '$(screen_row 24)'"
[[ "$(screen_row 23)" =~ Optimiert:\ a\ nach\ e\ +[0-9]+\ Aufstellungen\ in\ [0-9.]+\ s ]] ||
    fail "row 23: '$(screen_row 23)'"
[ "$(panel 7)" = "$panel_a" ] || fail "lineup a changed: $(panel 7)"
wait_until '[ "$(panel 19)" != "$panel_e" ]' "lineup e to receive the result"
[[ "$(panel 19)" =~ ^\ \ \ [\ 0-9]{2}(-[\ 0-9]{2}){4}\ $ ]] || fail "lineup e's row values: $(panel 19)"
keeper=$(panel 19 | cut -c4-5 | tr -d ' ')
if [ "$keeper" -ge 28 ]; then
    [[ "$(screen_row 25)" == "  Torwart/Ausputzer am Wuerfel: haelt jeden Schuss"* ]] || fail "no die warning: $(screen_row 25)"
fi
# The line stays while the simulation runs, until a key: that key is the
# menu's (q asks to quit).
result=$(screen_row 24)
sleep 0.5
[ "$(screen_row 24)" = "$result" ] || fail "the result line went without a key"
send_keys q
wait_for_text "Beenden (J/N)"
send_keys N
wait_for_row 23 "$MENU"

# The players of a within the dice, against x alone: to its end.
send_keys o a e s J J
wait_for_row 23 "$(q_opponents "x y z")"
send_keys y z Enter
wait_for_row 23 "  Optimiert: a nach e"
[[ "$(screen_row 24)" =~ ^\ \ Punkte\ [0-9]+\.[0-9]{3}\ -\>\ [0-9]+\.[0-9]{3},\ (bewiesen|nicht\ bewiesen)$ ]] ||
    fail "result line after a full search: '$(screen_row 24)'"
screen_row 25 | grep -q "Wuerfel" && fail "the die warning with the rows below the dice"
send_keys n
wait_for_row 23 "$MENU"

quit_program
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
check_terminal_left
echo "PASS"
