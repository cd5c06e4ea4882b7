#!/usr/bin/env bash
# A copy of the source tree on a machine without GoogleTest (CMake told not
# to find it): `make run` builds only the program and starts it, without
# make's directory chatter; `make install` puts the program, its manual
# page, the examples and the bash completion under PREFIX inside DESTDIR;
# `make test` stops and says what is missing.
source "$(dirname "$0")/lib.sh" "$1"
# As typed in a shell: nothing from a make that may be running this test.
unset MAKEFLAGS MFLAGS MAKELEVEL

src=$(cd "$(dirname "$0")/../.." && pwd)
mkdir tree
(cd "$src" && git ls-files -co --exclude-standard -z 2>/dev/null || find . -path ./build\* -prune -o -type f -print0) |
    (cd "$src" && xargs -0 tar cf -) | (cd tree && tar xf -)
[ -f tree/CMakeLists.txt ] || fail "the source tree was not copied"
rm -f tree/KELBROSA.INF
cd tree
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >configure.txt 2>&1 ||
    fail "configure: $(cat configure.txt)"
grep -q "GoogleTest not found" configure.txt || fail "no word about GoogleTest: $(cat configure.txt)"

make run JOBS=8 ARGS=--version >run.txt 2>&1 || fail "make run: $(tail -20 run.txt)"
grep -qx "Kelbrosanter 4.0" run.txt || fail "make run did not start the program: $(tail -5 run.txt)"
grep -q "Built target kelbrosanter" run.txt || fail "no build progress: $(cat run.txt)"
grep -q "directory" run.txt && fail "make's directory chatter: $(grep directory run.txt)"
ls build | grep -q '^tests_' && fail "make run built tests: $(ls build)"

# The default prefix /usr/local, then another one; nothing outside DESTDIR.
for prefix in "" /usr; do
    root=$PWD/root${prefix//\//-}
    make install JOBS=8 DESTDIR="$root" ${prefix:+PREFIX=$prefix} >install.txt 2>&1 || fail "make install: $(tail -20 install.txt)"
    p=$root${prefix:-/usr/local}
    for f in bin/kelbrosanter share/man/man1/kelbrosanter.1 share/doc/kelbrosanter/examples/KELBROSA.INF \
             share/doc/kelbrosanter/examples/streng.mat share/bash-completion/completions/kelbrosanter; do
        [ -s "$p/$f" ] || fail "make install ${prefix:+PREFIX=$prefix }did not put $f under $p: $(cd "$root" && find . -type f)"
    done
    [ "$("$p/bin/kelbrosanter" --version)" = "Kelbrosanter 4.0" ] || fail "the installed program does not run"
    extra=$(cd "$root" && find . -type f | grep -v "^.${prefix:-/usr/local}/" || true)
    [ -z "$extra" ] || fail "make install put files elsewhere: $extra"
    # The installed example loads: a short report on it.
    "$p/bin/kelbrosanter" --report --games 1000 "$p/share/doc/kelbrosanter/examples/KELBROSA.INF" >report.txt ||
        fail "the report on the installed example failed"
    [ "$(grep -c '^[a-e]-[x-z] 1000 ' report.txt)" = 15 ] || fail "the example has not fifteen pairings: $(cat report.txt)"
done
make help >help.txt || fail "make help failed"
for t in run test install help; do
    grep -q "^make $t " help.txt || fail "make help does not list $t: $(cat help.txt)"
done

if make test JOBS=8 >test.txt 2>&1; then fail "make test went on without GoogleTest"; fi
grep -q "The tests need GoogleTest" test.txt || fail "make test did not say what is missing: $(cat test.txt)"
grep -q "libgtest-dev" test.txt || fail "make test did not name the package: $(cat test.txt)"
echo "PASS"
