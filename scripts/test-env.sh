# Sourced by the test and run scripts: a display (Xvfb when none is given),
# a persistent wineserver, and the browser recorder first in PATH.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${MORVANE_BUILD:-$here/build}
export MORVANE_BUILD=$build
# The tests' prefix is the build's, whatever the caller's environment says.
export WINEPREFIX=$build/wineprefix
source "$here/scripts/wine-env.sh"

mkdir -p "$build/recorder"
ln -sf "$here/scripts/browser-recorder.sh" "$build/recorder/xdg-open"
export PATH=$build/recorder:$PATH
export MORVANE_BROWSER_LOG=${MORVANE_BROWSER_LOG:-$build/browser.log}

morvane_start_display() {
  if [ -n "${MORVANE_DISPLAY:-}" ]; then export DISPLAY=$MORVANE_DISPLAY; return; fi
  local n=90
  while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  MORVANE_XVFB_PID=$!
  export DISPLAY=:$n
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

morvane_stop_display() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${MORVANE_XVFB_PID:-}" ] && kill "$MORVANE_XVFB_PID" 2>/dev/null || true
}

# Under a hypervisor an idle processor halts, and waking it again for each
# message between a Wine program and the Wine server can cost more than the
# work itself, by an amount that changes from minute to minute. While this
# shell holds the latency request at 0, idle processors poll instead: the
# Windows tests run faster and the benchmarks' figures hold still. Needs
# write access to the request file; without it nothing changes.
morvane_hold_fast_wakeups() {
  [ -w /dev/cpu_dma_latency ] || return 0
  { exec 9>/dev/cpu_dma_latency && printf '\x00\x00\x00\x00' >&9; } 2>/dev/null || true
}

morvane_start_wine() {
  "$here/scripts/wine-prefix.sh"
  wineserver -p >/dev/null 2>&1 || true
  # Start Wine's own services now, away from the tests' output: a service
  # started by a test would hold that test's output open, and CTest would
  # wait for it to close.
  wine wineboot >/dev/null 2>&1 </dev/null || true
}
