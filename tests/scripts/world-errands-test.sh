#!/usr/bin/env bash
# Covenant ships on their errands in the running world: two AI covenants at war, planets and one ship
# per errand beside the player; one seed runs half a game hour in two processes side by side, the
# runs match, the sent lines hold a colonization or a delivery print, and every ship ends on its
# errand, done with it or used up, none stuck for more than 20 ticks.
#   world-errands-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/lib-world-run.sh"
world_runner_ready "$runner"
args=(--seed 11 --ticks 36000 --covenants --errands)
two_runs "first" "seed 11" "${args[@]}"
grep '^ERRAND ' "$scratch/first.txt" || true
if ! grep -q -E '^SENT .*(XColonizesYInZ|DiplomatPrint|FoodFreighterPrint|GoodsFreighterPrint|MineralsFreighterPrint|TouristPrint)' \
    "$scratch/first.txt"; then
  echo "no colonization and no delivery in half a game hour"
  exit 1
fi
count=$(grep -c '^ERRAND ' "$scratch/first.txt" || true)
if [ "$count" -lt 8 ]; then
  echo "expected 8 ERRAND lines, got $count"
  exit 1
fi
if grep '^ERRAND ' "$scratch/first.txt" |
    awk '{ for (i = 1; i < NF; ++i) { if ($i == "state") s = $(i + 1); if ($i == "stuck") n = $(i + 1) }
           if (s == "other" || n > 20) bad = 1 }
         END { exit bad ? 0 : 1 }'; then
  echo "a ship is neither on its errand nor done, or stuck:"
  grep '^ERRAND ' "$scratch/first.txt"
  exit 1
fi
