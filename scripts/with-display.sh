#!/usr/bin/env bash
# Runs a command on a private X display with a real window manager (Xvfb + openbox) inside its
# own D-Bus session, as the end-to-end tests need. An existing DISPLAY is not used unless
# LUMENO_USE_DISPLAY=1.
set -euo pipefail

if [[ "${LUMENO_USE_DISPLAY:-0}" == 1 && -n "${DISPLAY:-}" ]]; then
  exec "$@"
fi

runtime=$(mktemp -d /tmp/lumeno-runtime.XXXXXX)
chmod 700 "$runtime"
cleanup() {
  [[ -n "${wm_pid:-}" ]] && kill "$wm_pid" 2>/dev/null || true
  [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and tells it on a file descriptor.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp +extension GLX >"$runtime/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 display_number <&3 || { echo "Xvfb did not start:"; cat "$runtime/xvfb.log"; exit 1; }
exec 3>&-
export DISPLAY=":$display_number"
export XDG_RUNTIME_DIR="$runtime"
export GSK_RENDERER="${GSK_RENDERER:-cairo}"
export GDK_BACKEND=x11
export NO_AT_BRIDGE=1

openbox --sm-disable >"$runtime/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

dbus-run-session -- "$@"
