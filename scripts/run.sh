#!/usr/bin/env bash
# Starts the program; on a machine without a display it runs on Xvfb with a window manager.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec build/lumeno-tools
fi
echo "run: no display found; starting on a virtual one (Xvfb). Screenshots: DISPLAY from /proc."
LUMENO_USE_DISPLAY=0 exec scripts/with-display.sh build/lumeno-tools
