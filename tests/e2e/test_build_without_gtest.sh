#!/usr/bin/env bash
# A copy of the source tree on a machine without GoogleTest (CMake told not
# to find it): `make run` builds only the program and starts it, without
# make's directory chatter; `make test` stops and says what is missing.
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

if make test JOBS=8 >test.txt 2>&1; then fail "make test went on without GoogleTest"; fi
grep -q "The tests need GoogleTest" test.txt || fail "make test did not say what is missing: $(cat test.txt)"
grep -q "libgtest-dev" test.txt || fail "make test did not name the package: $(cat test.txt)"
echo "PASS"
