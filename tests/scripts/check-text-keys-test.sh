#!/usr/bin/env bash
# The text key check on a planted tree: each key used without English text is named with its file and
# line (one key per name of an enum a key is made of), while defined keys, comments, formats, keys
# built at run time and test code pass.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check=$root/scripts/check-text-keys
fixture=$root/tests/fixtures/text-keys
failed=0
fail() { echo "FAIL: $*"; failed=1; }

out=$("$check" "$fixture" 2>/dev/null); rc=$?
[ "$rc" -eq 1 ] || fail "the planted tree gave $rc, not 1"
expected="ui/Notices.cpp:14: text key MissingChoice has no English text
ui/Notices.cpp:18: text key MissingHelper has no English text
ui/Notices.cpp:17: text key MissingMarked has no English text
ui/Notices.cpp:19: text key RightSide has no English text
Assets/Database/items.gdb:2: text key MissingName has no English text
Assets/UI/Main.mnu:2: text key MissingMenu has no English text"
[ "$out" = "$expected" ] || fail "expected:
$expected
got:
$out"

"$check" "$fixture/no-such-tree" >/dev/null 2>&1; rc=$?
[ "$rc" -eq 2 ] || fail "a missing tree gave $rc, not 2"

[ "$failed" -eq 0 ] && echo "check-text-keys: all cases pass"
exit $failed
