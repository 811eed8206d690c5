#!/usr/bin/env bash
# The world sizes a player picks: each makes more levels than the one below it, a Huge world 180 or
# more, and a game hour of a Huge world with covenants and the world's quests plays to its end, the same
# in two runs. A size the runner does not know is refused.
#   world-sizes-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/lib-world-run.sh"
world_runner_ready "$runner"
last=0
for size in Tiny Small Standard Large Huge; do
  levels=$("$runner" --seed 7 --ticks 0 --size "$size" 2>/dev/null | sed -n "s/^WORLD $size levels \([0-9]*\)$/\1/p")
  if [ -z "$levels" ] || [ "$levels" -le "$last" ]; then
    echo "a $size world made ${levels:-no} levels, after $last for the size below it"
    exit 1
  fi
  echo "$size: $levels levels"
  last=$levels
done
if [ "$last" -lt 180 ]; then
  echo "a Huge world made $last levels, fewer than 180"
  exit 1
fi
status=0
"$runner" --size Giant --ticks 0 >/dev/null 2>"$scratch/refused.txt" || status=$?
if [ "$status" -ne 2 ] || ! grep -q 'bad option --size Giant' "$scratch/refused.txt"; then
  echo "an unknown size gave status $status: $(cat "$scratch/refused.txt")"
  exit 1
fi
two_runs "huge" "a Huge world of seed 7" --size Huge --seed 7 --covenants --roam --ticks 72000
if ! grep -q '^WORLD Huge levels ' "$scratch/huge.txt" || [ "$(grep -c '^COVENANT ' "$scratch/huge.txt")" -lt 3 ]; then
  echo "the Huge world's hour did not play to its end:"
  grep -v '^SENT ' "$scratch/huge.txt" | tail -20
  exit 1
fi
echo "a game hour of a Huge world: $(grep -c '^QUEST .* state new ' "$scratch/huge.txt") world quests made, the same in two runs"
