#!/usr/bin/env bash
# Starts the program, presses the given keys in its window and expects it to
# end with exit code 0.
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 keys=$2
morvane_launch "$exe"
win=$(morvane_find_window Morvane)
sleep 1
morvane_focus "$win"
xdotool key --clearmodifiers "$keys"
code=$(morvane_wait_exit 30)
echo "exit code: $code"
[ "$code" = 0 ]
