# The user's entry: `make run` builds and starts the program, `make test`
# builds and runs every test (it needs GoogleTest; the program does not),
# `make install` installs the program; `make help` lists every target.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ARGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

# The sub-makes that cmake starts print progress, not the directories they
# enter and leave.
MAKEFLAGS += --no-print-directory

.PHONY: all help build program run install test test-unit test-sanitize test-tsan bench fuzz examples clean

all: build

# The development builds (build, the tests, bench, fuzz) stop at every
# warning; run, program and install leave the choice to the cache (off by
# default), as the package build does.
DEV = -DKB_WERROR=ON

# Configures a build directory ($(1)) with the given options ($(2)).
configure = @cmake -S . -B $(1) $(2) >/dev/null

# Stops with a clear word when the build directory $(1) has no tests
# because GoogleTest is missing.
need_gtest = @grep -q '^KB_HAVE_GTEST:INTERNAL=ON' $(1)/CMakeCache.txt || { \
    echo "The tests need GoogleTest, which CMake did not find."; \
    echo "Install it (Debian: apt-get install libgtest-dev) and run this again."; \
    echo "The program alone builds without it: make run"; exit 1; }

help:
	@echo "make run           build the program and start it (ARGS=... passes arguments)"
	@echo "make build         build the program, the tests and the benchmarks"
	@echo "make program       build the program only"
	@echo "make install       install the program, its manual page, the README, the"
	@echo "                   examples and the bash completion under PREFIX (default"
	@echo "                   /usr/local);"
	@echo "                   DESTDIR=DIR puts everything under DIR instead of /"
	@echo "make test          build and run every test (needs libgtest-dev)"
	@echo "make test-unit     the unit tests only (no terminal tests, no examples)"
	@echo "make test-sanitize the unit tests under AddressSanitizer and UBSan"
	@echo "make test-tsan     the tests of the threads under ThreadSanitizer"
	@echo "make bench         the benchmarks (needs libbenchmark-dev), then the exact"
	@echo "                   method against an earlier commit's program, side by side"
	@echo "make fuzz          the libFuzzer targets (clang; FUZZ_SECONDS=30)"
	@echo "make examples      write the program's output into the examples of"
	@echo "                   README.md and the manual page"
	@echo "make clean         remove the build directories"
	@echo "make help          this list"
	@echo "JOBS=N sets the parallel jobs (default: every CPU), BUILD=DIR the build directory."

build:
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release $(DEV))
	@cmake --build $(BUILD) -j $(JOBS)

program:
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release)
	@cmake --build $(BUILD) -j $(JOBS) --target kelbrosanter

run: program
	./$(BUILD)/kelbrosanter $(ARGS)

# The outputs shown in the README and the manual page, taken over from the
# program (the doc test of `make test` compares them).
examples: program
	python3 tests/doc/examples.py update $(BUILD)/kelbrosanter examples README.md doc/kelbrosanter.1

install:
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX))
	@cmake --build $(BUILD) -j $(JOBS) --target kelbrosanter completion
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

test:
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release $(DEV))
	$(call need_gtest,$(BUILD))
	@cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-unit:
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release $(DEV))
	$(call need_gtest,$(BUILD))
	@cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE 'e2e|examples'

test-sanitize:
	$(call configure,build-sanitize,-DCMAKE_BUILD_TYPE=Debug -DKB_SANITIZE=ON -DKB_BENCH=OFF $(DEV))
	$(call need_gtest,build-sanitize)
	@cmake --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS) -LE 'e2e|examples'

# The threads under ThreadSanitizer: the pool, the optimiser, the chunked
# simulation and the exact pairings, and the screen's exact cells on their
# workers.
test-tsan:
	$(call configure,build-tsan,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKB_TSAN=ON -DKB_BENCH=OFF $(DEV))
	$(call need_gtest,build-tsan)
	@cmake --build build-tsan -j $(JOBS) --target tests_report tests_optimise tests_platform tests_control
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ./tests_platform --gtest_filter='ThreadPool.*' && \
	    TSAN_OPTIONS=halt_on_error=1 ./tests_control --gtest_filter='ExactCells*:ScreenSearch*'
	TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -R '^(optimise|report)_[0-9]+$$'

# After the benchmarks, the exact method against the program of an earlier
# commit, built once from this repository's history under $(BUILD).
bench: build
	@test -x $(BUILD)/kb_bench || { echo "benchmarks need libbenchmark-dev"; exit 1; }
	./$(BUILD)/kb_bench --benchmark_min_time=0.5
	python3 bench/against_base.py --build $(BUILD) --jobs $(JOBS)

FUZZ_SECONDS ?= 30
fuzz:
	$(call configure,build-fuzz,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	    -DKB_FUZZ=ON -DKB_TESTS=OFF -DKB_BENCH=OFF $(DEV))
	@cmake --build build-fuzz -j $(JOBS)
	@for f in build-fuzz/fuzz_*; do \
	    [ -x "$$f" ] || continue; n=$$(basename $$f); \
	    mkdir -p build-fuzz/corpus-$$n; \
	    echo "fuzzing $$n for $(FUZZ_SECONDS) s"; \
	    $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=0 build-fuzz/corpus-$$n fuzz/corpus/$$n || exit 1; \
	done

clean:
	rm -rf $(BUILD) build-sanitize build-tsan build-fuzz
