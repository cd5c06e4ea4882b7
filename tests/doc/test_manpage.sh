#!/usr/bin/env bash
# The manual page, --help and the bash completion against the options
# table (BINARY here is the tool that lists it, `optiontable list`, or the
# program):
#   test_manpage.sh options OPTIONTABLE PAGE  the page describes each option
#                                        of the table, with its value's name,
#                                        and no other
#   test_manpage.sh help BINARY OPTIONTABLE  --help lists each option of the
#                                        table with its value's name
#   test_manpage.sh groff BINARY PAGE    groff renders the page without a
#                                        single warning
#   test_manpage.sh completion BINARY FILE  the bash completion offers every
#                                        option of --help and completes the
#                                        values of --format and the rest, in
#                                        both forms (--format F, --format=F)
# Exit status 77 (a skip for CTest) when a tool it needs is missing.
set -euo pipefail

if [ $# -ne 3 ] || [ ! -x "$2" ] || [ ! -f "$3" ]; then
    echo "usage: $0 options|groff|completion path/to/kelbrosanter path/to/file" >&2
    exit 2
fi
check=$1 bin=$2 page=$3

# The page's text as a reader sees the option names: \- is a minus,
# font changes and quotes are gone.
reader_text() {
    sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\f(..//g' -e 's/\\fR//g' "$1"
}

case $check in
options)
    table=$("$bin" list | sort -u)
    [ -n "$table" ] || { echo "FAIL: the table lists no option"; exit 1; }
    # Each item of the page that names an option: the line after .TP.
    items=$(awk 'prev == ".TP" && /^\.BI? \\-\\-/ { print } { prev = $0 }' "$page" |
            sed -e 's/^\.BI* //' -e 's/\\-/-/g' -e 's/"//g' -e 's/  */ /g' -e 's/ $//' | sort -u)
    missing=$(comm -23 <(echo "$table") <(echo "$items"))
    unknown=$(comm -13 <(echo "$table") <(echo "$items"))
    if [ -n "$missing" ] || [ -n "$unknown" ]; then
        [ -z "$missing" ] || echo "FAIL: options of the table without an item in $(basename "$page"): $(echo $missing)"
        [ -z "$unknown" ] || echo "FAIL: items of $(basename "$page") that the table does not have: $(echo $unknown)"
        exit 1
    fi
    echo "PASS: $(wc -l <<<"$table") options described with their values' names"
    ;;
help)
    # Here the third argument is the table's tool.
    help=$("$bin" --help)
    missing=()
    while read -r option value; do
        grep -qE -- "^$option${value:+ $value}( |\$)" <<<"$help" || missing+=("$option${value:+ $value}")
    done < <("$page" list)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "FAIL: options of the table missing from --help: ${missing[*]}"
        exit 1
    fi
    long=$(awk 'length > 79' <<<"$help")
    [ -z "$long" ] || { echo "FAIL: --help lines over 79 columns: $long"; exit 1; }
    echo "PASS: --help lists every option of the table"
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
    # What the completion offers for a command line: the words as bash
    # splits them (with "=" a word of its own, as COMP_WORDBREAKS has it, or
    # kept in the word), the last one the word being completed.
    offers() {
        bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _kelbrosanter
                 [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$page" "$@"
    }
    failed=0
    expect() {
        local want=$1; shift
        local got; got=$(offers "$@")
        if [ "$got" != "$want" ]; then
            echo "FAIL: for '$*' the completion offers '$got', not '$want'"
            failed=1
        fi
    }
    expect "csv json text " kelbrosanter --format ""
    expect "csv json text " kelbrosanter --format =
    expect "csv " kelbrosanter --format = c
    expect "--format=csv " kelbrosanter --format=c
    expect "auto exact sim " kelbrosanter --report --method = ""
    expect "minpoints " kelbrosanter --objective = m
    expect "a b c d e x y z " kelbrosanter --report --optimise a --into ""
    expect "--search-budget " kelbrosanter --report --sea
    expect "" kelbrosanter --games = ""
    [ $failed = 0 ] || exit 1
    echo "PASS: $(wc -w <<<"$options") options offered, their values completed in both forms"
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
