# Shared by the scripts that play a built game headless (check-slice, check-input, check-release,
# check-pickup): a fresh user folder, a private Xvfb display, the game started in it, screenshots, what
# they are measured by, and the PASS/FAIL lines. Source it after setting: root, build, out, width, height. It
# sets failures, log, user and DISPLAY, and cleans up (the game, then Xvfb) when the script exits.
# The scripts run with pipefail: a grep at a pipe's end reads all its input (no -q), since one that leaves
# early can fail the pipe through its writer's SIGPIPE and a found line would read as none.

xvfb_require() {
  [ -x "$build/lifestone" ] || { echo "no game at $build/lifestone"; exit 100; }
  local tool
  for tool in Xvfb xdotool xwd convert compare; do
    command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install xvfb xdotool x11-apps imagemagick)"; exit 100; }
  done
}

# COUNT UDP ports that are free now, chosen by the system (not a fixed range two runs could share),
# on one line.
free_udp_ports() { # count
  python3 - "$1" <<'PY'
import socket, sys
held = []
for _ in range(int(sys.argv[1])):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    held.append(s)
print(" ".join(str(s.getsockname()[1]) for s in held))
PY
}

# A new user folder in DIR (default $out) whose user.cfg holds the lines on stdin (after
# "pauseWhenInactive 0"); OpenAL Soft writes
# what it plays to DIR/sound.wav.
xvfb_user_folder() {
  local dir=${1:-$out}
  rm -rf "$dir"; mkdir -p "$dir/home" "$dir/data/Lifestone/User"
  export HOME=$dir/home XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/home/.config
  user=$XDG_DATA_HOME/Lifestone/User
  log=$user/log.txt
  # A headless play is never paused for a lost focus unless its own lines (after this one) ask for it.
  { printf 'pauseWhenInactive 0\n'; cat; } > "$user/user.cfg"
  # UDP ports of this play alone, so that plays side by side never meet on the defaults.
  local ports
  ports=$(free_udp_ports 3) || { echo "FAIL ports: no free UDP port on 127.0.0.1"; exit 100; }
  read -r port_server port_client port_master <<<"$ports"
  printf 'PortServer %s\nPortClient %s\nPortMSClient %s\n' "$port_server" "$port_client" "$port_master" >>"$user/user.cfg"
  cat > "$dir/alsoft.conf" <<EOC
[general]
drivers = wave
[wave]
file = $dir/sound.wav
EOC
  export ALSOFT_DRIVERS=wave ALSOFT_CONF=$dir/alsoft.conf LIFESTONE_NO_DIALOGS=1
}

# Play a copy of the build's program folder with a mod beside the starter content, as a modder adds
# one: a patch archive ("assets002.zip") holding Database/zmod-NAME.gdb with the text on stdin (entries
# that override or add to the starter ones). An unlisted file is read after the listed ones, by name, and
# an entry's target must be read before it: the "zmod-" keeps the mod after every starter file. The
# copy is OUT/game (a few MB: the game lists no links); build points at it from then on, so the text
# comes by redirection (a heredoc, or "< <(...)"), never down a pipe, whose end runs in a subshell. Call it after xvfb_user_folder and before game_start.
xvfb_mod_program() { # name
  local game=$out/game
  rm -rf "$game"; mkdir -p "$game"
  cp -r "$build/lifestone" "$build/Assets" "$game/" || { echo "FAIL mod: no game in $build"; exit 100; }
  [ -d "$build/User" ] && cp -r "$build/User" "$game/"
  python3 -c '
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("Database/", "")
    z.writestr("Database/zmod-%s.gdb" % sys.argv[2], sys.stdin.read())
' "$game/Assets/assets002.zip" "$1" || { echo "FAIL mod: no patch archive"; exit 100; }
  build=$game
}

# The mod of the checks that look at one thing in the start town: no outlaws in its streets, nor in the
# bands the start's gate sets down, who would fight the player's clan beside the player and cut its
# walks short. The gate's other spawns (lights, traps, the magpie, the summoner...) stay: its list is
# taken from the starter content as it stands and written again without the outlaws (an overriding
# list hides the whole of its namesake's). quiet_town_entries prints the entries, for a check that
# plays them in a mod of its own with more; names given to it are left out of the gate's list too.
quiet_town_entries() { # [SPAWN...]
  cat <<'EOM'
// A quiet first town: no outlaws in its streets.
QuietTown overrides AreaHomeTown
{
	MonsterChancePerBlock 0
	MinMonstersPerBlock 0
	MaxMonstersPerBlock 0
}

// The start's gate without its bands of outlaws.
EOM
  gate_without_entries MonsterOutlaw "$@"
}
# The entry for the start's gate without the spawns named.
gate_without_entries() { # SPAWN...
  echo "QuietGate overrides ObjectGateMain"
  echo "{"
  awk -v out=" $* " '/^ObjectGateMain[ \t]*$/ {inside = 1; next}
    inside && /^}/ {exit}
    inside && $1 == "AdditionalSpawn" {spawn = $2; next}
    inside && $1 == "AdditionalSpawnOffset" && index(out, " " spawn " ") == 0 {
      printf "\tAdditionalSpawn %s\n%s\n", spawn, $0}' "$root/Assets/Database/objects.gdb"
  echo "}"
}
quiet_town_mod() { xvfb_mod_program quiettown < <(quiet_town_entries); }

# The mod of the checks that compare or measure the start town's view: the townsfolk leave their
# torches at home. Each torch throws a lens flare across the view, drawn with or without the level's
# tiles, and a crowd of them walking about changes much of the view from one frame to the next.
torchless_town_mod() {
  xvfb_mod_program torchless <<'EOM'
TorchlessTownsfolk overrides ArchetypeTownsfolk
{
	NoAttachments 1
}
EOM
}

xvfb_pid=""
game_pid=""
xvfb_cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap xvfb_cleanup EXIT

# A display of its own (lib-display.sh); one that cannot be had fails the check at once with the reason.
source "$(dirname "${BASH_SOURCE[0]}")/lib-display.sh"
xvfb_start() {
  if ! display_start "$width" "$height" "$out/xvfb.log"; then
    echo "FAIL display: Xvfb gave no display ($(tail -n 3 "$out/xvfb.log" 2>/dev/null | tr '\n' ' '))"
    exit 100
  fi
  xvfb_pid=$display_pid
}

# A game built with the sanitizers (the test build) runs with their options, on llvmpipe, and with
# the GL driver kept loaded. llvmpipe draws at a playable rate where softpipe takes the better part of a
# second a frame, but its shader compiler deadlocks the slow unwinder, so allocations are unwound
# the fast way: the driver's frames then only name their module, which is kept loaded (preloaded)
# so that the leak suppressions can match it. gcc links the sanitizers' runtime as a library, which
# must then come first in the preload; clang links it into the program.
game_env=()
sanitizer_env() {
  local runtime="" driver="" candidate
  runtime=$(ldd "$build/lifestone" 2>/dev/null | awk '$1 ~ /^libasan\.so/ {print $3; exit}')
  if [ -z "$runtime" ]; then
    readelf --dyn-syms -W "$build/lifestone" 2>/dev/null | grep '__asan_init' >/dev/null || return 0
  fi
  for candidate in /usr/lib/*/dri/swrast_dri.so /usr/lib/dri/swrast_dri.so; do
    [ -e "$candidate" ] && { driver=$candidate; break; }
  done
  local preload=$runtime${runtime:+${driver:+:}}$driver
  game_env=(
    GALLIUM_DRIVER=llvmpipe
    LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=1"
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=1"
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    LD_PRELOAD="$preload"
  )
}

# The game, its output in FILE (default $out/stdout.txt).
game_output=""
game_exit=""
game_start() {
  [ ${#game_env[@]} -gt 0 ] || sanitizer_env
  game_output=${1:-$out/stdout.txt}
  game_exit=""
  (cd "$build" && exec env "${game_env[@]}" ./lifestone) >"$game_output" 2>&1 &
  game_pid=$!
}

# 0 once the started game has ended by itself (a crash, a sanitizer's abort), so that every wait gives
# up at once in place of running to its limit. The first time, its exit status is taken and told with
# the tails of its log and its output. Only the script's own shell can take the status: polls inside
# $(...) use game_alive.
game_gone() {
  [ -n "$game_exit" ] && return 0
  game_alive && return 1
  wait "$game_pid"; game_exit=$?
  game_pid=""
  echo "the game exited with status $game_exit; the last lines of $log:"
  tail -n 15 "$log" 2>/dev/null | sed 's/^/  | /'
  echo "and of its output, $game_output:"
  tail -n 15 "$game_output" 2>/dev/null | sed 's/^/  | /'
  return 0
}
# 0 while the started game runs, and when none was started (or it was stopped).
game_alive() { [ -z "$game_exit" ] && { [ -z "$game_pid" ] || kill -0 "$game_pid" 2>/dev/null; }; }

# The game's window, focused (there is no window manager to give it the keyboard); empty when it has none.
game_window() {
  local window
  window=$(xdotool search --name '^Lifestone$' 2>/dev/null | head -1)
  [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
  echo "$window"
}

# SIGTERM, then the game's exit status (137 when it had to be killed after a minute: the sanitizer
# build's leak check at exit alone can take several seconds); a game already gone gives the status it
# ended with.
# A game that does not end leaves its threads' stacks in $out/hang.txt (when gdb is there).
game_stop() {
  if game_gone; then
    local status=$game_exit
    game_exit=""
    return "$status"
  fi
  kill -TERM "$game_pid"
  for _ in $(seq 1 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.2; done
  if kill -0 "$game_pid" 2>/dev/null; then
    command -v gdb >/dev/null && timeout 60 gdb -p "$game_pid" -batch -ex "thread apply all bt" >"$out/hang.txt" 2>&1
    kill -9 "$game_pid" 2>/dev/null
  fi
  wait "$game_pid"; local status=$?
  game_pid=""
  return "$status"
}

# 0 once the log holds "CS - ReadyToPlay" after the start of the world "World" (the title screen's
# background world connects first), polled up to SECONDS; 1 at the limit or when the game has ended.
wait_world_ready() { # seconds
  local i
  for i in $(seq 1 $(($1 * 5))); do
    awk '/^New world World started/ {w = 1} w && /^CS - ReadyToPlay$/ {f = 1; exit} END {exit !f}' "$log" 2>/dev/null &&
      return 0
    game_gone && return 1
    sleep 0.2
  done
  return 1
}

# A click on the middle of the title screen's New Game button, in a window of width x height whose
# corner is at X Y on the screen (default 0 0).
click_new_game() { # [x y]
  local bx by
  read -r bx by < <(hud_point 320 272)
  xdotool mousemove $((${1:-0} + bx)) $((${2:-0} + by)); sleep 0.5; xdotool click 1
}

# A line typed at the console: the grave key opens it, Return runs the line, the grave key closes it.
# The game reads a frame's keys together, so letters typed before the frame that opens the console
# reach the game instead (a "0" uses a slot): the line is typed once the console is open (with
# "developer 1" the game logs its opening and closing; else once it shows on the screen's top quarter).
# Should letters still be lost (the log then echoes the rest of the line, or, logged, nothing), it is
# typed again.
# A slow display still shows frames drawn before the console closed: a check that looks at the view
# right after a console line waits for this to end (console_gone).
# Several lines (each a command that only prints: a retry types them all again) are typed in one
# opening of the console, each once the last one's echo is in.
# 0 while the screenshot NAME shows the console: the white arrow of its scroll bar's lower button, at
# the right edge half way down (the pointer, parked at the top right corner, is far from it).
console_shown() { # name
  local box
  box=$(awk -v W=$width -v H=$height 'BEGIN {printf "%dx%d+%d+%d\n", W * 24 / 1280, H * 20 / 720, W * 1252 / 1280, H * 330 / 720}')
  convert "$out/$1.png" -crop "$box" +repage -fx '(r > 0.8 && g > 0.8 && b > 0.8) ? 1 : 0' \
    -format '%[fx:mean >= 0.04 ? 1 : 0]' info: | grep -x 1 >/dev/null
}
console_gone() {
  for _ in $(seq 1 40); do
    shot console-closing
    console_shown console-closing || return 0
    game_gone && return 1
    sleep 0.2
  done
  return 1
}
console() { # line...
  local attempt mark closing echoed opened line missing band="${width}x$((height / 4))+0+0" logged=0
  grep -q '^developer [1-9]' "$(dirname "$log")/user.cfg" 2>/dev/null && logged=1
  for attempt in 1 2 3; do
    mark=$(wc -l <"$log" 2>/dev/null || echo 0)
    # The shot is what an unlogged console's opening is judged against.
    [ "$logged" = 1 ] || shot console-closed
    xdotool key grave
    opened=0
    for _ in $(seq 1 50); do
      sleep 0.2
      if [ "$logged" = 1 ]; then
        tail -n +$((mark + 1)) "$log" 2>/dev/null | grep -xF "Console opened" >/dev/null && { opened=1; break; }
      else
        shot console-open
        at_least "$(differs console-closed console-open "$band")" 0.05 && { opened=1; break; }
      fi
      game_gone && return 1
    done
    [ "$opened" = 1 ] || continue
    sleep 0.2
    for line in "$@"; do
      xdotool type --delay 40 -- "$line"; sleep 0.2
      xdotool key Return
      # A loaded game can take seconds to run the line: wait for its echo, then for the console to
      # close, so that what follows is played with the command in force.
      for _ in $(seq 1 40); do
        sleep 0.2
        tail -n +$((mark + 1)) "$log" 2>/dev/null | grep -xF -- "$line" >/dev/null && break
        game_gone && return 1
      done
    done
    closing=$(wc -l <"$log" 2>/dev/null || echo 0)
    xdotool key grave
    if [ "$logged" = 1 ]; then
      for _ in $(seq 1 25); do
        sleep 0.2
        tail -n +$((closing + 1)) "$log" 2>/dev/null | grep -xF "Console closed" >/dev/null && break
        game_gone && return 1
      done
      sleep 0.5
    else
      sleep 0.5
    fi
    echoed=$(tail -n +$((mark + 1)) "$log" 2>/dev/null)
    missing=0
    for line in "$@"; do grep -qxF -- "$line" <<<"$echoed" || missing=1; done
    [ "$missing" = 0 ] && return 0
    [ "$logged" = 1 ] && continue
    awk -v line="$1" 'length($0) >= 3 && length($0) < length(line) && substr(line, length(line) - length($0) + 1) == $0 {cut = 1}
      END {exit !cut}' <<<"$echoed" || return 0
    game_gone && return 1
  done
}

failures=0
check() { # name, status (0 = pass), detail
  if [ "$2" -eq 0 ]; then echo "PASS $1${3:+: $3}"; else echo "FAIL $1${3:+: $3}"; failures=$((failures + 1)); fi
}
# 0 once the log holds a line matching PATTERN, polled up to SECONDS; 1 at the limit or once the game
# has ended by itself.
wait_log() { # pattern, seconds
  local i
  for i in $(seq 1 $(($2 * 5))); do
    grep -q -- "$1" "$log" 2>/dev/null && return 0
    game_gone && return 1
    sleep 0.2
  done
  return 1
}
shot() { xwd -root -silent -display "$DISPLAY" | convert xwd:- "$out/$1.png"; }
# Colours in a box WxH+X+Y: "count top-share".
colours() {
  convert "$out/$1.png" -crop "$2" +repage -format %c histogram:info:- |
    awk '{n = $1 + 0; total += n; if (n > top) top = n; count++} END {printf "%d %.3f\n", count, top / total}'
}
# The most frequent colour in a box WxH+X+Y: "r g b share".
top_colour() {
  convert "$out/$1.png" -crop "$2" +repage -format %c histogram:info:- |
    awk '{n = $1 + 0; total += n; if (n > top) {top = n; c = $2}} END {
      gsub(/[(),]/, " ", c); split(c, v, " "); printf "%d %d %d %.3f\n", v[1], v[2], v[3], top / total}'
}
# Share of the pixels of a box WxH+X+Y within 3 levels per channel of the colour "r g b".
colour_share() { # name box "r g b"
  convert "$out/$1.png" -crop "$2" +repage -format %c histogram:info:- |
    awk -v c="$3" '{n = $1 + 0; total += n; s = $2; gsub(/[(),]/, " ", s); split(s, v, " "); split(c, w, " ")
      near = 1; for (i = 1; i <= 3; i++) {d = v[i] - w[i]; if (d > 3 || d < -3) near = 0}
      if (near) hit += n} END {printf "%.3f\n", total ? hit / total : 0}'
}
# 0 when the colour "r g b" is within 3 levels per channel of the reference "r g b".
near_colour() {
  awk -v a="$1" -v b="$2" 'BEGIN {split(a, x, " "); split(b, y, " ");
    for (i = 1; i <= 3; i++) {d = x[i] - y[i]; if (d > 3 || d < -3) exit 1}; exit 0}'
}
# Share of pixels that differ between two screenshots, or within their box WxH+X+Y. With diff_fuzz
# set (a percentage), a pixel counts only when it moved by more than that: drifting fog banks and
# other soft weather change much of a still view by a few levels, a walk shifts it wholesale.
differs() {
  local changed total=$((width * height)) fuzz=()
  [ -n "${diff_fuzz:-}" ] && fuzz=(-fuzz "$diff_fuzz")
  if [ -n "${3:-}" ]; then
    changed=$(compare "${fuzz[@]}" -metric AE "$out/$1.png[$3]" "$out/$2.png[$3]" null: 2>&1 | awk '{print $1 + 0}')
    total=$(awk -v box="$3" 'BEGIN {split(box, s, /[x+]/); print s[1] * s[2]}')
  else
    changed=$(compare "${fuzz[@]}" -metric AE "$out/$1.png" "$out/$2.png" null: 2>&1 | awk '{print $1 + 0}')
  fi
  awk -v c="$changed" -v t="$total" 'BEGIN {printf "%.3f\n", c / t}'
}
# A box of the HUD, given in the menus' virtual 640 x 480 screen.
hud_box() { awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v W=$width -v H=$height \
  'BEGIN {sx = W / 640; sy = H / 480; printf "%dx%d+%d+%d\n", w * sx, h * sy, x * sx, y * sy}'; }
# A point of the virtual 640 x 480 screen in window pixels: "x y".
hud_point() { awk -v x="$1" -v y="$2" -v W=$width -v H=$height 'BEGIN {printf "%d %d\n", x * W / 640, y * H / 480}'; }
# The window's middle half, and the 64 x 64 box at its centre.
middle_half() { echo "$((width / 2))x$((height / 2))+$((width / 4))+$((height / 4))"; }
centre_box() { echo "64x64+$((width / 2 - 32))+$((height / 2 - 32))"; }
at_least() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(a >= b)}'; } # 0 when a >= b (decimals)
# The cursor sprites' colours (scripts/make-cursors' list): a sample near one of them shows the
# interface's cursor drawn where the pointer is now.
cursor_colours=("230 230 230" "220 40 30" "240 200 40" "60 200 80" "200 140 60" "90 160 240" "160 160 160"
  "120 180 220" "180 110 200" "240 140 40" "250 90 160" "250 230 120")
# The main colour of the 8 x 8 box below and right of the point X Y, on the screen: "r g b".
cursor_sample() { # x y
  xwd -root -silent -display "$DISPLAY" | convert xwd:- -crop 8x8+$(($1 + 2))+$(($2 + 5)) +repage \
    -format %c histogram:info:- | sort -rn | head -1 | sed 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/'
}
is_cursor_colour() { local c; for c in "${cursor_colours[@]}"; do near_colour "$1" "$c" && return 0; done; return 1; }
# The first point of a grid round X Y (out to R pixels in steps of S, nearest first) where the
# interface's cursor turns to the colour "r g b" (the loot cursor over an item on the ground): "x y",
# or nothing. The cursor is the interface's own sprite ("ui_hardwareCursor 0"), drawn from the mouse
# down and to the right. cursor_settle (default 0.25) is the wait for a frame after each move; a
# loaded machine may draw its frames slower, so the screen is looked at again until it shows a cursor
# at the point, for up to cursor_wait seconds (default 2).
find_cursor() { # x y r s "r g b"
  local px py colour deadline
  while read -r px py; do
    [ "$px" -ge 0 ] && [ "$py" -ge 0 ] && [ "$px" -lt $((width - 16)) ] && [ "$py" -lt $((height - 16)) ] || continue
    game_alive || return 1
    xdotool mousemove "$px" "$py"; sleep "${cursor_settle:-0.25}"
    deadline=$(awk -v w="${cursor_wait:-2}" -v n="$(date +%s.%N)" 'BEGIN {printf "%.2f", n + w}')
    while :; do
      colour=$(cursor_sample "$px" "$py")
      near_colour "$colour" "$5" && { echo "$px $py"; return 0; }
      is_cursor_colour "$colour" && break
      awk -v u="$deadline" -v n="$(date +%s.%N)" 'BEGIN {exit !(n > u)}' && break
      sleep 0.1
    done
  done < <(awk -v x="$1" -v y="$2" -v r="$3" -v s="$4" 'BEGIN {
    for (dy = -r; dy <= r; dy += s) for (dx = -r; dx <= r; dx += s) if (dx * dx + dy * dy <= r * r)
      printf "%d %d %d\n", dx * dx + dy * dy, x + dx, y + dy }' | sort -n | cut -d' ' -f2-)
  return 1
}
# Where the game's own picking finds the nearest foe, item or monster of a type (its entry's name) in
# view ("printNearestScreenPoint", a check-only command): "x y" on the screen, or nothing. The game
# answers in its 640 x 480 frame; its line goes to stderr.
nearest_point() { # foe|item|ENTRY
  local mark line x y
  mark=$(wc -l <"$log" 2>/dev/null || echo 0)
  console "printNearestScreenPoint $1" || return 1
  for _ in $(seq 1 15); do
    line=$(tail -n +$((mark + 1)) "$log" 2>/dev/null | grep -E "^(Nearest $1 [0-9]+ on screen at|No $1 in view)" | tail -1)
    [ -n "$line" ] && break
    sleep 0.2
  done
  echo "  $1: ${line:-no answer}" >&2
  read -r x y < <(sed -n 's/^Nearest [A-Za-z0-9_]* [0-9]* on screen at \([0-9]*\) \([0-9]*\),.*/\1 \2/p' <<<"$line")
  [ -n "${x:-}" ] || return 1
  hud_point "$x" "$y"
}
# After the relations key: a covenant's pending statement or trade request shows first; its Done
# (or Later) button, at the bottom middle, leads on until the circle's page is up. 0 once it is.
relations_main() { # [tries]
  local i
  for i in $(seq 1 "${1:-5}"); do
    for _ in $(seq 1 25); do
      grep -q '^Relations screen ' "$log" 2>/dev/null && break
      sleep 0.2
    done
    [ "$(grep '^Relations screen ' "$log" | tail -n 1)" = "Relations screen RelationsMain" ] && return 0
    read -r bx by <<<"$(hud_point 320 453)"
    xdotool mousemove "$bx" "$by" click 1; sleep 1
  done
  return 1
}

# check-level-objects' mod: the quiet town (no outlaws in its streets, nor the gate's bands, summoner
# and hound), and the start's torch, plate, spikes and needle a short straight walk from the player's
# start (some "160 -100" from the gate), one behind the other: the needle "120 -80" from the gate, the
# plate "60 -20"; the needle without its glow, so that the plate's is the only green one. The mod's file is read after objects.gdb (the files are read by name), so
# that its entry finds the gate's to override.
level_objects_mod() {
  xvfb_mod_program startobjects <<'EOM'
// A quiet first town: no outlaws in its streets.
QuietTown overrides AreaHomeTown
{
	MonsterChancePerBlock 0
	MinMonstersPerBlock 0
	MaxMonstersPerBlock 0
}
// What a new world sets down beside the start: only the level objects.
QuietStart overrides ObjectGateMain
{
	AdditionalSpawn ObjectTorchFlicker
	AdditionalSpawnOffset "0 -110"
	AdditionalSpawn ObjectTriggerStartPlate
	AdditionalSpawnOffset "60 -20"
	AdditionalSpawn TrapStartPlate
	AdditionalSpawnOffset "40 -20"
	AdditionalSpawn TrapStartPoison
	AdditionalSpawnOffset "120 -80"
}
// The plate's glow is the only green one: the needle shows none. The needle feels a passer-by a
// little further off and more often: the walk's line is aimed at it from the plate's glow, whose
// middle as read off the screen wanders by some pixels, and a walker crosses the needle's own reach
// (24 units, felt every quarter second) between two of its looks when the line passes near its edge.
QuietNeedle overrides TrapStartPoison
{
	LightFalloff 0
	TriggerDistance 40
	ThinkTime 0.1
}
EOM
}
# The mod of check-effects, check-entity-tooltips and check-damage-texts: the quiet town, its folk
# silent (their lines are white texts over their heads), and one outlaw
# that stands where it is set down, a short walk east of the player's start (in view), to be fought
# and pointed at. The spawns of the start's gate named are left out.
sparring_outlaw_mod() { xvfb_mod_program sparringoutlaw < <(sparring_outlaw_entries "$@"); }
sparring_outlaw_entries() { # [GATE_SPAWN...]
  cat <<'EOM'
// A quiet first town: no outlaws in its streets.
QuietTown overrides AreaHomeTown
{
	MonsterChancePerBlock 0
	MinMonstersPerBlock 0
	MaxMonstersPerBlock 0
}

// The townsfolk leave their torches at home: a white wisp walking into the box round a fight
// would pass for its floating texts.
TorchlessTownsfolk overrides ArchetypeTownsfolk
{
	NoAttachments 1
}

// The townsfolk keep their talk to themselves: a line over a speaker's head is white, as the
// numbers of a fight are, and the speakers walk into the fight's box.
QuietChatWeather overrides ActivityChatWeather
{
	UseWeight 0
}
QuietChatGossip overrides ActivityChatGossip
{
	UseWeight 0
}
QuietCourt overrides ActivityCourt
{
	UseWeight 0
}
QuietGamble overrides ActivityGamble
{
	UseWeight 0
}

EOM
  sparring_outlaw_foe_entries
  # The player starts 160 -120 from the gate: the outlaw stands 100 units east of that. An entry
  # that overrides the gate hides what adds to it: the outlaw goes in the overriding list then.
  local spawn=$'\tAdditionalSpawn MonsterSparringOutlaw\n\tAdditionalSpawnOffset "260 -120"'
  if [ $# -gt 0 ]; then
    gate_without_entries "$@" | sed '$d'
    printf '%s\n}\n' "$spawn"
  else
    printf 'SparringOutlawAtStart addsTo ObjectGateMain\n{\n%s\n}\n' "$spawn"
  fi
}
# The entries of the outlaw that stands where it is set down.
sparring_outlaw_foe_entries() {
  cat <<'EOM'
// An outlaw that never leaves its place, drawn by no level, quest or covenant.
ArchetypeSparringOutlaw
{
	Type MonsterArchetype
	Base ArchetypeOutlaw
	CanMove 0
	InitChance 0
	SpawnChance 0
	CanBeSpawned 0
	CanBeQuestGoal 0
	CanBeGuard 0
	CanKidnap 0
	CanBeAssassin 0
	CanBeScout 0
	CanGoRenegade 0
}

MonsterSparringOutlaw
{
	Type MonsterType
	CountAsKill 1
	Name Outlaw
	Archetype ArchetypeSparringOutlaw
	SkinName Models/Humanoid/outlaw.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 30
	SpawnChance 0
}

EOM
}

# ---- the game's own clocks ----
# With "developer 2" in user.cfg the game writes a line to its log for each frame it has drawn:
# "Frame N clock C game G", C the frame clock (the frames' steps summed: what the client's fades, tool
# tips and key repeats follow) and G the world's (the server's ticks: poison, chases, the day). On a
# loaded machine both run slower than the wall clock (a frame steps 1 s at most, the world 0.25 s):
# what the game does is timed by them, never by the wall clock.
# The last frame drawn: "N C G" (nothing before the first).
frame_now() {
  tail -n 3000 "$log" 2>/dev/null | awk '/^Frame [0-9]+ clock [0-9.]+ game [0-9.]+$/ {l = $2 " " $4 " " $6} END {if (l != "") print l}'
}
# The frame clock (what=clock, the default) or the world's (what=game) of the last frame drawn (0 before it).
clock_now() { # [clock|game]
  local n c g
  read -r n c g < <(frame_now)
  if [ "${1:-clock}" = game ]; then echo "${g:-0}"; else echo "${c:-0}"; fi
}
# A game that draws no frame for this long on the wall clock has stalled (a loaded machine draws a
# frame in well under a second): the waits below give up.
frame_stall=30
# 0 once the clock (clock or game) has moved SECONDS on from FROM (default: now); 1 once the game has
# ended, or has drawn no frame for frame_stall seconds.
wait_clock() { # seconds [clock|game] [from]
  local what=${2:-clock} from=${3:-} n c g last="" still=0
  [ -n "$from" ] || from=$(clock_now "$what")
  while :; do
    read -r n c g < <(frame_now)
    if [ -n "${n:-}" ]; then
      awk -v now="$([ "$what" = game ] && echo "$g" || echo "$c")" -v f="$from" -v s="$1" 'BEGIN {exit !(now - f >= s)}' && return 0
    fi
    if [ "${n:-}" = "$last" ]; then still=$((still + 1)); else still=0 last=${n:-}; fi
    [ "$still" -ge $((frame_stall * 10)) ] && { echo "no frame line in $log for $frame_stall s (a stalled game, or no \"developer 2\")" >&2; return 1; }
    game_gone && return 1
    sleep 0.1
  done
}
# 0 once the game has drawn COUNT frames more (what it shows follows a key or a click).
wait_frames() { # count
  local n first="" c g still=0 last=""
  read -r first c g < <(frame_now)
  while :; do
    read -r n c g < <(frame_now)
    [ -n "${n:-}" ] && [ $((n - ${first:-0})) -ge "$1" ] && return 0
    if [ "${n:-}" = "$last" ]; then still=$((still + 1)); else still=0 last=${n:-}; fi
    [ "$still" -ge $((frame_stall * 20)) ] && { echo "no frame line in $log for $frame_stall s (a stalled game, or no \"developer 2\")" >&2; return 1; }
    game_gone && return 1
    sleep 0.05
  done
}
# 0 once the log holds a line matching PATTERN (after line FROM, default 0), waited for up to SECONDS
# of the game's clock (clock or game); 1 then, or once the game has ended or stalled.
wait_log_clock() { # pattern seconds [clock|game] [from]
  local what=${3:-clock} from_line=${4:-0} start n c g last="" still=0
  start=$(clock_now "$what")
  while :; do
    tail -n +$((from_line + 1)) "$log" 2>/dev/null | grep -- "$1" >/dev/null && return 0
    read -r n c g < <(frame_now)
    if [ -n "${n:-}" ]; then
      awk -v now="$([ "$what" = game ] && echo "$g" || echo "$c")" -v f="$start" -v s="$2" 'BEGIN {exit !(now - f >= s)}' && return 1
    fi
    if [ "${n:-}" = "$last" ]; then still=$((still + 1)); else still=0 last=${n:-}; fi
    [ "$still" -ge $((frame_stall * 5)) ] && { echo "no frame line in $log for $frame_stall s (a stalled game, or no \"developer 2\")" >&2; return 1; }
    game_gone && return 1
    sleep 0.2
  done
}
# The log's lines after line FROM (default 0) but the frame lines, each after the clocks of the last
# frame drawn before it was written: "C G line" (a line the client takes from the server comes the
# frame after the server's tick: its G is the world's time it was sent at).
clock_lines() { # [from]
  awk -v from="${1:-0}" '/^Frame [0-9]+ clock [0-9.]+ game [0-9.]+$/ {c = $4; g = $6; next}
    NR > from {printf "%s %s %s\n", (c == "" ? 0 : c), (g == "" ? 0 : g), $0}' "$log" 2>/dev/null
}
# The frame clock of frame N once it is drawn (nothing before); a game started again in the same
# user folder counts its frames afresh: the last run's.
frame_clock_of() { # n
  awk -v n="$1" '$1 == "Frame" && $2 == n && $3 == "clock" {c = $4} END {if (c != "") print c}' "$log" 2>/dev/null
}
# 0 once frame N is drawn (1 once the game has ended or stalled).
wait_frame() { # n
  local first c g
  read -r first c g < <(frame_now)
  [ -n "${first:-}" ] && [ "$first" -ge "$1" ] && return 0
  wait_frames $(($1 - ${first:-0}))
}
# 0 while the clock (clock or game) is short of SECONDS after FROM: a budget of the game's time for a
# loop ("from=$(clock_now game); while clock_before "$from" 30 game; do ...").
clock_before() { # from seconds [clock|game]
  awk -v now="$(clock_now "${3:-clock}")" -v f="$1" -v s="$2" 'BEGIN {exit !(now - f < s)}'
}
# 0 once COMMAND succeeds, polled every 0.2 s for up to SECONDS of the game's clock (clock or game); 1
# then, or once the game has ended or stalled: "wait_until 8 game hound_is in".
wait_until() { # seconds clock|game command...
  local seconds=$1 what=$2 start n c g last="" still=0
  shift 2
  start=$(clock_now "$what")
  while :; do
    "$@" && return 0
    read -r n c g < <(frame_now)
    if [ -n "${n:-}" ]; then
      awk -v now="$([ "$what" = game ] && echo "$g" || echo "$c")" -v f="$start" -v s="$seconds" 'BEGIN {exit !(now - f >= s)}' && return 1
    fi
    if [ "${n:-}" = "$last" ]; then still=$((still + 1)); else still=0 last=${n:-}; fi
    [ "$still" -ge $((frame_stall * 5)) ] && { echo "no frame line in $log for $frame_stall s (a stalled game, or no \"developer 2\")" >&2; return 1; }
    game_gone && return 1
    sleep 0.2
  done
}
