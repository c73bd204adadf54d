# A thin front for the CMake presets.
#
#   make            build/zoravix, optimised
#   make example    run the example valley in build/example (and bring Python 3 to draw it)
#   make chapter    run the code of docs/first-basin.md on a generated basin of each kind
#   make test       build and run all tests (PRESET=sanitize: under the sanitizers)
#   make fuzz       damage drawn catchments under the sanitizers (FUZZ_RUNS=100000)
#   make lint       check format, layering and the clang-tidy list; make format mends the format
#   make bench      measure speed and memory (BENCH_COLUMNS=1200: on a finer raster)
#   make install    copy zoravix to PREFIX/bin

PRESET ?= release
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
BENCH_COLUMNS ?= 400
FUZZ_RUNS ?= 1000
FUZZ_SEED ?= 1
FUZZ_JOBS ?= $(JOBS)

BUILD_DIR := build$(if $(filter release,$(PRESET)),,/$(PRESET))

BUILD_PACKAGES := g++ cmake ninja-build libfmt-dev libgtest-dev libgmock-dev
LINT_PACKAGES := clang-format clang-tidy libomp-dev python3

.PHONY: all configure example chapter bench fuzz test lint format install clean

all: configure
	cmake --build --preset $(PRESET) --parallel $(JOBS) --target zoravix

configure:
	@tools/install-packages $(BUILD_PACKAGES)
	cmake --preset $(PRESET) --log-level=WARNING $(CMAKE_OPTIONS)

example: all
	@tools/install-packages python3
	@rm -rf build/example && cp -r examples/valley build/example
	@echo "Running three years of the example valley ..."
	@cd build/example && ../../$(BUILD_DIR)/zoravix model.ctrl >run.log || { tail -n 20 run.log; exit 1; }
	@awk '/^LIN. R-SQUARE/ { print "Nash-Sutcliffe efficiency at the outlet:", $$NF }' \
	  build/example/output/discharge.txt
	@echo "The results are in build/example/output; the river is in discharge.txt."
	@echo "To draw it: examples/plot_hydrograph.py build/example build/example/hydrograph.svg"

chapter: all
	@tools/install-packages python3 python3-numpy
	tests/first-basin/run-chapter $(BUILD_DIR)/zoravix

bench: all
	@tools/install-packages python3
	bench/bench.py $(BUILD_DIR)/zoravix --columns $(BENCH_COLUMNS)

fuzz:
	@$(MAKE) --no-print-directory all PRESET=sanitize JOBS=$(JOBS)
	@tools/install-packages python3
	tools/damage-runs build/sanitize/zoravix --runs $(FUZZ_RUNS) --seed $(FUZZ_SEED) \
	  --jobs $(FUZZ_JOBS) --keep build/fuzz

test: configure
	cmake --build --preset $(PRESET) --parallel $(JOBS)
	ctest --preset $(PRESET) --parallel $(JOBS)

lint: configure
	@tools/install-packages $(LINT_PACKAGES)
	find src tests -name '*.h' -o -name '*.cpp' | xargs clang-format --dry-run --Werror
	tools/check-layers src
	find src -name '*.cpp' | xargs -P $(JOBS) -n 4 clang-tidy -p build --quiet --extra-arg=-Wno-unknown-warning-option

format:
	@tools/install-packages clang-format
	find src tests -name '*.h' -o -name '*.cpp' | xargs clang-format -i

install: all
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

clean:
	rm -rf build
