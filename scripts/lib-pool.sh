# run_pool N COMMAND ITEM...: runs COMMAND ITEM for each item, at most N at once, and returns 0 when
# every one returned 0 (pool_failed counts the others). It waits for its own jobs by their process
# numbers, so a background child the caller started earlier (a display) never counts as one of them.
run_pool() { # at_once command item...
  local at_once=$1 command=$2 item
  shift 2
  pool_running=()
  pool_failed=0
  for item in "$@"; do
    while [ ${#pool_running[@]} -ge "$at_once" ]; do pool_wait_one; done
    "$command" "$item" &
    pool_running+=("$!")
  done
  while [ ${#pool_running[@]} -gt 0 ]; do pool_wait_one; done
  [ "$pool_failed" -eq 0 ]
}
# Waits for one of the pool's jobs and drops it from the list.
pool_wait_one() {
  local finished="" pid kept=()
  wait -n -p finished "${pool_running[@]}" || pool_failed=$((pool_failed + 1))
  for pid in "${pool_running[@]}"; do [ "$pid" = "$finished" ] || kept+=("$pid"); done
  pool_running=("${kept[@]}")
}
