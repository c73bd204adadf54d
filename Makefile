# A thin front for the CMake presets.
#
#   make            build/zoravix, optimised
#   make test       build and run all tests (PRESET=sanitize: under the sanitizers)
#   make lint       check format, layering and the clang-tidy list; make format mends the format
#   make install    copy zoravix to PREFIX/bin

PRESET ?= release
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

BUILD_PACKAGES := g++ cmake ninja-build libfmt-dev libgtest-dev libgmock-dev
LINT_PACKAGES := clang-format clang-tidy libomp-dev python3

.PHONY: all configure test lint format install clean

all: configure
	cmake --build --preset $(PRESET) --parallel $(JOBS) --target zoravix

configure:
	@tools/install-packages $(BUILD_PACKAGES)
	cmake --preset $(PRESET) --log-level=WARNING $(CMAKE_OPTIONS)

test: configure
	cmake --build --preset $(PRESET) --parallel $(JOBS)
	ctest --preset $(PRESET) --parallel $(JOBS)

lint: configure
	@tools/install-packages $(LINT_PACKAGES)
	find src tests -name '*.h' -o -name '*.cpp' | xargs clang-format --dry-run --Werror
	tools/check-layers src
	find src -name '*.cpp' | xargs -P $(JOBS) -n 4 clang-tidy -p build --quiet

format:
	@tools/install-packages clang-format
	find src tests -name '*.h' -o -name '*.cpp' | xargs clang-format -i

install: all
	cmake --install build --prefix $(PREFIX)

clean:
	rm -rf build
