# The two commands of the README (make run, make test) plus build and bench.
# Each first makes sure the Debian packages and the icon library are present.
PRESET ?= release
BUILD_DIR := build

.PHONY: all deps build run test test-asan test-tsan bench catalogue release package clean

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

# The threaded cores (the UI thread's posting, the bridge's workers and requests, the updater's
# check cycle and HTTP client) under ThreadSanitizer: only their test programs are built.
test-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan
	@ctest --preset tsan

bench: build
	@scripts/bench.sh

# Signs a company catalogue feed: make catalogue KEY=catalogue-key.pem FEED=feed.json
catalogue:
	@scripts/sign-catalogue.sh sign "$(KEY)" "$(FEED)"

# make release KEY=path/to/ed25519.pem FEED=https://…/update-linux-amd64.json [NOTES=notes.md]
release: deps
	@test -n "$(KEY)" -a -n "$(FEED)" || { echo "usage: make release KEY=<Ed25519 key file> FEED=<feed address> [NOTES=<Markdown file>]" >&2; exit 2; }
	@scripts/release.sh "$(KEY)" "$(FEED)" $(NOTES)

# The Debian package (installs to /usr, self-update off), left in build/.
package: deps
	@scripts/package.sh

clean:
	rm -rf build build-debug build-asan build-tsan build-release build-package dist
