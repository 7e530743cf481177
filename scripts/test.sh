#!/usr/bin/env bash
# The whole suite: unit and view tests, then end-to-end tests on Xvfb + openbox.
set -euo pipefail
cd "$(dirname "$0")/.."
ctest --test-dir build --output-on-failure -j2 -LE e2e
scripts/with-display.sh ctest --test-dir build --output-on-failure -L e2e
