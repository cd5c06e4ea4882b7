#!/usr/bin/env bash
# The parameter dialog through the real program: switching the foul rule
# changes the parameter line; back to OBF the discipline matrix is shown; a
# matrix file typed in lower case is taken as a full upper-case path and
# shown at the commit; ESC drops a change. The display dialog's frequency.
source "$(dirname "$0")/lib.sh" "$1"

MENU="  Auswahl:  a..e, x..z, p=Parameter, v=Anzeige, j=Tauschen, k=Kopieren,"

row_has() { screen_row "$1" | grep -qF -- "$2"; }
wait_for_row_text() { wait_until "row_has $1 $(printf '%q' "$2")" "row $1 to show \"$2\""; }

for w in 1 2 3 4 5 6 7 8 9 10; do
    line=""
    for h in 0 1 2 3 4 5 6 7 8 9 10; do line+="$((w * 100 + h)) "; done
    printf '%s\r\n' "$line"
done >dmat.txt

start_program
wait_for_row 23 "$MENU"
wait_for_row_text 2 "<Oberfoul>"

# OBF -> UN3: no matrix view; RETURN commits and the line shows the rule.
send_keys p
wait_for_row 23 "  Parameter:   t) TW=28   u) AW=30   v) Verlaengerung=Nein   e) 11m-Sch.=Nein"
wait_for_row 25 " s) Strafenb=OBF   d) D-Matrix-Datei="
send_keys s
wait_for_row 25 " s) Strafenberechnung=UN3   w) RK-Wk=75%/100"
send_keys Enter
wait_for_row 23 "$MENU"
wait_for_row_text 2 "<UN3>"
row_has 2 "Oberfoul" && fail "rest of <Oberfoul> left on the parameter line"

# Extra time, then ESC: nothing changes on the parameter line.
send_keys p
wait_for_text " Parameter: "
send_keys v
wait_for_text "v) Verlaengerung=Ja"
send_keys Escape
wait_for_row 23 "$MENU"
row_has 2 "Verl" && fail "ESC kept extra time"

# Back to OBF: the matrix in force is shown and waits for a key.
send_keys p
wait_for_text " Parameter: "
send_keys s
wait_for_row_text 2 "Disziplinarmatrix"
wait_for_row_text 23 "(Taste druecken)"
send_keys Space
wait_for_row 25 " s) Strafenb=OBF   d) D-Matrix-Datei="

# A matrix file typed without its extension: no file "dmat" exists, so the
# name is completed (DMAT.*), which matches dmat.txt alone.
send_keys d
wait_for_text " D-Matrix-Datei:"
send_text "dmat"
wait_for_row_text 23 " D-Matrix-Datei:  dmat"
send_keys Enter
wait_for_row_text 25 "\\dmat.txt"
row_has 25 "d) D-Matrix-Datei=C:\\" || fail "the completed name is no full path: $(screen_row 25)"
send_keys Enter
# The commit reads the file and shows the new matrix.
wait_for_row_text 2 "Disziplinarmatrix"
wait_for_row_text 9 "W= 1  100 101 102 103"
wait_for_row_text 18 "W=10 100010011002"
send_keys Space
wait_for_row 23 "$MENU"
wait_for_row_text 2 "<Oberfoul>"

# A name of no file: the message, and the name stays.
send_keys p
wait_for_text " Parameter: "
send_keys d
wait_for_text " D-Matrix-Datei:"
send_text "nothere.txt"
send_keys Enter
wait_for_row 24 " Datei existiert nicht!  (Taste druecken)"
send_keys Space
wait_for_row_text 25 "\\dmat.txt"
send_keys Escape
wait_for_row 23 "$MENU"

# Display dialog: frequency 0 becomes 1.
send_keys v
wait_for_row 23 "  Anzeige-Parameter:   1..9) Farbschema 1-9     a) Anzeigefreq= 5"
send_keys a
wait_for_text " Anzeige-Frequenz: "
send_text "0"
send_keys Enter
wait_for_row 23 "  Anzeige-Parameter:   1..9) Farbschema 1-9     a) Anzeigefreq= 1"
send_keys Enter
wait_for_row 23 "$MENU"

quit_program
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
echo "PASS"
