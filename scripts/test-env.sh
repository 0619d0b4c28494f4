# Sourced by the test and run scripts: a display (Xvfb when none is given),
# a persistent wineserver, and the browser recorder first in PATH. Whatever
# these functions start, they keep by its process id and end by it alone.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${MORVANE_BUILD:-$here/build}
export MORVANE_BUILD=$build
# The tests' prefix is the build's, whatever the caller's environment says:
# the test run owns it (scripts/run.sh runs the program in a prefix of its own).
export WINEPREFIX=$build/wineprefix
source "$here/scripts/wine-env.sh"

mkdir -p "$build/recorder"
ln -sf "$here/scripts/browser-recorder.sh" "$build/recorder/xdg-open"
export PATH=$build/recorder:$PATH
export MORVANE_BROWSER_LOG=${MORVANE_BROWSER_LOG:-$build/browser.log}

source "$here/scripts/until.sh"

morvane_display_answers() { xdpyinfo -display "$1" >/dev/null 2>&1; }
# Xvfb writes its display's number and a newline once it takes connections.
morvane_display_named() { [ -s "$1" ] && [ -z "$(tail -c 1 "$1" | tr -d '\n')" ]; }
morvane_start_display() {
  if [ -n "${MORVANE_DISPLAY:-}" ]; then export DISPLAY=$MORVANE_DISPLAY; return; fi
  command -v xdpyinfo >/dev/null || { echo "test-env: xdpyinfo (x11-utils) is missing" >&2; return 1; }
  # The server picks the number itself, the first whose lock it can take: a
  # number picked here from the free ones could be taken by another run
  # starting at the same moment, whose server this run would then use, and
  # lose when that run ends.
  local named
  named=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$named" >/dev/null 2>&1 &
  MORVANE_XVFB_PID=$!
  if ! morvane_until 30 morvane_display_named "$named" || ! morvane_display_answers ":$(cat "$named")"; then
    echo "test-env: the virtual display did not come up within 30 s" >&2
    rm -f "$named"
    morvane_stop_display
    return 1
  fi
  export DISPLAY=:$(cat "$named")
  rm -f "$named"
}

# Ends, by their ids, the wineserver and the display that this shell started.
morvane_stop_display() {
  morvane_stop_wine
  if [ -n "${MORVANE_XVFB_PID:-}" ]; then
    kill "$MORVANE_XVFB_PID" 2>/dev/null || true
    wait "$MORVANE_XVFB_PID" 2>/dev/null || true
    MORVANE_XVFB_PID=
  fi
}

# Under a hypervisor an idle processor halts, and waking it again for each
# message between a Wine program and the Wine server can cost more than the
# work itself, by an amount that changes from minute to minute. While this
# shell holds the latency request at 0, idle processors poll instead: the
# Windows tests run faster and the benchmarks' figures hold still. It changes
# how the whole machine sleeps, so the benchmarks ask for it and a test run
# only when MORVANE_FAST_WAKEUPS=1. Needs write access to the request file;
# without it nothing changes.
morvane_hold_fast_wakeups() {
  [ -w /dev/cpu_dma_latency ] || return 0
  { exec 9>/dev/cpu_dma_latency && printf '\x00\x00\x00\x00' >&9; } 2>/dev/null || true
}

# The server, once it listens, works in its own folder, where its socket is.
morvane_wineserver_listens() { [ -S "/proc/$1/cwd/socket" ]; }
morvane_wineserver_gone() { ! kill -0 "$1" 2>/dev/null; }
morvane_start_wine() {
  "$here/scripts/wine-prefix.sh"
  # A server that stays between the programs (each would otherwise start and
  # stop one), run in the foreground so that its id is this shell's child's.
  # When the prefix has a server already, that one exits at once, and the
  # programs use the running one, which is not this shell's to end.
  wineserver -f -p >/dev/null 2>&1 </dev/null &
  MORVANE_WINESERVER_PID=$!
  morvane_until 30 eval 'morvane_wineserver_listens $MORVANE_WINESERVER_PID ||
    morvane_wineserver_gone $MORVANE_WINESERVER_PID' || {
    echo "test-env: the wineserver did not come up within 30 s" >&2
    return 1
  }
  if morvane_wineserver_gone "$MORVANE_WINESERVER_PID"; then
    wait "$MORVANE_WINESERVER_PID" 2>/dev/null || true
    MORVANE_WINESERVER_PID=
    echo "test-env: $WINEPREFIX has a wineserver already; using it" >&2
  fi
  # Start Wine's own services now, away from the tests' output: a service
  # started by a test would hold that test's output open, and CTest would
  # wait for it to close.
  wine wineboot >/dev/null 2>&1 </dev/null || true
}

# Ends every process of the prefix through the server this shell started,
# which ends with them; a server it did not start is left alone.
morvane_stop_wine() {
  [ -n "${MORVANE_WINESERVER_PID:-}" ] || return 0
  if ! morvane_wineserver_gone "$MORVANE_WINESERVER_PID"; then
    wineserver -k >/dev/null 2>&1 || true
    morvane_until 30 morvane_wineserver_gone "$MORVANE_WINESERVER_PID" || kill "$MORVANE_WINESERVER_PID" 2>/dev/null || true
  fi
  wait "$MORVANE_WINESERVER_PID" 2>/dev/null || true
  MORVANE_WINESERVER_PID=
}
