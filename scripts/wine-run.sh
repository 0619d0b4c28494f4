#!/usr/bin/env bash
# Runs a Windows program under Wine with the build's prefix; CTest's emulator.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-${MORVANE_BUILD:-$here/build}/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export LANG=${LANG:-zh_CN.UTF-8}
exec wine "$@"
