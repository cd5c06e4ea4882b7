#!/usr/bin/env bash
# The manual page against the program:
#   test_manpage.sh options BINARY PAGE  every option that --help lists is
#                                        described in the page
#   test_manpage.sh groff BINARY PAGE    groff renders the page without a
#                                        single warning
#   test_manpage.sh completion BINARY FILE  the bash completion offers every
#                                        option of --help
# Exit status 77 (a skip for CTest) when a tool it needs is missing.
set -euo pipefail

if [ $# -ne 3 ] || [ ! -x "$2" ] || [ ! -f "$3" ]; then
    echo "usage: $0 options|groff|completion path/to/kelbrosanter path/to/file" >&2
    exit 2
fi
check=$1 bin=$2 page=$3

case $check in
options)
    help=$("$bin" --help)
    options=$(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
    [ -n "$options" ] || { echo "FAIL: --help lists no option"; exit 1; }
    # The page's text as a reader sees the option names: \- is a minus,
    # font changes are gone.
    text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\f(..//g' -e 's/\\fR//g' "$page")
    missing=()
    for o in $options; do
        grep -qE -- "(^|[^a-z-])$o([^a-z-]|\$)" <<<"$text" || missing+=("$o")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "FAIL: options of --help missing from $(basename "$page"): ${missing[*]}"
        exit 1
    fi
    echo "PASS: $(wc -w <<<"$options") options of --help described"
    ;;
completion)
    # --option in "--option=VALUE" is the help text's placeholder.
    options=$("$bin" --help | grep -oE -- '--[a-z][a-z-]*' | grep -vx -- --option | sort -u)
    missing=()
    for o in $options; do
        grep -qE -- "(^|[^a-z-])$o([^a-z-]|\$)" "$page" || missing+=("$o")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "FAIL: options of --help missing from the completion: ${missing[*]}"
        exit 1
    fi
    bash -n "$page" || { echo "FAIL: the completion is no valid bash"; exit 1; }
    echo "PASS: $(wc -w <<<"$options") options offered"
    ;;
groff)
    command -v groff >/dev/null || { echo "SKIP: groff is missing (Debian: apt-get install groff-base)"; exit 77; }
    warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1) || true
    if [ -n "$warnings" ]; then
        echo "FAIL: groff warns:"
        echo "$warnings"
        exit 1
    fi
    # And the rendered page is not empty.
    lines=$(LC_ALL=C.UTF-8 groff -man -Tutf8 "$page" 2>/dev/null | grep -c . || true)
    [ "$lines" -gt 50 ] || { echo "FAIL: the page renders to $lines lines"; exit 1; }
    echo "PASS: no warnings, $lines lines"
    ;;
*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
