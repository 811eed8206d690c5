#!/usr/bin/env bash
# The town's moods in the headless world: twenty game minutes of seed 3 (24000 ticks) give the same
# happiness, hunger and morale digest of the townsfolk in two processes, and the town has characters.
#   world-moods-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
source "$(dirname "$0")/lib-world-run.sh"
world_runner_ready "$runner"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$runner" --seed 3 --ticks 24000 | grep '^MOODS ' > "$scratch/first.txt" &
first=$!
"$runner" --seed 3 --ticks 24000 | grep '^MOODS ' > "$scratch/second.txt"
wait "$first"
if ! cmp -s "$scratch/first.txt" "$scratch/second.txt"; then
  echo "two runs of seed 3 give different moods:"
  cat "$scratch/first.txt" "$scratch/second.txt"
  exit 1
fi
if ! grep -q '^MOODS npcs [1-9][0-9]* ' "$scratch/first.txt"; then
  echo "no townsfolk in the moods line:"
  cat "$scratch/first.txt"
  exit 1
fi
cat "$scratch/first.txt"
