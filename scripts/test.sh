#!/usr/bin/env bash
# Sets up, builds and runs every test; ends with CTest's summary.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
source "$here/scripts/test-env.sh"
trap morvane_stop_display EXIT
morvane_hold_fast_wakeups
morvane_start_display
morvane_start_wine
# One CTest run over the sanitized native tree and the Windows tree.
cat > "$build/CTestTestfile.cmake" <<CT
subdirs("san" "win32")
CT
cd "$build"
ctest --output-on-failure -j"${MORVANE_TEST_JOBS:-$(nproc)}" --timeout 600 "$@"
