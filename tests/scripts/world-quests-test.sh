#!/usr/bin/env bash
# Quests that act on the world: one seed runs a game hour with a thief loose in town, twice, with the
# same output; the thief robs a vendor (the notice goes out and the town's stock shrinks).
#   world-quests-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
args=(--seed 7 --ticks 72000 --covenants --quest QuestThief)
"$runner" "${args[@]}" > "$scratch/first.txt" 2> "$scratch/first.log"
"$runner" "${args[@]}" > "$scratch/second.txt" 2> "$scratch/second.log"
if ! cmp -s "$scratch/first.txt" "$scratch/second.txt"; then
  echo "two runs of seed 7 differ:"
  diff "$scratch/first.txt" "$scratch/second.txt" | head -20
  exit 1
fi
if ! grep -q '^MADE QUEST [0-9]* QuestThief$' "$scratch/first.txt"; then
  echo "the thief quest was not made"
  exit 1
fi
if ! grep -q '^SENT msg .*QuestThiefItemsStolen' "$scratch/first.txt"; then
  echo "the thief stole nothing in an hour"
  exit 1
fi
before=$(grep '^VENDORS ' "$scratch/first.txt" | head -1 | awk '{print $4}')
after=$(grep '^VENDORS ' "$scratch/first.txt" | tail -1 | awk '{print $4}')
if [ "$after" -ge "$before" ]; then
  echo "the vendors' stock did not shrink: $before then $after"
  exit 1
fi
grep -E '^SENT msg .*(QuestThief|Monster(UsedPotion|Retreat|Fleeing|UsedElixir|UsedPowerup|UsedResistance|Reinforcement))' \
  "$scratch/first.txt" | head -5
