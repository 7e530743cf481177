#!/usr/bin/env bash
# Runs every benchmark program and ends with the BENCH lines of all of them.
set -euo pipefail
cd "$(dirname "$0")/.."
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
for program in build/bench/*/bench_*; do
  [[ -x "$program" ]] || continue
  echo "== $program"
  scripts/with-display.sh "$program" | tee -a "$summary"
done
echo
echo "== figures"
grep '^BENCH ' "$summary" || true
