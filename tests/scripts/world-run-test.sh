#!/usr/bin/env bash
# The headless world runner: one seed runs the same world in two processes, and the run ends with one
# COVENANT line for each covenant of the starter world.
#   world-run-test.sh <lifestone-world-run> [covenants]
set -euo pipefail
runner=$1
expected=${2:-3}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$runner" --seed 7 --ticks 1200 > "$scratch/first.txt"
"$runner" --seed 7 --ticks 1200 > "$scratch/second.txt"
if ! cmp -s "$scratch/first.txt" "$scratch/second.txt"; then
  echo "two runs of seed 7 differ:"
  diff "$scratch/first.txt" "$scratch/second.txt" | head -20
  exit 1
fi
count=$(grep -c '^COVENANT ' "$scratch/first.txt" || true)
if [ "$count" -ne "$expected" ]; then
  echo "expected $expected COVENANT lines, got $count:"
  tail -20 "$scratch/first.txt"
  exit 1
fi
grep '^COVENANT ' "$scratch/first.txt"
