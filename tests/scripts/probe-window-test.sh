#!/usr/bin/env bash
# Runs the probe-window tests of the platform test program on a virtual display of their own (large
# enough for a 1280x960 window), so that typing, clicking and the key-repeat setting touch no other
# test. Skips (exit 0 with a note) when Xvfb, xdotool, xset, xwd or xwininfo is missing.
set -euo pipefail
program=${1:?usage: probe-window-test.sh platform_tests}
for tool in Xvfb xdotool xset xwd xwininfo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "probe-window-test: $tool missing (scripts/deps installs it); skipped"
    exit 0
  fi
done
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
source "$(dirname "$0")/../../scripts/lib-display.sh"
xvfb_log=$(mktemp)
display_start 1600 1200 "$xvfb_log" || { echo "probe-window-test: no display: $(tail -n 3 "$xvfb_log")"; rm -f "$xvfb_log"; exit 1; }
rm -f "$xvfb_log"
xvfb_pid=$display_pid
unset SDL_VIDEODRIVER
LIFESTONE_PROBE_DISPLAY=1 "$program" --gtest_filter='SdlProbeWindowTest.*'
