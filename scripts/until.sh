# Sourced by the scripts and tests that wait for something: they wait for the
# thing itself, never for a stretch of time, and give up after a limit.
# Runs the command until it succeeds, for at most the given seconds.
morvane_until() { # seconds command...
  local limit=$(($1 * 10)) tries=0
  shift
  until "$@"; do
    tries=$((tries + 1))
    [ "$tries" -lt "$limit" ] || return 1
    sleep 0.1
  done
}
