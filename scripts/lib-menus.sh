# Shared by the checks of the game's menus (check-game-menus, check-game-windows, check-level-up-points),
# sourced after lib-xvfb.sh and the user folder: the user "Tester"'s profile, the menus' and widgets'
# answers of the console, keys and clicks in the menus' 640 x 480 screen, and the title's New Game.

# The user's profile (chars/<user>.usr): version, name, difficulty, no unlocks, the 207 user stats
# (116 the skill points, 13 the first tree's second skill: Skill1 + 1), no adventures, kills or deaths.
menus_profile() { # 3 skill points, Strike at level 1
  mkdir -p "$user/chars"
  python3 - "$user/chars/Tester.usr" <<'PY'
import struct, sys
stats = [0] * 207
stats[116], stats[13] = 3, 1
data = struct.pack("<i", 194) + b"Tester\0" + struct.pack("<ii", 0, 0) + struct.pack("<i", 207)
data += struct.pack("<207i", *stats) + struct.pack("<iii", 0, 0, 0)
open(sys.argv[1], "wb").write(data)
PY
}
profile_stats() { # file: "points strike" as saved
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = 4
at = data.index(b"\0", at) + 1 + 4
unlocks, = struct.unpack_from("<i", data, at); at += 4
for _ in range(unlocks):
    at = data.index(b"\0", at) + 1
count, = struct.unpack_from("<i", data, at); at += 4
stats = struct.unpack_from("<%di" % count, data, at)
print(stats[116], stats[13])
PY
}

away() { xdotool mousemove $((width - 8)) $((height - 8)); sleep 0.3; }
# The menus "printVisibleMenus" lists now, one a line (the log's other lines meanwhile left out: the
# frames of "developer 2", the messages, the console's closing).
visible_menus() {
  local mark
  mark=$(wc -l <"$log")
  console printVisibleMenus
  tail -n +$((mark + 1)) "$log" |
    awk 'f && !/^(Frame [0-9]+ clock |[A-Z][A-Z] - |Console (opened|closed)$)/; $0 == "printVisibleMenus" {f = 1}'
}
# 0 once the menu is listed (with "-" first: once it is no longer listed), asked up to 10 times.
menu_listed() { # [-] name
  local want=0
  [ "$1" = "-" ] && { want=1; shift; }
  for _ in $(seq 1 10); do
    if grep -qx -- "$1" <<<"$(visible_menus)"; then [ "$want" = 0 ] && return 0; else [ "$want" = 1 ] && return 0; fi
    game_gone && return 1
    sleep 0.3
  done
  return 1
}
# The text a widget shows ("printWidgetText MENU::WIDGET"), or "No widget".
widget_text() {
  local mark
  mark=$(wc -l <"$log")
  console "printWidgetText $1"
  tail -n +$((mark + 1)) "$log" | grep -m1 -E "^(Widget $1: |No widget $1$)" | sed "s/^Widget $1: //"
}
# The texts of several widgets of one menu, asked in one opening of the console: "WIDGET=text" a line.
widget_texts() { # menu widget...
  local mark menu=$1 w lines=()
  shift
  for w in "$@"; do lines+=("printWidgetText $menu::$w"); done
  mark=$(wc -l <"$log")
  console "${lines[@]}"
  for w in "$@"; do
    printf '%s=%s\n' "$w" "$(tail -n +$((mark + 1)) "$log" | grep -m1 -E "^(Widget $menu::$w: |No widget $menu::$w$)" |
      sed "s/^Widget $menu::$w: //")"
  done
}
press() { xdotool key "$1"; sleep 0.6; }
click_at() { # x y [button] in the menus' 640 x 480 screen
  local px py
  read -r px py < <(hud_point "$1" "$2")
  xdotool mousemove "$px" "$py"; sleep 0.4; xdotool click "${3:-1}"; sleep 0.6
}
# A skill's level, as the tool tip of its place tells it ("At the current level (N)").
current_level=$(sed -n 's/^AtCurrentSkillLevel "\(.*\)"$/\1/p' "$root/Assets/Loc/English/tooltips.trn")
skill_level() { # x y
  local mark px py
  read -r px py < <(hud_point "$1" "$2")
  xdotool mousemove "$px" "$py"; sleep 0.6
  mark=$(wc -l <"$log")
  console printHighlightText; sleep 0.3
  tail -n +$((mark + 1)) "$log" | grep -a -m1 -F "$current_level (" | sed 's/.*(\([0-9][0-9]*\)).*/\1/'
}
# A number in a widget's text, colour codes left out.
number() { sed 's/\^c[0-9][0-9][0-9]//g; s/[^0-9-]//g' <<<"$1"; }
# The game from the title's New Game: a new world, and the client ready in it.
new_game() {
  local worlds ready_lines
  worlds=$(grep -c "^New world " "$log")
  ready_lines=$(grep -c "^CS - ReadyToPlay" "$log")
  click_new_game
  for _ in $(seq 1 300); do
    [ "$(grep -c "^New world " "$log")" -gt "$worlds" ] && [ "$(grep -c "^CS - ReadyToPlay" "$log")" -gt "$ready_lines" ] && return 0
    game_gone && return 1
    sleep 0.2
  done
  return 1
}
