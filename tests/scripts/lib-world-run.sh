# Shared by the world checks (sourced after "runner" and "scratch" are set).
# two_runs NAME LABEL ARGS...: the world runner twice side by side with ARGS; the first's output goes
# to $scratch/NAME.txt (its errors to NAME.log), the second's to NAME.again. The check fails, showing
# the first differences, when the two runs differ.
two_runs() { # name label args...
  local name=$1 label=$2 first
  shift 2
  "$runner" "$@" > "$scratch/$name.txt" 2> "$scratch/$name.log" &
  first=$!
  "$runner" "$@" > "$scratch/$name.again" 2> /dev/null
  wait "$first"
  if ! cmp -s "$scratch/$name.txt" "$scratch/$name.again"; then
    echo "two runs of $label differ:"
    diff "$scratch/$name.txt" "$scratch/$name.again" | head -20
    exit 1
  fi
}

# world_runner_ready RUNNER: a check whose runner is not built fails at once and names the build, never
# passes empty.
world_runner_ready() { # runner
  [ -x "$1" ] && return 0
  echo "FAIL no world runner: $1 is not built (the release build; scripts/test makes it in its release stage)"
  exit 1
}
