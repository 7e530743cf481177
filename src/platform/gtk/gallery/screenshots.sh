#!/usr/bin/env bash
# Takes the gallery's screenshots in both colour schemes: docs/gallery-light.png and
# docs/gallery-dark.png. Run from the repository root after building ui-gallery.
set -euo pipefail
if [[ -z "${LUMENO_SCREENSHOT_INNER:-}" ]]; then
  LUMENO_SCREENSHOT_INNER=1 exec scripts/with-display.sh "$0" "$@"
fi
for scheme in light dark; do
  flag=""; [[ $scheme == dark ]] && flag="--dark"
  build/ui-gallery $flag &
  pid=$!
  xdotool search --sync --onlyvisible --name '^ui-gallery$' >/dev/null
  xdotool mousemove 0 0
  sleep 2
  geometry=$(xdotool search --onlyvisible --name '^ui-gallery$' getwindowgeometry --shell | head -n 5)
  eval "$geometry"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "docs/gallery-$scheme.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
