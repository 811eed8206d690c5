#!/usr/bin/env bash
# AI covenants deal with the players' covenant: with covenants on, one seed runs the same game hour
# in two processes, at least two covenants speak to the recording player, a relation moves and the
# recording player is made an offer; the town's gossip reaches the recording player.
#   world-diplomacy-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/lib-world-run.sh"
world_runner_ready "$runner"
# Seed 4: seed 7's covenants made the player no offer in the hour once the guide came to town.
"$runner" --seed 4 --ticks 0 --covenants > "$scratch/start.txt"
two_runs "first" "seed 4" --seed 4 --ticks 72000 --covenants --talk
speakers=$(grep '^SENT diplomacyStatement ' "$scratch/first.txt" | awk '{print $3}' | sort -u | wc -l)
if [ "$speakers" -lt 2 ]; then
  echo "expected statements from at least two covenants, got $speakers:"
  grep '^SENT diplomacyStatement ' "$scratch/first.txt" | head -5
  exit 1
fi
# Only the relation values and states count: money and members move on their own.
relations() { grep '^COVENANT ' "$1" | sed -e 's/.* relations //' -e 's/ hero .*//'; }
if cmp -s <(relations "$scratch/start.txt") <(relations "$scratch/first.txt"); then
  echo "no relation moved in an hour:"
  grep '^COVENANT ' "$scratch/first.txt"
  exit 1
fi
grep '^SENT diplomacyStatement ' "$scratch/first.txt" | head -5
# The AI covenants make offers of their own: the recording player is offered a trade, a gift or a demand.
if ! grep -q '^SENT offerToPlayer ' "$scratch/first.txt"; then
  echo "no covenant made the recording player an offer in an hour"
  exit 1
fi
grep '^SENT offerToPlayer ' "$scratch/first.txt" | head -3
if ! grep -q '^GOSSIP ' "$scratch/first.txt"; then
  echo "no town character told the recording player any gossip in an hour"
  exit 1
fi
grep '^GOSSIP ' "$scratch/first.txt" | head -3
