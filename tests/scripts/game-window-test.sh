#!/usr/bin/env bash
# Runs the built game on a virtual display of its own: with "i_debug" on, a typed key is logged with
# its code; a second copy on the same user folder refuses to start (exit 1); closing the window ends
# the first copy with 0. Skips (exit 0 with a note) when Xvfb or xdotool is
# missing.
set -euo pipefail
game=${1:?usage: game-window-test.sh path/to/lifestone}
for tool in Xvfb xdotool python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "game-window-test: $tool missing (scripts/deps installs it); skipped"
    exit 0
  fi
done
scratch=$(mktemp -d)
xvfb_pid="" game_pid="" second=""
cleanup() {
  for pid in $game_pid $second; do kill "$pid" 2>/dev/null || true; done
  for pid in $game_pid $second; do
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
source "$(dirname "$0")/../../scripts/lib-display.sh"
xvfb_log=$(mktemp)
display_start 1280 1024 "$xvfb_log" || { echo "game-window-test: no display: $(tail -n 3 "$xvfb_log")"; rm -f "$xvfb_log"; exit 1; }
rm -f "$xvfb_log"
xvfb_pid=$display_pid
unset SDL_VIDEODRIVER
export XDG_DATA_HOME=$scratch/data HOME=$scratch/home ALSOFT_DRIVERS=null
user=$XDG_DATA_HOME/Lifestone/User
mkdir -p "$user" "$HOME"
# "logfile 2" flushes every line, so the log can be read while the game runs.
printf 'developer 1\ni_debug 1\nlogfile 2\n' >"$user/user.cfg"
fail() { echo "game-window-test: $*"; [ -f "$user/log.txt" ] && tail -20 "$user/log.txt"; exit 1; }

# Waits up to $1 seconds for a window named $2 and prints its id.
find_window() {
  local id=""
  for _ in $(seq 1 $(($1 * 5))); do
    id=$(xdotool search --name "$2" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

cd "$(dirname "$game")"
LIFESTONE_NO_DIALOGS=1 "$game" >"$scratch/first.out" 2>&1 &
game_pid=$!
window=$(find_window 120 '^Lifestone$') || fail "no game window"
xdotool windowfocus --sync "$window"
for _ in $(seq 1 100); do
  xdotool key a
  grep -q "Keypress code - 30" "$user/log.txt" 2>/dev/null && break
  sleep 0.3
done
grep -q "Keypress code - 30" "$user/log.txt" || fail "the key was not logged"

# A second copy on the same user folder meets the lock. With nobody to ask (no dialogs) it refuses to
# start; the question itself is SDL's message box, which does not come up on a bare virtual display.
set +e
LIFESTONE_NO_DIALOGS=1 timeout 120 "$game" >"$scratch/second.out" 2>&1
second_status=$?
set -e
[ "$second_status" -eq 1 ] || fail "the second copy ended with $second_status, not 1"
grep -q "Lifestone is already running with the user folder" "$scratch/second.out" "$user"/log*.txt ||
  fail "the second copy did not say why it refused"

# Closing the window (the window manager's close request) ends the game normally.
python3 - "$window" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
d = x.XOpenDisplay(None)
w = int(sys.argv[1])
e = ClientMessage(type=33, display=d, window=w, format=32)
e.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, w, 0, 0, ctypes.byref(e))
x.XFlush(d)
PY
status=""
for _ in $(seq 1 300); do
  if ! kill -0 "$game_pid" 2>/dev/null; then
    set +e; wait "$game_pid"; status=$?; set -e
    break
  fi
  sleep 0.2
done
[ -n "$status" ] || fail "the game did not end after its window closed"
game_pid=""
[ "$status" -eq 0 ] || { cat "$scratch/first.out" | tail -20; fail "closing the window ended the game with $status"; }
echo "game-window-test: passed"
