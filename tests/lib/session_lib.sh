# Shared by the private test sessions (X, sway, mutter) and their tests:
# bounded waits, the ending of exactly the processes a script started, and
# the session's command run as its last child. Source it; it defines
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

# run_command COMMAND...: runs the command and exits with its status. In
# the background, so that INT and TERM reach the traps at once; with its
# input given explicitly, as a background job's would be /dev/null.
run_command() {
  local command_pid status
  exec {stdin_copy}<&0
  "$@" <&"$stdin_copy" {stdin_copy}<&- &
  command_pid=$!
  started+=("$command_pid")
  wait "$command_pid"
  status=$?
  # The command has ended by itself: nothing of it to stop.
  unset 'started[-1]'
  exit "$status"
}
