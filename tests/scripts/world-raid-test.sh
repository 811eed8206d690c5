#!/usr/bin/env bash
# AI covenants raid each other: with covenants on, one seed runs a game hour in two processes side
# by side, the runs match, at least one raid starts and ends, and every live AI covenant keeps at least
# its hero (a member slot).
#   world-raid-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/lib-world-run.sh"
world_runner_ready "$runner"
# Seed 4: seed 1's raids since covenant members revive and raiders stay no longer end within the hour,
# nor seed 2's since the guide came to town and the nemesis hunts kept to the world's levels.
two_runs "first" "seed 4" --seed 4 --ticks 72000 --covenants
grep '^RAID ' "$scratch/first.txt" | head -10 || true
# A raid that starts (relation state 4, raid) and, later, ends out of that state: the same raider and target.
if ! awk '$1 == "RAID" && $5 == "start" && $7 == 4 { open[$3 " " $4] = 1 }
          $1 == "RAID" && $5 == "end" && $7 != 4 && open[$3 " " $4] { found = 1 }
          END { exit found ? 0 : 1 }' "$scratch/first.txt"; then
  echo "no raid started and ended in a game hour"
  exit 1
fi
if grep '^COVENANT ' "$scratch/first.txt" | grep -v '"Player Clan"' | grep ' live 1$' |
    grep -q -e ' members [0-9]*/[0-9]*/0 ' -e ' hero 0 '; then
  echo "a live covenant has lost its hero:"
  grep '^COVENANT ' "$scratch/first.txt"
  exit 1
fi
grep '^COVENANT ' "$scratch/first.txt"
