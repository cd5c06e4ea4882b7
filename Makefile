# The user's entry: `make run` builds and starts the program, `make test`
# builds and runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ARGS ?=

.PHONY: all build run test test-unit test-sanitize test-tsan bench fuzz clean

all: build

build:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/kelbrosanter $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-unit: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE e2e

test-sanitize:
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKB_SANITIZE=ON -DKB_BENCH=OFF >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS) -LE e2e

# The report's threads under ThreadSanitizer.
test-tsan:
	@cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKB_TSAN=ON -DKB_BENCH=OFF >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target tests_control
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ./tests_control --gtest_filter='Report*'

bench: build
	@test -x $(BUILD)/kb_bench || { echo "benchmarks need libbenchmark-dev"; exit 1; }
	./$(BUILD)/kb_bench --benchmark_min_time=0.5

FUZZ_SECONDS ?= 30
fuzz:
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	    -DKB_FUZZ=ON -DKB_TESTS=OFF -DKB_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@for f in build-fuzz/fuzz_*; do \
	    [ -x "$$f" ] || continue; n=$$(basename $$f); \
	    mkdir -p build-fuzz/corpus-$$n; \
	    echo "fuzzing $$n for $(FUZZ_SECONDS) s"; \
	    $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=0 build-fuzz/corpus-$$n fuzz/corpus/$$n || exit 1; \
	done

clean:
	rm -rf $(BUILD) build-sanitize build-tsan build-fuzz
