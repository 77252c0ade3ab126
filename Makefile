# Tinkola: the commands a newcomer needs are `make test` and `make run`
# (`make build` only builds).

JOBS ?= $(shell nproc)
BUILD ?= build
GENERATOR = -G Ninja
# Configure quietly, but show cmake's warnings and errors.
CONFIGURE_QUIET = --log-level=WARNING

.PHONY: all deps deps-run configure configure-run build test test-shuffled test-fonts run bench sanitize fuzz clean

all: build

# Everything the tests, benchmarks and tools need, or (deps-run) only what
# building and running the picker needs.
deps:
	@bash scripts/install-deps.sh
deps-run:
	@bash scripts/install-deps.sh run

# Configures once: an existing build tree is left to the build tool, which
# runs cmake again by itself when a CMakeLists.txt changed. `make run` installs
# no benchmark references, so a tree it configures has the benchmarks off; the
# other rules configure such a tree again with them on, after installing them.
CONFIGURE = cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CONFIGURE_QUIET)
configure: deps
	@test -f $(BUILD)/build.ninja && ! grep -q '^TK_BENCH:BOOL=OFF' $(BUILD)/CMakeCache.txt || \
		$(CONFIGURE) -DTK_BENCH=ON
configure-run: deps-run
	@test -f $(BUILD)/build.ninja || $(CONFIGURE) -DTK_BENCH=OFF

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Every test is a process of its own, started in a random order.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900 --schedule-random

# Each test program run whole, its tests in a random order; the seed is
# printed, and TK_SHUFFLE_SEED=<seed> repeats an order.
test-shuffled: build
	@bash scripts/run-shuffled.sh $(BUILD) $(JOBS)

# The tests that measure text and pixels, once with each common desktop
# sans-serif font as the default (DejaVu, Noto, Liberation).
test-fonts: build
	@bash scripts/test-fonts.sh $(BUILD) '' $(JOBS)

# Starts the picker on the X11 display in DISPLAY (no Wayland). Installs and
# builds only the picker and what it needs, none of the tests and benchmarks.
run: configure-run
	@cmake --build $(BUILD) -j $(JOBS) --target tinkola
	@$(BUILD)/app/tinkola

bench: deps
	@cmake -S . -B build-bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release $(CONFIGURE_QUIET)
	@cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/*_bench; do echo "== $$b"; $$b || exit 1; done

sanitize: deps
	@cmake -S . -B build-sanitize $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DTK_SANITIZE=ON -DTK_BENCH=OFF $(CONFIGURE_QUIET)
	@cmake --build build-sanitize -j $(JOBS)
	@cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-system.supp \
		ctest --output-on-failure -j $(JOBS) --timeout 1800 -LE slow

# Builds the libFuzzer targets with clang; FUZZ_SECONDS per target. Inputs that
# crash a target are kept in build-fuzz/artifacts/<target>/. The image and
# document targets start from the hostile seeds scripts/gen-fuzz-seeds.py makes.
# Leaks inside system libraries (fontconfig under the options page's
# offscreen application) are suppressed as in the sanitize rule; the
# project's own leaks still end a run. Every target runs its time: a target
# that fails is named at the end, and the rule then fails.
FUZZ_SECONDS ?= 60
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DTK_FUZZ=ON -DTK_BENCH=OFF $(CONFIGURE_QUIET)
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@python3 scripts/gen-fuzz-seeds.py build-fuzz/corpus
	@failed=""; for f in build-fuzz/fuzz/*_fuzz; do n=$$(basename $$f); echo "== $$f"; \
		mkdir -p build-fuzz/corpus/$$n build-fuzz/artifacts/$$n; \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-system.supp \
		$$f -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build-fuzz/artifacts/$$n/ build-fuzz/corpus/$$n \
			|| failed="$$failed $$n"; done; \
	if [ -n "$$failed" ]; then echo "== failed:$$failed"; exit 1; fi; echo "== every target ran to its end"

clean:
	rm -rf build build-bench build-sanitize build-fuzz
