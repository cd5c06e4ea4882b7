#!/usr/bin/env bash
# With nothing to simulate (no lineups) the program sleeps until a key
# comes: over three idle seconds it wakes up (nearly) never, at the main
# menu and with the quit question open. Wake-ups are the voluntary context
# switches the kernel counts for the process.
source "$(dirname "$0")/lib.sh" "$1"

TITLE=" Kelbrosanter - Version 4.0 (1996/10/15)  -  von den Kelbrosanter-Autoren"
IDLE_SECONDS=3
MAX_WAKEUPS=5  # a blocked program has none; a 30 ms poll would have 100

switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status"; }

wakeups_while_idle() {  # pid
    local before after
    sleep 0.5  # the first frames settle
    before=$(switches "$1")
    sleep "$IDLE_SECONDS"
    after=$(switches "$1")
    echo $((after - before))
}

start_program
wait_for_row 1 "$TITLE"
wait_for_text "Auswahl:"
pid=$(program_pid)
[ -r "/proc/$pid/status" ] || fail "no process status for $pid"

n=$(wakeups_while_idle "$pid")
echo "main menu: $n wake-ups in $IDLE_SECONDS s"
[ "$n" -le $MAX_WAKEUPS ] || fail "$n wake-ups in $IDLE_SECONDS idle seconds at the main menu"

send_keys q
wait_for_text "Beenden (J/N)"
n=$(wakeups_while_idle "$pid")
echo "quit question: $n wake-ups in $IDLE_SECONDS s"
[ "$n" -le $MAX_WAKEUPS ] || fail "$n wake-ups in $IDLE_SECONDS idle seconds at the quit question"

# Still awake for a key.
send_keys J
wait_for_exit
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
echo "PASS"
