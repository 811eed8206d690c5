# A virtual display of its own for a script that draws: Xvfb takes the first free number itself
# (-displayfd) and tells it once it accepts clients, so scripts started together, or two test runs at
# once on one machine, never share a display or race for a number.
#   display_start WIDTH HEIGHT LOG    sets DISPLAY and display_pid; 1 (with Xvfb's reason in LOG) when
#                                     no display could be had, without waiting out any limit.
#   display_stop
display_pid=""
display_start() { # width height log
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$1x$2x24" -nolisten tcp 3>"$number_file" >"$3" 2>&1 &
  display_pid=$!
  local n=""
  for _ in $(seq 1 150); do
    n=$(tr -dc 0-9 <"$number_file" 2>/dev/null)
    [ -n "$n" ] && break
    kill -0 "$display_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  if [ -z "$n" ] || ! kill -0 "$display_pid" 2>/dev/null; then
    display_stop
    return 1
  fi
  export DISPLAY=":$n"
}
display_stop() {
  [ -n "$display_pid" ] && kill "$display_pid" 2>/dev/null
  display_pid=""
  return 0
}
