# Shared by the scripts that play a built game headless (check-slice, check-input): a fresh user
# folder, a private Xvfb display, the game started in it, screenshots and the PASS/FAIL lines.
# Source it after setting: root, build, out, width, height. It sets failures, log, user and DISPLAY,
# and cleans up (the game, then Xvfb) when the script exits.

xvfb_require() {
  [ -x "$build/lifestone" ] || { echo "no game at $build/lifestone"; exit 100; }
  local tool
  for tool in Xvfb xdotool xwd convert compare; do
    command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install xvfb xdotool x11-apps imagemagick)"; exit 100; }
  done
}

# A new user folder whose user.cfg holds the lines on stdin; OpenAL Soft writes what it plays to
# $out/sound.wav.
xvfb_user_folder() {
  rm -rf "$out"; mkdir -p "$out/home" "$out/data/Lifestone/User"
  export HOME=$out/home XDG_DATA_HOME=$out/data XDG_CONFIG_HOME=$out/home/.config
  user=$XDG_DATA_HOME/Lifestone/User
  log=$user/log.txt
  cat > "$user/user.cfg"
  cat > "$out/alsoft.conf" <<EOF
[general]
drivers = wave
[wave]
file = $out/sound.wav
EOF
  export ALSOFT_DRIVERS=wave ALSOFT_CONF=$out/alsoft.conf LIFESTONE_NO_DIALOGS=1
}

xvfb_pid=""
game_pid=""
xvfb_cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap xvfb_cleanup EXIT

# A display of its own, the first free one from :150.
xvfb_start() {
  local n display=""
  for n in $(seq 150 199); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    display=":$n"; break
  done
  [ -n "$display" ] || { echo "no free display"; exit 100; }
  Xvfb "$display" -screen 0 ${width}x${height}x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
}

game_start() {
  (cd "$build" && exec ./lifestone) >"$out/stdout.txt" 2>&1 &
  game_pid=$!
}

# The game's window, focused; empty when it has none.
game_window() {
  local window
  window=$(xdotool search --name '^Lifestone$' 2>/dev/null | head -1)
  [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
  echo "$window"
}

# SIGTERM, then the game's exit status.
game_stop() {
  kill -TERM "$game_pid"
  for _ in $(seq 1 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.2; done
  wait "$game_pid"; local status=$?
  game_pid=""
  return "$status"
}

failures=0
check() { # name, status (0 = pass), detail
  if [ "$2" -eq 0 ]; then echo "PASS $1${3:+: $3}"; else echo "FAIL $1${3:+: $3}"; failures=$((failures + 1)); fi
}
wait_log() { # pattern, seconds
  local i
  for i in $(seq 1 $(($2 * 5))); do grep -q -- "$1" "$log" 2>/dev/null && return 0; sleep 0.2; done
  return 1
}
shot() { xwd -root -silent -display "$DISPLAY" | convert xwd:- "$out/$1.png"; }
# Colours in a box WxH+X+Y: "count top-share".
colours() {
  convert "$out/$1.png" -crop "$2" +repage -format %c histogram:info:- |
    awk '{n = $1 + 0; total += n; if (n > top) top = n; count++} END {printf "%d %.3f\n", count, top / total}'
}
# Share of pixels that differ between two screenshots.
differs() {
  local changed
  changed=$(compare -metric AE "$out/$1.png" "$out/$2.png" null: 2>&1 | awk '{print $1 + 0}')
  awk -v c="$changed" -v t=$((width * height)) 'BEGIN {printf "%.3f\n", c / t}'
}
# A box of the HUD, given in the menus' virtual 640 x 480 screen.
hud_box() { awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v W=$width -v H=$height \
  'BEGIN {sx = W / 640; sy = H / 480; printf "%dx%d+%d+%d\n", w * sx, h * sy, x * sx, y * sy}'; }
