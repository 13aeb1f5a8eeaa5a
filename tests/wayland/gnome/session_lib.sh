# Shared by the GNOME session and its tests: bounded waits, and the ending
# of exactly the processes a script started. Source it; it defines
# functions only.

# The pids a script started, in the order started; stop_started ends them
# by pid, the last first, and waits for each.
started=()
stop_started() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill -TERM "${started[i]}" 2>/dev/null
    wait "${started[i]}" 2>/dev/null
  done
  started=()
}

# poll SECONDS COMMAND...: runs the command every 20 ms until it succeeds,
# for at most SECONDS.
poll() {
  local tries=$(($1 * 50)); shift
  while ((tries-- > 0)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.02
  done
  return 1
}

# poll_while PID SECONDS COMMAND...: the same, giving up at once when
# process PID has ended.
poll_while() {
  local pid=$1 tries=$(($2 * 50)); shift 2
  while ((tries-- > 0)) && kill -0 "$pid" 2>/dev/null; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.02
  done
  return 1
}
