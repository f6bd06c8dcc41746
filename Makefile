# The two commands of the README: `make run` builds and starts the program,
# `make test` builds and runs every test (and replays the fuzz corpora), `make test-tsan` the
# tests that start threads under ThreadSanitizer. Each installs missing
# Debian packages first. `make fuzz` builds the fuzz targets with clang and runs each for
# FUZZ_TIME seconds.
JOBS ?= $(shell nproc)
RELEASE_DIR ?= build/release
TEST_DIR ?= build/test
BENCH_DIR ?= build/bench
FUZZ_DIR ?= build/fuzz
TSAN_DIR ?= build/tsan
FUZZ_TIME ?= 30
# A compiler cache, when the machine has one, makes rebuilds in several work trees cheap. CI sets
# KORVINA_NO_CACHE=1: it builds what a fresh machine without a cache builds (the headers
# precompiled), whatever this machine has installed, and with WERROR=ON a warning fails it.
KORVINA_NO_CACHE ?=
WERROR ?= OFF
LAUNCHER := $(if $(KORVINA_NO_CACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=,$(if $(shell command -v ccache 2>/dev/null),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache))
CONFIG := $(LAUNCHER) -DKORVINA_WERROR=$(WERROR)

.PHONY: deps run run-empty build test test-tsan bench fuzz clean

deps:
	@bash scripts/install-deps

build: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja $(CONFIG) -DCMAKE_BUILD_TYPE=Release -DKORVINA_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target korvina3

# The program starts with the building-shell example open: a copy in the build folder, so that
# saving and the plan's lock file leave the shipped example alone. `make run-empty` starts it
# without a plan.
RUN_PLAN ?= $(RELEASE_DIR)/Projekte/rohbau-lindenstrasse.kvd

run: build
	@mkdir -p $(dir $(RUN_PLAN))
	@test -f $(RUN_PLAN) || cp examples/rohbau-lindenstrasse.kvd $(RUN_PLAN)
	$(RELEASE_DIR)/app/korvina3 $(RUN_PLAN)

run-empty: build
	$(RELEASE_DIR)/app/korvina3

test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja $(CONFIG) -DCMAKE_BUILD_TYPE=Debug -DKORVINA_SANITIZE=ON -DKORVINA_TESTS=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

# The tests that start threads, built apart with ThreadSanitizer: a race fails the run.
test-tsan: deps
	cmake -S . -B $(TSAN_DIR) -G Ninja $(CONFIG) -DCMAKE_BUILD_TYPE=Debug -DKORVINA_TSAN=ON -DKORVINA_TESTS=ON
	cmake --build $(TSAN_DIR) -j $(JOBS) --target threads_tests
	cd $(TSAN_DIR) && ctest --output-on-failure -L threads -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja $(CONFIG) -DCMAKE_BUILD_TYPE=Release -DKORVINA_TESTS=OFF -DKORVINA_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	for b in $(BENCH_DIR)/bench/*_bench; do $$b; done

fuzz:
	@bash scripts/install-deps fuzz
	cmake -S . -B $(FUZZ_DIR) -G Ninja $(CONFIG) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DKORVINA_TESTS=OFF -DKORVINA_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets
	bash scripts/run-fuzz $(FUZZ_DIR) $(FUZZ_TIME)

clean:
	rm -rf build
