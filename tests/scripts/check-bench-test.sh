#!/usr/bin/env bash
# The benchmark gate on a planted benchmark program and targets file: every verdict (met, over within
# 1.5x, failed, an open miss, a missing benchmark or counter, a quotient, a lower bound) and the
# exit codes.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check=$root/scripts/check-bench
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A stand-in for lifestone_bench: writes its results where --benchmark_out says, and the filter it got.
mkdir -p "$scratch/build/bench"
cat >"$scratch/build/bench/lifestone_bench" <<'FAKE'
#!/usr/bin/env bash
repeated=""
for arg in "$@"; do
  case $arg in
    --benchmark_out=*) out=${arg#--benchmark_out=} ;;
    --benchmark_filter=*) filter=${arg#--benchmark_filter=} ;;
    --benchmark_repetitions=*) repeated=${arg#--benchmark_repetitions=} ;;
  esac
done
# A crash of the absolute lines' run, at once, when asked for.
if [ -n "$repeated" ] && [ -n "${BENCH_CRASH:-}" ]; then
  echo "planted crash" >&2
  exit 3
fi
# Each run's start and end, in the order they come, with a second between: runs side by side start
# both before either ends.
if [ -n "${BENCH_RUNS_LOG:-}" ]; then
  kind=$([ -n "$repeated" ] && echo absolute || echo "once $filter")
  echo "start $kind" >>"$BENCH_RUNS_LOG"
  trap 'echo "end $kind" >>"$BENCH_RUNS_LOG"' EXIT
  sleep 1
fi
# Repeated runs (the absolute lines' benchmarks) report their aggregates: the median stands, not the
# mean that one bad repetition pulled up.
if [ -n "$repeated" ]; then
  echo "$filter $*" >"$(dirname "$0")/repeated"
  cat >"$out" <<'JSON'
{"benchmarks": [
  {"name": "Frame_mean", "run_name": "Frame", "run_type": "aggregate", "aggregate_name": "mean", "frame_share": 0.9},
  {"name": "Frame_median", "run_name": "Frame", "run_type": "aggregate", "aggregate_name": "median", "frame_share": 0.4},
  {"name": "Frame_stddev", "run_name": "Frame", "run_type": "aggregate", "aggregate_name": "stddev", "frame_share": 0.6}
]}
JSON
  exit 0
fi
echo "$filter" >>"$(dirname "$0")/filter"
cat >"$out" <<'JSON'
{"benchmarks": [
  {"name": "Tick/250", "run_name": "Tick/250", "per_actor": 2.0, "share": 0.04},
  {"name": "Tick/2000", "run_name": "Tick/2000", "per_actor": 2.8},
  {"name": "Bytes/1400/3", "run_name": "Bytes/1400/3", "ratio": 3.5},
  {"name": "Delta", "run_name": "Delta", "tick_share": 0.05},
  {"name": "Search", "run_name": "Search", "bfs_ratio": 8.0},
  {"name": "Skipped", "run_name": "Skipped", "error_occurred": true, "error_message": "no content"}
]}
JSON
FAKE
chmod +x "$scratch/build/bench/lifestone_bench"

cat >"$scratch/targets" <<'TARGETS'
# comments and blank lines are skipped

Tick/250 share max 0.05
Tick/2000 per_actor / Tick/250 per_actor max 1.5
Bytes/1400/3 ratio max 3            # over, within 1.5x
Delta tick_share max 0.0125 open
Search bfs_ratio min 10             # 8 is within 10 / 1.5
TARGETS
rm -f "$scratch/build/bench/filter"
out=$("$check" "$scratch/build" --targets "$scratch/targets" 2>&1); rc=$?
[ "$rc" -eq 0 ] || fail "met, over and open lines gave $rc, not 0: $out"
for expected in "Tick/250 share .* met" "Tick/2000 per_actor / Tick/250 per_actor +1.4 .* met" \
  "Bytes/1400/3 ratio +3.5 .* over, within 1.5x" "Delta tick_share +0.05 .* open miss" \
  "Search bfs_ratio +8 +min +10 +over, within 1.5x" "5 targets, 2 met, 2 over their bound within 1.5x, 1 open misses, 0 failed"; do
  grep -qE "$expected" <<<"$out" || fail "missing: $expected (got: $out)"
done
# The once-run benchmarks in two runs: a time over a budget and a quotient's terms, the same-run ratios.
[ "$(sort "$scratch/build/bench/filter" | tr '\n' ' ')" = '^(Bytes/1400/3|Search)$ ^(Delta|Tick/2000|Tick/250)$ ' ] ||
  fail "the filters named other benchmarks: $(cat "$scratch/build/bench/filter")"

# An absolute time over a budget runs apart, three times at the longer minimum time, and its median
# stands; the load average is printed beside the table.
cat >"$scratch/targets" <<'TARGETS'
Frame frame_share max 0.5
Search bfs_ratio min 5
TARGETS
rm -f "$scratch/build/bench/filter"
out=$("$check" "$scratch/build" --targets "$scratch/targets" 2>&1); rc=$?
[ "$rc" -eq 0 ] || fail "a met median gave $rc, not 0: $out"
grep -qE "Frame frame_share +0.4 .* met" <<<"$out" || fail "the median did not stand: $out"
grep -qE "load average [0-9.]+ before the benchmarks" <<<"$out" || fail "no load average: $out"
grep -qE '^\^\(Frame\)\$ .*--benchmark_min_time=0.5 .*--benchmark_repetitions=3' "$scratch/build/bench/repeated" ||
  fail "the absolute line's run: $(cat "$scratch/build/bench/repeated")"
[ "$(cat "$scratch/build/bench/filter")" = '^(Search)$' ] || fail "the ratio run named: $(cat "$scratch/build/bench/filter")"

# The same-run ratio lines' run goes beside the absolute lines' run; a time over a budget read once
# and a quotient of two benchmarks run alone before them, and a failed line's second measure runs
# each alone, one after the other.
cat >"$scratch/targets" <<'TARGETS'
Frame frame_share max 0.2
Delta tick_share max 0.0125
Tick/2000 per_actor / Tick/250 per_actor max 1.5
Bytes/1400/3 ratio max 4
TARGETS
out=$(BENCH_RUNS_LOG="$scratch/runs" "$check" "$scratch/build" --targets "$scratch/targets" 2>&1); rc=$?
[ "$rc" -eq 1 ] || fail "two failed lines gave $rc, not 1: $out"
runs=$(sed 's/ .*//' "$scratch/runs" | tr '\n' ' ')
[ "$runs" = "start end start start end end start end start end " ] ||
  fail "the runs came as: $(tr '\n' ',' <"$scratch/runs") (alone, side by side, then one at a time)"
[ "$(head -n 1 "$scratch/runs")" = 'start once ^(Delta|Tick/2000|Tick/250)$' ] ||
  fail "the first run, alone: $(head -n 1 "$scratch/runs")"
grep -qxF 'start once ^(Bytes/1400/3)$' "$scratch/runs" || fail "no run of the ratio beside: $(cat "$scratch/runs")"

# A run that crashes fails the gate with its status and its last words, and the run beside it is
# ended with it rather than left behind.
rm -f "$scratch/runs"
out=$(BENCH_CRASH=1 BENCH_RUNS_LOG="$scratch/runs" "$check" "$scratch/build" --targets "$scratch/targets" 2>&1); rc=$?
[ "$rc" -eq 2 ] && grep -qF "stopped with status 3 before its results were whole" <<<"$out" &&
  grep -qF "planted crash" <<<"$out" || fail "a crashed run gave $rc: $out"
pgrep -f "$scratch/build/bench/lifestone_bench" >/dev/null && fail "a benchmark run outlived the gate"
grep -q "end ratio" "$scratch/runs" 2>/dev/null && fail "the ratio run beside the crash ran to its end"

# Worse than 1.5x the bound, a missing benchmark, a missing counter and a skipped one each fail.
cat >"$scratch/targets" <<'TARGETS'
Delta tick_share max 0.0125
Gone ratio max 1
Search astar_nodes max 30
Skipped ratio max 1
Search bfs_ratio min 20
TARGETS
out=$("$check" "$scratch/build" --targets "$scratch/targets" 2>&1); rc=$?
[ "$rc" -eq 1 ] || fail "failed targets gave $rc, not 1: $out"
for expected in "Delta tick_share .* FAIL \(worse than 1.5x the bound\)" "Gone ratio .* FAIL \(did not run\)" \
  "Search astar_nodes .* FAIL \(no counter astar_nodes\)" "Skipped ratio .* FAIL \(skipped: no content\)" \
  "Search bfs_ratio +8 +min +20 +FAIL" "5 targets, 0 met, 0 over their bound within 1.5x, 0 open misses, 5 failed"; do
  grep -qE "$expected" <<<"$out" || fail "missing: $expected (got: $out)"
done

# A malformed line names its file and line; a build without benchmarks says so.
printf 'Delta tick_share below 1\n' >"$scratch/targets"
out=$("$check" "$scratch/build" --targets "$scratch/targets" 2>&1); rc=$?
[ "$rc" -ne 0 ] && grep -qF "$scratch/targets:1: the sense is \"max\" or \"min\"" <<<"$out" ||
  fail "a malformed line gave $rc: $out"
out=$("$check" "$scratch/nothing" 2>&1); rc=$?
[ "$rc" -eq 2 ] && grep -qF "no benchmarks at $scratch/nothing/bench/lifestone_bench" <<<"$out" ||
  fail "a build without benchmarks gave $rc: $out"

[ "$failed" -eq 0 ] && echo "check-bench: all cases pass"
exit $failed
