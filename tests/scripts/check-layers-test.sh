#!/usr/bin/env bash
# The layer include check on planted trees: a clean tree passes silently; upward includes fail,
# each named with its file, line and header.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check=$root/scripts/check-layers
fixtures=$root/tests/fixtures/layers
failed=0
fail() { echo "FAIL: $*"; failed=1; }

out=$("$check" "$fixtures/clean" 2>&1); rc=$?
[ "$rc" -eq 0 ] || fail "the clean tree failed ($rc): $out"
[ -z "$out" ] || fail "the clean tree printed: $out"

out=$("$check" "$fixtures/planted" 2>&1); rc=$?
[ "$rc" -eq 1 ] || fail "the planted tree gave $rc, not 1"
for expected in \
  "core/Name.cpp:3: includes render/GraphicsSystem.h (layer core may not include layer render)" \
  "content/Name.cpp:2: includes world/World.h (layer content may not include layer world)" \
  "tests/gamedata/NameTest.cpp:2: includes ui/UISystem.h (layer gamedata may not include layer ui)"; do
  grep -qxF "$expected" <<<"$out" || fail "missing: $expected (got: $out)"
done
[ "$(grep -c ': includes ' <<<"$out")" -eq 3 ] || fail "expected exactly three breaches, got: $out"

"$check" "$fixtures/no-such-tree" >/dev/null 2>&1; rc=$?
[ "$rc" -eq 2 ] || fail "a missing tree gave $rc, not 2"

[ "$failed" -eq 0 ] && echo "check-layers: all cases pass"
exit $failed
