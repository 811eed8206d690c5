#!/usr/bin/env bash
# The AI covenants live over two game hours of walking, covenants, roaming and quests taken: one seed runs in
# two processes side by side and the runs match; the HOUR lines show an AI lifestone below its maximum (or
# destroyed), an AI covenant with influence and income above 0 and one that researched a technology by
# hour 2; no covenant raids one target again within 180 game minutes of its last raid's end (RAID lines);
# and no pair of AI covenants has stood above the peace need for more than 61 minutes in a row (a proposal
# starts the count again).
#   world-alive-test.sh <lifestone-world-run> [seed]
set -euo pipefail
runner=$1
seed=${2:-6}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/lib-world-run.sh"
world_runner_ready "$runner"
two_runs "alive" "seed $seed" --seed "$seed" --walk --hourly --covenants --roam --take --ticks 144000
out="$scratch/alive.txt"
grep -e '^HOUR ' -e '^PEACE ' -e '^RAID ' "$out" | head -60 || true
fail() { echo "FAIL $1"; exit 1; }
# A raid's wound shows as a lifestone below its maximum, or, when the raid went all the way, as a covenant
# whose lifestone stood at hour 0 and is gone (0/0) later.
awk '$1 == "HOUR" && $5 == 1 { split($13, l, "/")
       if (l[1] + 0 < l[2] + 0) found = 1
       if ($2 == 0 && l[2] + 0 > 0) stood[$3] = 1
       if ($2 > 0 && stood[$3] && l[2] + 0 == 0) found = 1 }
     END { exit found ? 0 : 1 }' "$out" || fail "no AI lifestone below its maximum nor destroyed"
awk '$1 == "HOUR" && $5 == 1 && $11 + 0 > 0 && $9 + 0 > 0 { found = 1 } END { exit found ? 0 : 1 }' "$out" ||
  fail "no AI covenant with influence and income above 0"
awk '$1 == "HOUR" && $5 == 1 && $2 <= 2 && $18 == "researched" && $19 + 0 > 0 { found = 1 } END { exit found ? 0 : 1 }' "$out" ||
  fail "no AI covenant researched a technology by hour 2"
# 180 game minutes are 216,000 ticks of 50 ms.
awk '$1 == "RAID" && $5 == "end" { last[$3 " " $4] = $2 }
     $1 == "RAID" && $5 == "start" && ($3 " " $4) in last && $2 - last[$3 " " $4] < 216000 {
       print "raid again too soon: " $0; bad = 1 }
     END { exit bad ? 1 : 0 }' "$out" || fail "a target raided again within 180 minutes"
awk '$1 == "HOUR" && $5 == 1 { for (f = 21; f <= NF; ++f) { n = split($f, p, ":"); if (n == 5 && p[5] + 0 > 61) {
       print "too long above the peace need: " $0; bad = 1 } } }
     END { exit bad ? 1 : 0 }' "$out" || fail "an AI pair stood above the peace need past 61 minutes"
echo "PASS the AI covenants live: raids wound, taxes pay, covenants research, wars end"
