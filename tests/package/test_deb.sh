#!/usr/bin/env bash
# Builds the Debian package from a temporary copy of the source tree (the
# tree itself stays clean), lets lintian judge it (an error fails), checks
# what it holds and runs the program from the unpacked package.
#   tests/package/test_deb.sh [DIR]   DIR: where to leave the .deb (optional)
# Exit status 77 when a packaging tool is missing (it says which).
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-}

for tool in dpkg-buildpackage dh lintian fakeroot cmake g++; do
    command -v "$tool" >/dev/null || {
        echo "SKIP: $tool is missing (Debian: apt-get install debhelper dpkg-dev lintian fakeroot cmake g++)"
        exit 77
    }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kb-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
tree=$work/kelbrosanter-$version
mkdir "$tree"
(cd "$src" && { git ls-files -co --exclude-standard -z 2>/dev/null ||
    find . \( -path './build*' -o -path ./.git \) -prune -o -type f -print0; } | xargs -0 tar cf -) |
    (cd "$tree" && tar xf -)
rm -rf "$tree"/build*

echo "building the package kelbrosanter $version"
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b) \
    >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; echo "FAIL: dpkg-buildpackage"; exit 1; }
# The package build leaves warnings as warnings (a newer compiler must
# not break it): its compile lines carry -Wall but not -Werror (the
# hardening flags' -Werror=format-security stays).
if ! grep -q -- ' -Wall ' "$work/build.log" || grep -qE -- ' -Werror( |$)' "$work/build.log"; then
    grep -m3 -- '-Wall' "$work/build.log" || true
    echo "FAIL: the package build's compile lines do not show -Wall without -Werror"
    exit 1
fi
deb=$(ls "$work"/kelbrosanter_"$version"_*.deb)
changes=$(ls "$work"/kelbrosanter_"$version"_*.changes)

# lintian: errors fail; the warnings left are printed.
status=0
lintian --fail-on error "$changes" >"$work/lintian.txt" 2>&1 || status=$?
grep -v 'root privileges is not recommended' "$work/lintian.txt" || true
if [ $status -ne 0 ] || grep -q '^E:' "$work/lintian.txt"; then
    echo "FAIL: lintian reports errors (exit status $status)"
    exit 1
fi

contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/kelbrosanter ./usr/share/man/man1/kelbrosanter.1.gz \
         ./usr/share/doc/kelbrosanter/examples/KELBROSA.INF ./usr/share/doc/kelbrosanter/examples/streng.mat \
         ./usr/share/bash-completion/completions/kelbrosanter ./usr/share/doc/kelbrosanter/copyright; do
    grep -qE " $f\$" <<<"$contents" || { echo "$contents"; echo "FAIL: the package lacks $f"; exit 1; }
done
grep -qE ' \./usr/bin/kelbrosanter$' <<<"$contents" && grep -E ' \./usr/bin/kelbrosanter$' <<<"$contents" | grep -q '^-rwxr-xr-x' ||
    { echo "FAIL: the program is not executable in the package"; exit 1; }

# The unpacked program runs and reads the packaged example.
dpkg-deb -x "$deb" "$work/root"
[ "$("$work/root/usr/bin/kelbrosanter" --version)" = "Kelbrosanter 4.0" ] || { echo "FAIL: the packaged program does not run"; exit 1; }
rows=$("$work/root/usr/bin/kelbrosanter" --report --games 1000 \
    --matrix "$work/root/usr/share/doc/kelbrosanter/examples/streng.mat" \
    "$work/root/usr/share/doc/kelbrosanter/examples/KELBROSA.INF" | grep -c '^[a-e]-[x-z] 1000 ') || true
[ "$rows" = 15 ] || { echo "FAIL: the report on the packaged example gave $rows pairings, not 15"; exit 1; }
zcat "$work/root/usr/share/man/man1/kelbrosanter.1.gz" | grep -q '^\.SH OPTIONS' || { echo "FAIL: the manual page is not in the package"; exit 1; }
# The README as documentation (compressed, as the policy asks of a
# document of its size).
zcat "$work/root/usr/share/doc/kelbrosanter/README.md.gz" | cmp -s - "$src/README.md" ||
    { echo "FAIL: the README is not in the package as it stands in the tree"; exit 1; }

if [ -n "$out" ]; then
    mkdir -p "$out"
    cp "$deb" "$out"/
    echo "package: $out/$(basename "$deb")"
fi
echo "PASS: $(basename "$deb") built, lintian without errors, contents and program checked"
