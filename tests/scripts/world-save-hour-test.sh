#!/usr/bin/env bash
# A saved world keeps its quests and covenants: seed 5 roaming, taking quests, attacking and talking for
# ten game minutes, and seed 4 with covenants for one game hour, each saved, loaded by a second process
# and saved again. The two files are byte-equal, and the QUEST lines (giver, target, level, state) and the
# COVENANT lines (less the money a run starts with) are the same before and after the load.
#   world-save-hour-test.sh <lifestone-world-run> [roam] [hour]     (both when none is named)
# The hour of seed 4 has an open quest given by a hired covenant member who does not lead it: he is made
# again from his record on loading, under the id the quest names him by.
set -euo pipefail
runner=$1
source "$(dirname "$0")/lib-world-run.sh"
world_runner_ready "$runner"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

quest_lines() { grep '^QUEST ' "$1" | grep -v ' state new ' || true; }
covenant_lines() { grep '^COVENANT ' "$1" | sed 's/ start -*[0-9]*//' || true; }

save_and_load() { # name seed ticks args...
  local name=$1 seed=$2 ticks=$3 data file
  shift 3
  data=$scratch/$name
  if ! "$runner" --seed "$seed" --ticks "$ticks" --data "$data" --save "$@" > "$scratch/$name.txt" 2> "$scratch/$name.log"; then
    echo "seed $seed: the first run failed:"; tail -20 "$scratch/$name.log"; return 1
  fi
  file=$(sed -n 's/^SAVED \(.*\) quests [0-9]*$/\1/p' "$scratch/$name.txt" | head -1)
  if [ -z "$file" ] || [ ! -s "$file" ]; then
    echo "seed $seed: the first run saved no world file"; return 1
  fi
  cp "$file" "$scratch/$name.wld"
  if ! "$runner" --seed "$seed" --ticks 0 --data "$data" --load --save "$@" > "$scratch/$name.loaded" 2>> "$scratch/$name.log"; then
    echo "seed $seed: loading and saving again failed:"; tail -20 "$scratch/$name.log"; return 1
  fi
  if ! cmp -s "$scratch/$name.wld" "$file"; then
    echo "seed $seed: the re-saved world differs from the saved one in $(cmp -l "$scratch/$name.wld" "$file" | wc -l) bytes:"
    cmp -l "$scratch/$name.wld" "$file" | head -10
    return 1
  fi
  if ! diff <(quest_lines "$scratch/$name.txt") <(quest_lines "$scratch/$name.loaded") > "$scratch/$name.quests"; then
    echo "seed $seed: the loaded quests differ from the saved ones:"; head -20 "$scratch/$name.quests"; return 1
  fi
  if ! diff <(covenant_lines "$scratch/$name.txt") <(covenant_lines "$scratch/$name.loaded") > "$scratch/$name.covenants"; then
    echo "seed $seed: the loaded covenants differ from the saved ones:"; head -20 "$scratch/$name.covenants"; return 1
  fi
  echo "seed $seed after $ticks ticks: $(stat -c %s "$file") bytes, $(quest_lines "$scratch/$name.txt" | wc -l) quests and" \
    "$(covenant_lines "$scratch/$name.txt" | wc -l) covenants the same after load and save"
}

cases=("${@:2}")
[ ${#cases[@]} -gt 0 ] || cases=(roam hour)
pids=()
for name in "${cases[@]}"; do
  case $name in
    roam) save_and_load roam 5 12000 --roam --take --attack --talk & ;;
    hour) save_and_load hour 4 72000 --covenants & ;;
    *) echo "unknown case $name"; exit 1 ;;
  esac
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit "$status"
