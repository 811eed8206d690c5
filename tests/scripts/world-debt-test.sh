#!/usr/bin/env bash
# A world-quest hook reaches the player: in seed 3 a townsman in debt gives a debt quest; the recording
# player takes it and pays the debt off in donations, and its copy of the quest is solved, the same in two
# processes.
#   world-debt-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/lib-world-run.sh"
world_runner_ready "$runner"
args=(--seed 3 --ticks 2400 --covenants --roam --donate --quest QuestDebt)
two_runs "first" "seed 3" "${args[@]}"
if ! grep -q '^PAID DEBT .* state solved$' "$scratch/first.txt"; then
  echo "no debt quest of the player was solved by its donations:"
  grep -e '^MADE QUEST' -e '^NO QUEST' -e '^PAID DEBT' "$scratch/first.txt" || true
  exit 1
fi
grep '^PAID DEBT ' "$scratch/first.txt"
