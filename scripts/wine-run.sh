#!/usr/bin/env bash
# Runs a Windows program under Wine with the build's prefix; CTest's emulator.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
# Morvane's users run a Chinese Windows: under Wine that is the zh_CN locale
# (ANSI code page 936, 宋体 as the dialog font). Only Wine is given it: the
# machine itself need not have that locale.
export LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8
exec wine "$@"
