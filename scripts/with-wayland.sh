#!/usr/bin/env bash
# Runs a command in a headless Wayland session (weston's headless backend) inside its own D-Bus
# session, with no X display at all: anything that still called X11 would fail.
set -euo pipefail

runtime=$(mktemp -d /tmp/lumeno-wayland.XXXXXX)
chmod 700 "$runtime"
cleanup() {
  [[ -n "${weston_pid:-}" ]] && kill "$weston_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$runtime"
weston --backend=headless-backend.so --socket=wayland-lumeno --idle-time=0 --width=1600 \
  --height=1000 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [[ -S "$runtime/wayland-lumeno" ]] && break
  kill -0 "$weston_pid" 2>/dev/null || { echo "weston did not start:"; cat "$runtime/weston.log"; exit 1; }
  sleep 0.1
done
[[ -S "$runtime/wayland-lumeno" ]] || { echo "weston did not open its socket"; exit 1; }

unset DISPLAY
export WAYLAND_DISPLAY=wayland-lumeno
export GDK_BACKEND=wayland
export GSK_RENDERER="${GSK_RENDERER:-cairo}"
export NO_AT_BRIDGE=1
dbus-run-session -- "$@"
