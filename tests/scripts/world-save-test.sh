#!/usr/bin/env bash
# The saved running world: seed 7 runs 1200 ticks (one minute, its starter quests open) and saves the
# world; a second process loads that file and saves it again, and the two files are byte-equal. The
# save leaves no temporary beside the file.
#   world-save-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
source "$(dirname "$0")/lib-world-run.sh"
world_runner_ready "$runner"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
data=$scratch/data
if ! "$runner" --seed 7 --ticks 1200 --data "$data" --save > "$scratch/first.txt"; then
  echo "the first run failed:"; tail -20 "$scratch/first.txt"; exit 1
fi
file=$(sed -n 's/^SAVED \(.*\) quests [0-9]*$/\1/p' "$scratch/first.txt")
quests=$(sed -n 's/^SAVED .* quests \([0-9]*\)$/\1/p' "$scratch/first.txt")
if [ -z "$file" ] || [ ! -s "$file" ]; then
  echo "the first run saved no world file"; tail -5 "$scratch/first.txt"; exit 1
fi
# The quests' own records are compared along with the rest whenever the minute left some open.
cp "$file" "$scratch/first.wld"
if ! "$runner" --seed 7 --ticks 0 --data "$data" --load --save > "$scratch/second.txt"; then
  echo "loading and saving again failed:"; tail -20 "$scratch/second.txt"; exit 1
fi
if ! cmp "$scratch/first.wld" "$file"; then
  echo "the re-saved world differs from the saved one ($(stat -c %s "$scratch/first.wld") and $(stat -c %s "$file") bytes)"
  cmp -l "$scratch/first.wld" "$file" | head -20
  exit 1
fi
if ls "$(dirname "$file")" | grep -q '\.tmp$'; then
  echo "a temporary file was left beside the world file"; exit 1
fi
echo "world file of seed 7 after 1200 ticks: $(stat -c %s "$file") bytes, $quests quests, equal after load and save"

# One quest of each starter family (hunt, group, rescue, escort, renegade, thief, town attack), saved and
# loaded by a second process: the file is the same, every quest keeps its giver, target and subject (the
# same entities, by id), and the load runs no quest's one-off again (no announcement, no new townsman).
families=(QuestKillMonsters QuestKillMonsterGroup QuestRescueNpc QuestEscort QuestRenegade QuestThief QuestTownAttack)
args=()
for family in "${families[@]}"; do args+=(--quest "$family"); done
data=$scratch/families
if ! "$runner" --seed 7 --ticks 200 --data "$data" --save "${args[@]}" > "$scratch/made.txt"; then
  echo "the run with one quest of each family failed:"; tail -20 "$scratch/made.txt"; exit 1
fi
if grep -q '^NO QUEST ' "$scratch/made.txt"; then
  echo "a starter quest could not be made:"; grep '^NO QUEST ' "$scratch/made.txt"; exit 1
fi
file=$(sed -n 's/^SAVED \(.*\) quests [0-9]*$/\1/p' "$scratch/made.txt")
cp "$file" "$scratch/made.wld"
if ! "$runner" --seed 7 --ticks 0 --data "$data" --load --save > "$scratch/loaded.txt"; then
  echo "loading the quests' world failed:"; tail -20 "$scratch/loaded.txt"; exit 1
fi
if ! cmp -s "$scratch/made.wld" "$file"; then
  echo "the world with one quest of each family differs after load and save"; exit 1
fi
quest_lines() { grep '^QUEST ' "$1" | grep -v ' state new ' || true; }
if ! diff <(quest_lines "$scratch/made.txt") <(quest_lines "$scratch/loaded.txt") > "$scratch/quests.diff"; then
  echo "the loaded quests differ from the saved ones:"; head -20 "$scratch/quests.diff"; exit 1
fi
if grep -E '^SENT .*(QuestAnnounce|MADE QUEST)' "$scratch/loaded.txt"; then
  echo "the load ran a quest's one-off again"; exit 1
fi
echo "$(quest_lines "$scratch/made.txt" | wc -l) quests of ${#families[@]} families kept their objects through a load"
