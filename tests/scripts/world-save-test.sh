#!/usr/bin/env bash
# The saved running world: seed 7 runs 1200 ticks (one minute, its starter quests open) and saves the
# world; a second process loads that file and saves it again, and the two files are byte-equal. The
# save leaves no temporary beside the file.
#   world-save-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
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
