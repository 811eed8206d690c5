#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own folder and runs each for a bounded time.
# FUZZ_SECONDS (default 10) bounds each run; arguments are passed to the fuzzer.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${LIFESTONE_FUZZ_BUILD_DIR:-$root/build/fuzz}
seconds=${FUZZ_SECONDS:-10}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found: fuzz targets skipped"
  exit 0
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DLIFESTONE_FUZZ=ON -DLIFESTONE_TESTS=OFF -DLIFESTONE_BENCH=OFF >/dev/null
targets=(message_buffer_fuzz delta_record_fuzz user_config_fuzz database_parser_fuzz zip_index_fuzz item_record_fuzz net_packet_fuzz wav_parser_fuzz shader_blocking_fuzz inventory_stream_fuzz render_readers_fuzz recruit_record_fuzz quest_record_fuzz game_update_fuzz world_file_fuzz persistent_world_fuzz character_intake_fuzz)
cmake --build "$build" -j "${LIFESTONE_JOBS:-$(nproc)}" --target "${targets[@]}"
# Bounded runs: time, input size and memory per input (an unbounded allocation fails the run).
for target in "${targets[@]}"; do
  corpus=$(mktemp -d)
  ( cd "$corpus" && "$build/tests/fuzz/$target" "$corpus" -max_total_time="$seconds" -max_len=4096 \
      -rss_limit_mb=1024 -malloc_limit_mb=64 -print_final_stats=1 "$@" ) || { rm -rf "$corpus"; exit 1; }
  rm -rf "$corpus"
done
