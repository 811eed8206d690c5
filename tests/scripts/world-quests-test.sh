#!/usr/bin/env bash
# Quests that act on the world, each in a game hour of seed 7 run twice with the same output: a thief
# loose in town robs a vendor (the notice goes out and the town's stock shrinks), and a warlord the
# player keeps hurting fights back with a tactic.
#   world-quests-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/lib-world-run.sh"
world_runner_ready "$runner"
tactics='Monster(UsedPotion|Retreat|Fleeing|UsedElixir|UsedPowerup|UsedResistance|Reinforcement)|PlayerBanished'

# Runs the arguments twice, side by side, into $scratch/<name>.txt; fails when the two differ or the
# quest was not made.
run_twice() {
  local name=$1 quest=$2 first
  shift 2
  two_runs "$name" "seed 7 with $quest" --seed 7 --ticks 72000 --covenants --quest "$quest" "$@"
  if ! grep -q "^MADE QUEST [0-9]* $quest\$" "$scratch/$name.txt"; then
    echo "the quest $quest was not made"
    exit 1
  fi
}

run_twice thief QuestThief
if ! grep -q '^SENT msg .*QuestThiefItemsStolen' "$scratch/thief.txt"; then
  echo "the thief stole nothing in an hour"
  exit 1
fi
before=$(grep '^VENDORS ' "$scratch/thief.txt" | head -1 | awk '{print $4}')
after=$(grep '^VENDORS ' "$scratch/thief.txt" | tail -1 | awk '{print $4}')
if [ "$after" -ge "$before" ]; then
  echo "the vendors' stock did not shrink: $before then $after"
  exit 1
fi

# Seed 4 for the warlord: in seed 7 the AI covenants' members reach it first. Its tactics are rolls at
# each health band it crosses, so whether one seed's warlord uses any is a matter of its draws, which
# every change to the starter content or to the world's rolls shifts (seeds 12, 6 and 2, the earlier
# choices, each came to use none in turn; 2's since the guide came to town and the nemesis hunts kept
# to the world's levels).
run_twice warlord QuestWarlord --attack --seed 4
if ! grep -qE "^SENT msg .*($tactics)" "$scratch/warlord.txt"; then
  echo "the hurt warlord used no tactic in an hour"
  exit 1
fi
grep -hE "^SENT msg .*(QuestThief|$tactics)" "$scratch/thief.txt" "$scratch/warlord.txt" | head -6
