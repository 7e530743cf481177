# The two commands of the README (make run, make test) plus build and bench.
# Each first makes sure the Debian packages and the icon library are present.
PRESET ?= release
BUILD_DIR := build

.PHONY: all deps build run test test-asan bench catalogue release clean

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

# Signs a company catalogue feed: make catalogue KEY=catalogue-key.pem FEED=feed.json
catalogue:
	@scripts/sign-catalogue.sh sign "$(KEY)" "$(FEED)"

# make release KEY=path/to/ed25519.pem FEED=https://…/update-linux-amd64.json [NOTES=notes.md]
release: deps
	@test -n "$(KEY)" -a -n "$(FEED)" || { echo "usage: make release KEY=<Ed25519 key file> FEED=<feed address> [NOTES=<Markdown file>]" >&2; exit 2; }
	@scripts/release.sh "$(KEY)" "$(FEED)" $(NOTES)

clean:
	rm -rf build build-debug build-asan build-release dist
