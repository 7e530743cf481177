# The two commands of the README (make run, make test) plus build and bench.
# Each first makes sure the Debian packages and the icon library are present.
PRESET ?= release
BUILD_DIR := build

.PHONY: all deps build run test test-asan bench clean

all: build

deps:
	@scripts/deps.sh

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET)

run: build
	@scripts/run.sh

test: build
	@scripts/test.sh

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@ctest --preset asan

bench: build
	@scripts/bench.sh

clean:
	rm -rf build build-debug build-asan
