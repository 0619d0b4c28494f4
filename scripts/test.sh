#!/usr/bin/env bash
# Sets up, builds and runs every test; ends with CTest's summary.
# MORVANE_FAST_WAKEUPS=1 holds the processors' wake-up latency at 0 for the
# run (see morvane_hold_fast_wakeups in test-env.sh); by default the machine's
# idle states are left as they are.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
source "$here/scripts/test-env.sh"
trap morvane_stop_display EXIT
[ "${MORVANE_FAST_WAKEUPS:-0}" != 1 ] || morvane_hold_fast_wakeups
morvane_start_display
morvane_start_wine
# One CTest run over every test folder, each in the trees it belongs to: the
# sanitized native tree, the Windows tree, and the 64-bit exe's release
# tests (its other tests repeat the 32-bit tree's).
covered=("san/tests" "win32/tests" "win64/tests/release")
cat > "$build/CTestTestfile.cmake" <<CT
subdirs("san" "win32" "win64/tests/release")
add_test(every_test_folder_runs bash "$here/tests/support/check_test_folders.sh" "$here" $(printf '"%s" ' "${covered[@]/#/$build/}"))
set_tests_properties(every_test_folder_runs PROPERTIES LABELS "suite")
CT
cd "$build"
ctest --output-on-failure --no-tests=error -j"${MORVANE_TEST_JOBS:-$(nproc)}" --timeout 600 "$@"
