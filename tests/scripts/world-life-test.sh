#!/usr/bin/env bash
# The world's life reaches the players: with covenants and the world's quests on, and a donation to the
# town's shrine keeper, one seed runs the same game hour in two processes, and the town's gossip, a lottery
# draw and a new world quest's announcement reach the recording player; the player fetches the item a world
# quest laid out on a level, and picking it up completes the player's copy of the quest.
#   world-life-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/lib-world-run.sh"
world_runner_ready "$runner"
# Seed 3: in seed 2, chosen for a while, no laid-out item the player fetches completes its quest within
# the hour since the guide came to town and the errand ships go out (the item and its level move with
# every draw; seeds 1 and 5 hold too, 4, 6 and 7 do not).
two_runs "first" "seed 3" --seed 3 --ticks 72000 --covenants --roam --talk --donate --gather
if ! grep -q '^DONATED [1-9]' "$scratch/first.txt"; then
  echo "the recording player made the shrine keeper no donation:"
  grep -e '^DONATED ' -e '^NO DONATION' "$scratch/first.txt" || true
  exit 1
fi
if ! grep -q '^GOSSIP ' "$scratch/first.txt"; then
  echo "no town character told the recording player any gossip in an hour"
  exit 1
fi
grep '^GOSSIP ' "$scratch/first.txt" | head -3
if ! grep -q '^SENT msg 4 "\$\$LotteryWinner~' "$scratch/first.txt"; then
  echo "no lottery was drawn in an hour:"
  grep 'Lottery' "$scratch/first.txt" || true
  exit 1
fi
grep '^SENT msg 4 "\$\$LotteryWinner~' "$scratch/first.txt" | head -3
if ! grep -q '^SENT msg 9 "\$\$QuestAnnounce' "$scratch/first.txt"; then
  echo "no new world quest was announced to the recording player in an hour:"
  grep '^QUEST .* state new ' "$scratch/first.txt" | head -5 || true
  exit 1
fi
grep '^SENT msg 9 "\$\$QuestAnnounce' "$scratch/first.txt" | head -3
if ! grep -q '^GATHERED [0-9]* [1-9][0-9]* state solved' "$scratch/first.txt"; then
  echo "no quest item the recording player picked up completed its quest in an hour:"
  grep -e '^GATHERED ' -e '^QUEST .* type 7 ' "$scratch/first.txt" | head -5 || true
  exit 1
fi
grep '^GATHERED ' "$scratch/first.txt" | head -3
