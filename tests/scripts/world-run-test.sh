#!/usr/bin/env bash
# The headless world runner: one seed (12) runs the same game hour (72000 ticks, twelve tax periods) in two
# processes, and the run ends with one COVENANT line for each covenant of the starter world, its income
# among them. The player counts as out of the town, so the world makes its own quests: each on a level
# of the world with a living giver, of at least three types.
#   world-run-test.sh <lifestone-world-run> [covenants]
set -euo pipefail
runner=$1
source "$(dirname "$0")/lib-world-run.sh"
world_runner_ready "$runner"
expected=${2:-3}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Seed 12: the starter covenants begin without tax income; their planets' money, loot and trade move
# their money (every covenant's, now that the planets' money reaches it), less what their ships cost.
seed=12
# Side by side, as every world check plays its two runs.
"$runner" --seed $seed --ticks 72000 --roam > "$scratch/first.txt" &
first=$!
"$runner" --seed $seed --ticks 72000 --roam > "$scratch/second.txt"
wait "$first"
if ! cmp -s "$scratch/first.txt" "$scratch/second.txt"; then
  echo "two runs of seed $seed differ:"
  diff "$scratch/first.txt" "$scratch/second.txt" | head -20
  exit 1
fi
count=$(grep -c '^COVENANT ' "$scratch/first.txt" || true)
if [ "$count" -ne "$expected" ]; then
  echo "expected $expected COVENANT lines, got $count:"
  tail -20 "$scratch/first.txt"
  exit 1
fi
if grep '^COVENANT ' "$scratch/first.txt" | grep -qv ' money -\?[0-9]* income -\?[0-9]* '; then
  echo "a COVENANT line lacks its money and income:"
  grep '^COVENANT ' "$scratch/first.txt"
  exit 1
fi
# The living AI covenants' money moved over the hour: each one's with a tax income, which its upkeep
# follows, and some covenant's in any case (the starter covenants begin with no tax income).
if grep '^COVENANT ' "$scratch/first.txt" | grep ' ai 1 ' | grep ' live 1' |
   awk '{ for (i = 1; i < NF; ++i) { if ($i == "money") m = $(i + 1); if ($i == "start") s = $(i + 1)
                                     if ($i == "income") n = $(i + 1) }
          if (m == s && n != 0) bad = 1; if (m != s) moved = 1 }
        END { exit (bad || !moved) ? 0 : 1 }'; then
  echo "an AI covenant's money did not change in the hour:"
  grep '^COVENANT ' "$scratch/first.txt"
  exit 1
fi
grep '^COVENANT ' "$scratch/first.txt"
# The world's own quests: each on a level of the world with a giver alive.
if grep '^QUEST ' "$scratch/first.txt" | grep -q -e ' giver [0-9]*:dead ' -e ' level 0 ' -e ' level -'; then
  echo "a quest without a living giver or a valid level:"
  grep '^QUEST ' "$scratch/first.txt" || true
  exit 1
fi
# Each quest's giver, target and subject are entities of the world standing on one of its levels, and
# its target level is one of the world's (the runner checks the ids against the entity table).
if grep '^QUEST ' "$scratch/first.txt" | grep -q -e ':missing' -e ':nowhere' -e ' at invalid'; then
  echo "a quest whose giver, target or subject is not in the world, or on no level of it:"
  grep '^QUEST ' "$scratch/first.txt" | grep -e ':missing' -e ':nowhere' -e ' at invalid' || true
  exit 1
fi
grep '^QUEST ' "$scratch/first.txt" || true
# The scheduler made quests of at least three types in the hour.
types=$(grep '^QUEST ' "$scratch/first.txt" | awk '{ print $4 }' | sort -u | wc -l)
if [ "$types" -lt 3 ]; then
  echo "world quests of only $types types in the hour"
  exit 1
fi
