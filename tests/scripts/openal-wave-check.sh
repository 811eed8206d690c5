#!/usr/bin/env bash
# Plays a tone 200 units to the listener's right through OpenAL Soft's wave-file back end and checks with
# sox that the right channel carries at least three times the left's RMS. Skipped without sox.
# Usage: openal-wave-check.sh <sound_tests program>
set -euo pipefail
program=$1
if ! command -v sox >/dev/null 2>&1; then
  echo "sox not found: skipped"
  exit 0
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '[general]\nchannels = stereo\n[wave]\nfile = %s/out.wav\n' "$tmp" >"$tmp/alsoft.conf"
ALSOFT_DRIVERS=wave ALSOFT_CONF="$tmp/alsoft.conf" LIFESTONE_WAVE_CHECK=1 \
  "$program" --gtest_filter=OpenALWaveOutput.* >"$tmp/run.txt" 2>&1 || { cat "$tmp/run.txt"; exit 1; }
rms() { sox "$tmp/out.wav" -n remix "$1" stat 2>&1 | awk '/RMS +amplitude/ {print $3}'; }
left=$(rms 1)
right=$(rms 2)
echo "left RMS $left, right RMS $right"
awk -v l="$left" -v r="$right" 'BEGIN { exit !(r > 0 && r >= 3 * l) }'
