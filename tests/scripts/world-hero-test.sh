#!/usr/bin/env bash
# The world runner's hero of a class whose two trees the player chooses: the hybrid with archery and
# faith plays those trees' skills, in order, the same in two processes over a game minute; a class
# whose trees are chosen refuses to play without them, and a name that is no class or tree is refused.
#   world-hero-test.sh <lifestone-world-run>
set -euo pipefail
runner=$1
source "$(dirname "$0")/lib-world-run.sh"
world_runner_ready "$runner"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
two_runs hero "the hybrid hero" --seed 4 --ticks 1200 --class ClassHybridFemale --trees SkillTreeArchery,SkillTreeFaith
expected="HERO ClassHybridFemale trees SkillTreeArchery SkillTreeFaith skills SkillAttack SkillAimedShot SkillVolley SkillHeal SkillBless"
hero=$(grep '^HERO ' "$scratch/hero.txt" || true)
if [ "$hero" != "$expected" ]; then
  echo "expected: $expected"
  echo "got:      ${hero:-no HERO line}"
  exit 1
fi
for bad in "--class ClassHybridMale" "--class ClassNobody" "--class ClassHybridMale --trees SkillTreeArchery,SkillTreeNone"; do
  # shellcheck disable=SC2086
  if "$runner" --ticks 1 $bad > "$scratch/bad.txt" 2> "$scratch/bad.log"; then
    echo "the runner played $bad"
    exit 1
  fi
  if ! grep -q '^lifestone-world-run: ' "$scratch/bad.log"; then
    echo "no reason given for $bad:"
    cat "$scratch/bad.log"
    exit 1
  fi
done
echo "world-hero-test: all cases pass"
