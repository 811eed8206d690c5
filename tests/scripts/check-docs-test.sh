#!/usr/bin/env bash
# The documentation check on planted trees: a sound tree passes; a drifted key table, a named check or
# docs page that is not there, a dead link, a long README, "not yet" outside "What it does not do", a
# help topic without its texts and a placeholder time are each named with their file and line.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check=$root/scripts/check-docs
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A sound tree: two bindings, both in the table; every name and link leads somewhere; one help topic
# with its texts.
plant() { # dir
  local d=$1
  mkdir -p "$d/docs" "$d/scripts" "$d/Assets/User" "$d/Assets/Database" "$d/Assets/Loc/English"
  printf '#!/bin/sh\n' >"$d/scripts/check-real"
  cat >"$d/Assets/User/default.cfg" <<'EOF'
// Rebindable actions.
VirtualKey VirtualEscape "Escape"
VirtualKey MapScreen "M"
VirtualKey MapScreen "Tab"
EOF
  cat >"$d/docs/playing.md" <<'EOF'
# Playing
<!-- key-table -->
| Action | Default | What it does |
|---|---|---|
| `VirtualEscape` | `Escape` | closes |
| `MapScreen` | `M` | the map |
<!-- /key-table -->
See [the README](../README.md#two-commands) and [the web](https://example.org/x).
EOF
  cat >"$d/README.md" <<'EOF'
# Game
Play it; `scripts/check-real` shows it, docs/playing.md says more: [playing](docs/playing.md), [top](#game).
## What it does not do
- Flying: not yet built.
EOF
  cat >"$d/Assets/Database/system.gdb" <<'EOF'
HelpTopics
{
	StartHelpTopic Welcome
	HelpTopic Welcome // the first
	NextHelpTopicWelcome Welcome
}
EOF
  printf 'HelpTitleWelcome "Welcome"\nHelpTextWelcome "Hello"\n' >"$d/Assets/Loc/English/interface.trn"
}

good=$tmp/good
plant "$good"
out=$("$check" "$good" 2>&1); rc=$?
[ "$rc" -eq 0 ] && [ -z "$out" ] || fail "the sound tree gave $rc: $out"

bad=$tmp/bad
plant "$bad"
cat >"$bad/docs/playing.md" <<'EOF'
# Playing
| `NotInTheTable` | `X` | a row outside the markers is no row of the table |
<!-- key-table -->
| Action | Default | What it does |
|---|---|---|
| `VirtualEscape` | `Esc` | closes |
| `VirtualEscape` | `Escape` | again |
| `ThirdKey` | `3` | no such action |
<!-- /key-table -->
Run `scripts/check-gone`; see docs/missing.md and [here](nowhere.md).
EOF
{ echo "# Game"; echo "Not yet here."; for i in $(seq 1 168); do echo "line $i"; done
  echo "## What it does not do"; echo "- Flying: not yet built."; } >"$bad/README.md"
cat >"$bad/Assets/Database/system.gdb" <<'EOF'
HelpTopics
{
	StartHelpTopic Start
	HelpTopic Welcome
	HelpTopic Untold
	NextHelpTopicWelcome Money
}
EOF
printf 'Stage | TIME_BUILD |\n' >"$bad/docs/testing.md"
out=$("$check" "$bad" 2>&1); rc=$?
[ "$rc" -eq 1 ] || fail "the planted tree gave $rc, not 1"
expected='docs/playing.md:7: VirtualEscape is in the key table twice
docs/playing.md:6: VirtualEscape is "Esc" here, "Escape" in Assets/User/default.cfg
docs/playing.md:8: ThirdKey is no VirtualKey of Assets/User/default.cfg
Assets/User/default.cfg:3: VirtualKey MapScreen "M" is not in the key table of docs/playing.md
docs/playing.md:10: scripts/check-gone does not exist
docs/playing.md:10: docs/missing.md does not exist
docs/playing.md:10: the link nowhere.md leads nowhere
README.md:172: 172 lines, not under 170
README.md:2: "not yet" outside "What it does not do"
docs/testing.md:1: the placeholder TIME_BUILD stands in for a measured time
Assets/Database/system.gdb:3: StartHelpTopic leads to Start, which is no HelpTopic
Assets/Database/system.gdb:5: help topic Untold has no HelpTitleUntold in Assets/Loc/English
Assets/Database/system.gdb:5: help topic Untold has no HelpTextUntold in Assets/Loc/English
Assets/Database/system.gdb:6: NextHelpTopicWelcome leads to Money, which is no HelpTopic'
[ "$out" = "$expected" ] || fail "expected:
$expected
got:
$out"

# The rows to paste: one per action, its first line's key.
out=$("$check" --key-rows "$good" 2>&1)
[ "$out" = '| `VirtualEscape` | `Escape` | | |
| `MapScreen` | `M` | | |' ] || fail "--key-rows printed: $out"

# The placeholder check alone.
out=$("$check" --times "$bad" 2>&1); rc=$?
[ "$rc" -eq 1 ] && [ "$out" = "docs/testing.md:1: the placeholder TIME_BUILD stands in for a measured time" ] ||
  fail "--times gave $rc: $out"
"$check" --times "$good" >/dev/null 2>&1 || fail "--times failed a tree without placeholders"

"$check" "$tmp/no-such-tree" >/dev/null 2>&1; rc=$?
[ "$rc" -eq 2 ] || fail "a missing tree gave $rc, not 2"
"$check" --no-such-check "$good" >/dev/null 2>&1; rc=$?
[ "$rc" -eq 2 ] || fail "an unknown option gave $rc, not 2"

[ "$failed" -eq 0 ] && echo "check-docs: all cases pass"
exit $failed
