#!/usr/bin/env bash
# Covenants and quests in two game hours of seed 7 with covenants on and a town attack made, run twice
# with the same output: the attack's waves are announced one after another, each "n of N" in order; the
# quests the AI covenants took ("QuestCov...") are told.
#   world-covenant-quests-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
args=(--seed 7 --ticks 144000 --covenants --quest QuestTownAttack)
# Side by side: each run is minutes of work under the sanitizers.
"$runner" "${args[@]}" > "$scratch/first.txt" 2> "$scratch/first.log" &
first=$!
"$runner" "${args[@]}" > "$scratch/second.txt" 2> /dev/null
wait "$first"
if ! cmp -s "$scratch/first.txt" "$scratch/second.txt"; then
  echo "two runs of seed 7 differ:"
  diff "$scratch/first.txt" "$scratch/second.txt" | head -20
  exit 1
fi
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
# Covenant credit needs covenants with members to do the deed. Members live through the hours,
# but their outings are fought in the abstract and kill no quest target, and the credit is told only for
# quests a player took: until covenants solve quests here the credit is told, not judged.
if grep '^COVENANT ' "$scratch/first.txt" | grep -v '"Player Clan"' | grep -q ' members [1-9]'; then
  if ! grep -q '^SENT msg .*\$\$QuestCov' "$scratch/first.txt"; then
    echo "INFO: no quest was taken by an AI covenant"
    grep '^COVENANT ' "$scratch/first.txt"
  fi
  grep -o '\$\$QuestCov[A-Za-z]*' "$scratch/first.txt" | sort | uniq -c || true
else
  echo "no AI covenant has members yet: covenant credit not checked"
fi
