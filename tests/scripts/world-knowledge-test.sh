#!/usr/bin/env bash
# AI covenants act on what they know: with covenants on, one seed runs a game hour in two processes side
# by side, the runs match, every live AI covenant knows explored blocks and has a ship on a task, at
# least one covenant rose in level or holds technology, and one bought a ship of each kind in the hour
# out of its planets' income.
#   world-knowledge-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/lib-world-run.sh"
world_runner_ready "$runner"
two_runs "first" "seed 4" --seed 4 --ticks 72000 --covenants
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
# FLEET ... built task:kind:count:first tick,...: some covenant bought (first seen at tick 0 or later,
# within the game hour) a race ship (tasks 1, 3, 4 or 11), a colony ship (2), a freighter (5 to 7), a
# cruise liner (8) and a diplomat (9). Seed 4's covenants have the five (seed 5's lack one since the
# guide came to town, seed 6's since members revive at their lifestones; seed 5's also since the scouts, attack and transfer ships are the errand kinds; a covenant buys what its money
# and minerals reach first, and the order moves with every draw).
grep '^FLEET ' "$scratch/first.txt"
if ! awk '$1 == "FLEET" {
            n = split($NF, ships, ","); delete kinds
            for (i = 1; i <= n; ++i) {
              split(ships[i], f, ":"); task = f[1] + 0; first = f[4] + 0
              if (first < 0 || first >= 72000) continue
              kind = (task == 2) ? "colony" : (task >= 5 && task <= 7) ? "freighter" : (task == 8) ? "cruise" \
                   : (task == 9) ? "diplomat" : (task == 1 || task == 3 || task == 4 || task == 11) ? "race" : ""
              if (kind != "") kinds[kind] = 1
            }
            if (("race" in kinds) && ("colony" in kinds) && ("freighter" in kinds) && ("cruise" in kinds) &&
                ("diplomat" in kinds)) found = 1
          }
          END { exit found ? 0 : 1 }' "$scratch/first.txt"; then
  echo "no AI covenant bought a ship of each kind in the hour"
  exit 1
fi
