#!/usr/bin/env bash
# Covenants and quests in two game hours of seed 3 with covenants on and a town attack made, run twice
# with the same output: the attack's waves are announced one after another, each "n of N" in order; a
# member of an AI covenant fells a boss the player took, so that covenant solves the quest, the player is
# told ("QuestCov..."), and the giver's covenant's relation toward the solver moves.
#   world-covenant-quests-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/lib-world-run.sh"
world_runner_ready "$runner"
# Seed 3: whether a solve moves the giver's covenant's relation depends on where that relation stands
# (one held at 95 moves no further), a matter of the run's draws, which every starter chat line or
# creature shifts. With today's content seeds 3, 5, 9, 11, 13, 14 and 15 show moved relations and seed
# 7 none; of those, seed 3's two hours are among the quickest to play (a third of seed 11's).
args=(--seed 3 --ticks 144000 --covenants --quest QuestTownAttack --take --covenant-attack)
# Side by side: each run is most of a minute of work.
two_runs "first" "seed 3" "${args[@]}"
if ! grep -q '^MADE QUEST [0-9]* QuestTownAttack$' "$scratch/first.txt"; then
  echo "the town attack was not made"
  exit 1
fi
# The waves as "number of total", in the order they were sent.
waves=$(grep -o 'QuestInvasionWave~<[0-9]*@@[0-9]*' "$scratch/first.txt" | sed 's/.*~<//; s/@@/ /' || true)
if [ -z "$waves" ]; then
  echo "no wave of the town attack was announced"
  exit 1
fi
expected=1
while read -r n total; do
  if [ "$n" -ne "$expected" ] || [ "$n" -gt "$total" ]; then
    echo "wave $n of $total announced where wave $expected was due"
    exit 1
  fi
  expected=$((expected + 1))
done <<< "$waves"
echo "waves announced: $((expected - 1))"
if ! grep -q '^SENT msg .*\$\$QuestCov' "$scratch/first.txt"; then
  echo "no quest the player took was solved by an AI covenant"
  grep -e '^COVENANT ' -e '^CREDIT ' "$scratch/first.txt" || true
  exit 1
fi
grep -o '\$\$QuestCov[A-Za-z]*' "$scratch/first.txt" | sort | uniq -c
# CREDIT <quest> <solver> <giver's covenant> <relation before> <after>: some solve for a covenant other
# than the solver's moved that covenant's relation toward the solver.
if ! grep '^CREDIT ' "$scratch/first.txt" | awk '$4 >= 0 && $3 != $4 && $5 != $6 { moved = 1 } END { exit !moved }'; then
  echo "no AI covenant's solve moved the giver's covenant's relation toward it"
  grep '^CREDIT ' "$scratch/first.txt" || true
  exit 1
fi
grep '^CREDIT ' "$scratch/first.txt"
