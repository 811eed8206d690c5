#!/usr/bin/env bash
# AI covenants act on what they know: with covenants on, one seed runs a game hour in two processes side
# by side, the runs match, every live AI covenant knows explored blocks and has a ship on a task, and at
# least one covenant rose in level or holds technology.
#   world-knowledge-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$runner" --seed 9 --ticks 72000 --covenants > "$scratch/first.txt" &
first=$!
"$runner" --seed 9 --ticks 72000 --covenants > "$scratch/second.txt"
wait "$first"
if ! cmp -s "$scratch/first.txt" "$scratch/second.txt"; then
  echo "two runs of seed 9 differ:"
  diff "$scratch/first.txt" "$scratch/second.txt" | head -20
  exit 1
fi
grep '^KNOWLEDGE ' "$scratch/first.txt"
if ! grep -q '^KNOWLEDGE ' "$scratch/first.txt"; then
  echo "no AI covenant lives at the end of the hour"
  exit 1
fi
# Fields: 1 KNOWLEDGE, 2 index, 4 level, 6 start, 8 technology, 10 researched, 12 blocks, 18 tasked, 20 ships,
# 22 members in the first town.
if awk '$1 == "KNOWLEDGE" && $12 < 1 { bad = 1 } END { exit bad ? 0 : 1 }' "$scratch/first.txt"; then
  echo "an AI covenant has no explored block"
  exit 1
fi
if awk '$1 == "KNOWLEDGE" && $20 < 1 { bad = 1 } END { exit bad ? 0 : 1 }' "$scratch/first.txt"; then
  echo "an AI covenant has no ship on a task"
  exit 1
fi
if ! awk '$1 == "KNOWLEDGE" && ($4 > $6 || $8 > 0 || $10 > 0) { found = 1 } END { exit found ? 0 : 1 }' \
    "$scratch/first.txt"; then
  echo "no AI covenant rose in level or gained technology in a game hour"
  exit 1
fi
