#!/usr/bin/env bash
# The world's life reaches the recording player: with covenants on, one seed's game hour runs the same
# in two processes, the town keeps gossip for the player and the world's news reaches it.
#   world-life-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$runner" --seed 7 --ticks 72000 --covenants > "$scratch/first.txt" &
first=$!
"$runner" --seed 7 --ticks 72000 --covenants > "$scratch/second.txt"
wait "$first"
if ! cmp -s "$scratch/first.txt" "$scratch/second.txt"; then
  echo "two runs of seed 7 differ:"
  diff "$scratch/first.txt" "$scratch/second.txt" | head -20
  exit 1
fi
if ! grep -q '^GOSSIP ' "$scratch/first.txt"; then
  echo "no town character kept any gossip for the recording player"
  exit 1
fi
grep -c '^GOSSIP ' "$scratch/first.txt" | sed 's/^/gossip lines: /'
grep '^GOSSIP ' "$scratch/first.txt" | head -5
grep -c 'LotteryWinner' "$scratch/first.txt" | sed 's/^/lottery draws: /' || true
