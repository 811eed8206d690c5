#!/usr/bin/env bash
# Runs each libFuzzer target for a bounded time, side by side. Builds them with clang in their own
# folder first, unless LIFESTONE_FUZZ_PREBUILT=1 says LIFESTONE_FUZZ_BUILD_DIR already holds them (the
# test build makes them with the tests). FUZZ_SECONDS (default 10) bounds each run; LIFESTONE_JOBS
# caps how many run at once; each target's output goes to LIFESTONE_FUZZ_LOGS/<target>.log. Arguments
# are passed to the fuzzer.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${LIFESTONE_FUZZ_BUILD_DIR:-$root/build/fuzz}
seconds=${FUZZ_SECONDS:-10}
jobs=${LIFESTONE_JOBS:-$(nproc)}
logs=${LIFESTONE_FUZZ_LOGS:-$build/fuzz-logs}
targets=(message_buffer_fuzz delta_record_fuzz user_config_fuzz database_parser_fuzz zip_index_fuzz item_record_fuzz net_packet_fuzz wav_parser_fuzz shader_blocking_fuzz inventory_stream_fuzz render_readers_fuzz texture_converters_fuzz recruit_record_fuzz quest_record_fuzz game_update_fuzz covenant_record_fuzz world_file_fuzz persistent_world_fuzz character_intake_fuzz movie_header_fuzz world_map_fuzz character_file_fuzz user_profile_fuzz shared_stash_fuzz area_layout_fuzz menu_file_fuzz master_server_fuzz)
if [ "${LIFESTONE_FUZZ_PREBUILT:-0}" != 1 ]; then
  if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ not found: fuzz targets skipped"
    exit 0
  fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DLIFESTONE_FUZZ=ON -DLIFESTONE_TESTS=OFF -DLIFESTONE_BENCH=OFF >/dev/null || exit 1
  cmake --build "$build" -j "$jobs" --target "${targets[@]}" || exit 1
fi
for target in "${targets[@]}"; do
  [ -x "$build/tests/fuzz/$target" ] || { echo "fuzz: $target is not built in $build"; exit 1; }
done

# Bounded runs: time, input size and memory per input (an unbounded allocation fails the run). Each
# target starts from a scratch copy of its seed corpus in the tree (tests/fuzz/corpus/<target>), so the
# run writes nothing there.
rm -rf "$logs"; mkdir -p "$logs"
run_one() { # target
  local corpus status
  corpus=$(mktemp -d)
  if [ -d "$root/tests/fuzz/corpus/$1" ]; then cp "$root/tests/fuzz/corpus/$1/." -r "$corpus/"; fi
  (cd "$corpus" && "$build/tests/fuzz/$1" "$corpus" -max_total_time="$seconds" -max_len=4096 \
    -rss_limit_mb=1024 -malloc_limit_mb=64 -print_final_stats=1 "${@:2}") >"$logs/$1.log" 2>&1
  status=$?
  rm -rf "$corpus"
  local runs
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$logs/$1.log")
  if [ "$status" -eq 0 ]; then
    printf 'fuzz %-24s %s runs\n' "$1" "${runs:-?}"
  else
    printf 'fuzz %-24s FAILED (status %s); its log, %s:\n' "$1" "$status" "$logs/$1.log"
    tail -n 40 "$logs/$1.log" | sed 's/^/    /'
  fi
  return "$status"
}
source "$root/scripts/lib-pool.sh"
fuzzer_arguments=("$@")
run_target() { run_one "$1" "${fuzzer_arguments[@]}"; }
run_pool "$jobs" run_target "${targets[@]}" || { echo "fuzz: $pool_failed of ${#targets[@]} targets failed"; exit 1; }
