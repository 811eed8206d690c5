#!/usr/bin/env bash
# Ten game minutes of seed 3 on the sanitizer build's runner, run twice side by side with the same
# output: the AI covenants live beside the player's (diplomacy started), the world makes its quests while
# the player is out of town, the player takes them and a covenant member strikes the open bosses, so the
# covenant, quest and combat code runs under the sanitizers. The world checks of whole game hours play
# the release runner.
#   world-short-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/lib-world-run.sh"
world_runner_ready "$runner"
args=(--seed 3 --ticks 12000 --covenants --roam --take --covenant-attack --talk --quest QuestKillMonsters)
two_runs "first" "seed 3" "${args[@]}"
count=$(grep -c '^COVENANT ' "$scratch/first.txt" || true)
if [ "$count" -lt 3 ]; then
  echo "expected the starter world's covenants, got $count COVENANT lines:"
  tail -20 "$scratch/first.txt"
  exit 1
fi
if ! grep -q '^MADE QUEST [0-9]* QuestKillMonsters$' "$scratch/first.txt"; then
  echo "the hunt was not made"
  exit 1
fi
if ! grep -q '^TOOK QUEST ' "$scratch/first.txt"; then
  echo "the player took no quest in ten minutes:"
  grep -e '^QUEST ' -e '^MADE QUEST' "$scratch/first.txt" || true
  exit 1
fi
echo "seed 3, ten game minutes: $count covenants, $(grep -c '^TOOK QUEST ' "$scratch/first.txt") quests taken," \
  "$(grep -c '^SENT ' "$scratch/first.txt") lines sent, the same in two runs"
