#!/usr/bin/env bash
# A place the player explores becomes a knowledge quest for the AI covenants that have not sighted it:
# two game minutes of seed 7 with covenants on, run twice with the same output; more than one covenant
# asks, and every such quest names the explored place, alive, and the place's own level.
#   world-place-knowledge-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/lib-world-run.sh"
world_runner_ready "$runner"
args=(--seed 7 --ticks 2400 --covenants --explore)
two_runs "first" "seed 7" "${args[@]}"
read -r place level < <(awk '$1 == "EXPLORED" { print $2, $4; exit }' "$scratch/first.txt") || true
if [ -z "${place:-}" ]; then
  echo "the player explored no place"
  grep -e '^NOTHING TO EXPLORE' "$scratch/first.txt" || true
  exit 1
fi
# QUEST <index> type 65 ... target <id>:<state> state new ... at <level>
made=$(grep '^QUEST .* type 65 .* state new ' "$scratch/first.txt" || true)
if [ -z "$made" ]; then
  echo "no AI covenant asked for news of place $place"
  exit 1
fi
echo "$made"
# Each covenant asks for itself: the first one's quest does not stand in for the others'.
if [ "$(echo "$made" | wc -l)" -lt 2 ]; then
  echo "only one AI covenant asked for news of place $place"
  exit 1
fi
if echo "$made" | grep -v -e " target $place:alive " | grep -q .; then
  echo "a knowledge quest about another place than $place, or a place not in the world"
  exit 1
fi
if echo "$made" | grep -v -e " at $level\$" | grep -q .; then
  echo "a knowledge quest whose level is not the place's level $level"
  exit 1
fi
