#!/usr/bin/env bash
# --into on a file with two links on a nearly full disk (a tmpfs of 64 KB):
# the complete new copy still fits, the in-place rewrite that makes the
# file longer does not. The old bytes go back, the copy goes away, and the
# one line gives the system's reason. Needs root to mount the tmpfs.
source "$(dirname "$0")/lib.sh" "$1"

[ "$(id -u)" = 0 ] || { echo "SKIP: mounting a tmpfs needs root"; exit 77; }
mkdir disk
mount -t tmpfs -o size=64k tmpfs disk 2>/dev/null || { echo "SKIP: cannot mount a tmpfs here"; exit 77; }
trap 'umount "$E2E_DIR/disk" 2>/dev/null; e2e_cleanup' EXIT

examples=$(dirname "$E2E_BIN")/../examples
[ -d "$examples" ] || examples=$(cd "$(dirname "$0")/../../examples" && pwd)
# The example without its Team e line (so that --into e adds a line), a
# Ctrl-Z and bytes after it that the reader never sees, 4,060 bytes in
# all: one page of the tmpfs now, two with the new line.
grep -av '^Team e ' "$examples/KELBROSA.INF" >disk/KELBROSA.INF
printf '\032' >>disk/KELBROSA.INF
head -c $((4060 - $(stat -c %s disk/KELBROSA.INF))) /dev/zero | tr '\0' '-' >>disk/KELBROSA.INF
[ "$(stat -c %s disk/KELBROSA.INF)" = 4060 ] || fail "the file is $(stat -c %s disk/KELBROSA.INF) bytes"
ln disk/KELBROSA.INF disk/other.inf
cp disk/KELBROSA.INF old.inf
# Two pages left: room for the copy, none for the longer file.
head -c $((13 * 4096)) /dev/zero >disk/fill
free=$(df -k --output=avail disk | tail -1 | tr -d ' ')
[ "$free" = 8 ] || fail "$free KB free instead of 8"

status=0
"$E2E_BIN" --report --optimise d --vary vms --range V=20-26,M=20-28,S=20-29 --into e disk/KELBROSA.INF \
    >/dev/null 2>err.txt || status=$?
[ $status = 1 ] || fail "exit status $status: $(cat err.txt)"
[ "$(cat err.txt)" = "kelbrosanter: cannot write the best lineup into slot e of 'disk/KELBROSA.INF': No space left on device" ] ||
    fail "message: $(cat err.txt)"
cmp -s disk/KELBROSA.INF old.inf || fail "the file was not put back: $(stat -c %s disk/KELBROSA.INF) bytes"
[ "$(stat -c %h disk/other.inf)" = 2 ] || fail "the links were parted"
[ "$(ls -A disk | tr '\n' ' ')" = "KELBROSA.INF fill other.inf " ] || fail "left in the directory: $(ls -A disk)"

# With room again, the same command writes it.
rm disk/fill
"$E2E_BIN" --report --optimise d --vary vms --range V=20-26,M=20-28,S=20-29 --into e disk/KELBROSA.INF \
    >/dev/null || fail "with room: exit status $?"
grep -aq '^Team e ' disk/other.inf || fail "with room: no Team e line"
echo ok
