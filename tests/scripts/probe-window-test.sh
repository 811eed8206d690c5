#!/usr/bin/env bash
# Runs the probe-window tests of the platform test program on a virtual display of their own (large
# enough for a 1280x960 window), so that typing, clicking and the key-repeat setting touch no other
# test. Skips (exit 0 with a note) when Xvfb, xdotool, xset or xwd is missing.
set -euo pipefail
program=${1:?usage: probe-window-test.sh platform_tests}
for tool in Xvfb xdotool xset xwd; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "probe-window-test: $tool missing (scripts/deps installs it); skipped"
    exit 0
  fi
done
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
for n in $(seq 160 220); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  export DISPLAY=":$n"
  break
done
[ -n "$xvfb_pid" ] || { echo "probe-window-test: no free display"; exit 1; }
unset SDL_VIDEODRIVER
LIFESTONE_PROBE_DISPLAY=1 "$program" --gtest_filter='SdlProbeWindowTest.*'
