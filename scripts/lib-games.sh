# Several games side by side in one play check (sourced after lib-xvfb.sh, which the helpers come from):
# each game has its own folder under $base, its own display and its own UDP ports. "use NAME" points
# the helpers of lib-xvfb.sh (shot, console, wait_log, game_gone) at that game.
declare -A g_out g_log g_display g_xvfb g_pid g_exit
current=""
use() {
  [ -n "${current:-}" ] && { g_pid[$current]=$game_pid; g_exit[$current]=$game_exit; }
  current=$1
  out=${g_out[$1]} log=${g_log[$1]} game_output=${g_out[$1]}/stdout.txt
  export DISPLAY=${g_display[$1]}
  game_pid=${g_pid[$1]} game_exit=${g_exit[$1]}
}
games_cleanup() {
  local name
  [ -n "${current:-}" ] && g_pid[$current]=$game_pid
  for name in "${!g_pid[@]}"; do [ -n "${g_pid[$name]}" ] && kill -9 "${g_pid[$name]}" 2>/dev/null; done
  for name in "${!g_xvfb[@]}"; do [ -n "${g_xvfb[$name]}" ] && kill "${g_xvfb[$name]}" 2>/dev/null; done
}
trap games_cleanup EXIT
trap "exit 130" INT TERM

# start NAME SERVER_PORT CLIENT_PORT MS_PORT: a game with its own folder and display; its user.cfg
# gets the common lines, the ports and the lines on stdin.
start() { # name server-port client-port ms-port
  local dir=$base/$1
  mkdir -p "$dir/home" "$dir/data/Lifestone/User"
  g_out[$1]=$dir g_log[$1]=$dir/data/Lifestone/User/log.txt g_pid[$1]="" g_exit[$1]=""
  {
    # No world behind the title screen: the games start at once. "developer 2": the frame lines
    # that the checks time each game by (a joiner runs no world: its frame clock).
    printf 'developer 2\nlogfile 2\nn_printMessageNames 2\nui_hardwareCursor 0\nshowFakeGame 0\nui_enableConsole 1\n'
    # Focus moves from game to game on the displays' own terms: none of them pauses for it.
    printf 'pauseWhenInactive 0\n'
    printf 'r_width %s\nr_height %s\n' "$width" "$height"
    printf 'PortServer %s\nPortClient %s\nPortMSClient %s\n' "$2" "$3" "$4"
    cat
  } >"$dir/data/Lifestone/User/user.cfg"
  if ! display_start "$width" "$height" "$dir/xvfb.log"; then
    echo "FAIL display: Xvfb gave no display for $1 ($(tail -n 3 "$dir/xvfb.log" 2>/dev/null | tr '\n' ' '))"
    exit 100
  fi
  g_display[$1]=$DISPLAY g_xvfb[$1]=$display_pid
  [ ${#game_env[@]} -gt 0 ] || sanitizer_env
  (cd "$build" && exec env HOME="$dir/home" XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/home/.config" \
    ALSOFT_DRIVERS=null LIFESTONE_NO_DIALOGS=1 DISPLAY="${g_display[$1]}" "${game_env[@]}" ./lifestone) \
    >"$dir/stdout.txt" 2>&1 &
  g_pid[$1]=$!
  use "$1"
}
at() { echo "at $(($(date +%s) - started_at)) s"; }
# 0 once a line matching PATTERN follows the first line matching AFTER in the game's log.
wait_log_past() { # after, pattern, seconds
  local i
  for i in $(seq 1 $(($3 * 5))); do
    awk -v a="$1" -v p="$2" 'index($0, a) {s = 1} s && $0 ~ p {f = 1; exit} END {exit !f}' "$log" 2>/dev/null && return 0
    game_gone && return 1
    sleep 0.2
  done
  return 1
}
