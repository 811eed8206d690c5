# Shared by check-covenant-screens and check-covenant-home: the user folder and the mod their games
# play (the hero starts with a technology's plans, the clan deals in spies and its folk are
# spymasters, the first town is quiet), the game started, and the helpers of their clicks and
# console reads. Sourced after lib-xvfb.sh and xvfb_require.
xvfb_user_folder <<EOF2
autoStartGame 1
developer 2
logfile 2
n_printMessageNames 2
ui_enableConsole 1
ui_hardwareCursor 0
r_width $width
r_height $height
EOF2
# The hero starts with a technology's plans in the bag: the clan's goods a covenant trades for.
xvfb_mod_program techplans <<'EOM'
TechPlansHero overrides ClassPlayer
{
	StartingItem ItemPouch
	StartingItem ItemHealthPotion
	StartingItem ItemTechnology
}

// The clan deals in spies, as the Bandits do, and its folk are spymasters: vendors of the clan who
// stand about its home by the start, where a spy vendor's window is a short walk away.
ArchetypeClanSpymaster
{
	Type MonsterArchetype
	Base ArchetypeTownMerchant
	CanBeRecruited 1
	InitChance 0
	SpawnChance 0
	CanBeSpawned 0
}
MonsterClanSpymaster
{
	Type MonsterType
	Name Spymaster
	Archetype ArchetypeClanSpymaster
	SkinName Models/Humanoid/merchant.skn
	Rarity Normal
	MinLevel 1
	MaxLevel 100
	Vendor 1
	SpawnChance 0
}
SpyDealingClan overrides ClanPlayer
{
	CanHireSpy 1
	AllowableNpcArchetype ArchetypeClanSpymaster
}

// No outlaws in the first town's streets: a vendor with a foe near keeps its window shut, and a
// spymaster in a fight with them never opens it.
QuietSpyTown overrides AreaHomeTown
{
	MonsterChancePerBlock 0
	MinMonstersPerBlock 0
	MaxMonstersPerBlock 0
}
EOM
xvfb_start
game_start

lines() { wc -l <"$log" 2>/dev/null || echo 0; }
# A click at X Y in menu coordinates.
click_at() { # x y
  local px py
  read -r px py < <(hud_point "$1" "$2")
  # A frame between the move and the press, and a few after it: on a loaded machine one frame can
  # take longer than a second, and a press read in the move's frame lands where the pointer was.
  # (The title screen's game at the end logs no frames: there the sleeps alone.)
  local framed=0
  [ -n "$(frame_now)" ] && framed=1
  xdotool mousemove "$px" "$py"; sleep 0.3
  [ "$framed" -eq 1 ] && wait_frames 2
  xdotool click 1; sleep 0.7
  [ "$framed" -eq 1 ] && wait_frames 3
  return 0
}
# 0 once the log holds PATTERN after line MARK, polled up to SECONDS.
wait_log_after() { # mark pattern seconds
  for _ in $(seq 1 $(($3 * 5))); do
    tail -n +$(($1 + 1)) "$log" 2>/dev/null | grep -q -- "$2" && return 0
    game_gone && return 1
    sleep 0.2
  done
  return 1
}
# The menus shown now, on one line.
visible_menus() {
  local mark
  mark=$(lines)
  console "printVisibleMenus" >/dev/null
  tail -n +$((mark + 1)) "$log" | grep -a -x -E '[A-Za-z0-9_]+' | grep -v -x -E 'printVisibleMenus|Console (opened|closed)' |
    sort -u | paste -sd ' ' -
}
screen_now() { grep '^Relations screen ' "$log" | tail -n 1 | cut -d' ' -f3; }
# The text a widget shows, as "printWidgetText" logs it.
widget_text() { # menu::widget
  local mark
  mark=$(lines)
  console "printWidgetText $1" >/dev/null
  tail -n +$((mark + 1)) "$log" | grep -a -m1 "^Widget $1: " | sed "s/^Widget $1: //"
}
user_var() { # name
  local mark
  mark=$(lines)
  console "printvars" >/dev/null
  tail -n +$((mark + 1)) "$log" | grep -a "^$1 - " | tail -n 1 | sed "s/^$1 - //"
}
# Escape closes the windows the steps left open, one a press, until it opens the game menu, which a
# last Escape closes.
close_windows() {
  for _ in 1 2 3 4 5 6; do
    xdotool key Escape; wait_clock 0.5
    grep -qw EscapeMenu <<<"$(visible_menus)" && { xdotool key Escape; wait_clock 0.5; return 0; }
    game_gone && return 1
  done
}
# How far the nearest ENTRY the game knows of is from the player, in world units, as its picking says
# ("printNearestScreenPoint", in view or not); empty when it knows none.
distance_to() { # entry
  local mark
  mark=$(lines)
  nearest_point "$1" >/dev/null 2>&1
  tail -n +$((mark + 1)) "$log" | grep -a -E "^(Nearest $1 [0-9]+ on screen at |No $1 in view to point at, the nearest known )" |
    tail -n 1 | sed -n -E 's/.*(, | known )([0-9]+) away.*/\2/p'
}
