#!/usr/bin/env bash
# Starts the program, presses the given keys in its window and expects it to
# end with exit code 0.
#   close_keys.sh <morvane.exe> <read_window.exe> <keys>
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 read_window=$2 keys=$3
morvane_launch "$exe"
win=$(morvane_find_window Morvane)
morvane_until 60 morvane_answers "$read_window" Morvane || { echo "FAIL: the window does not answer"; exit 1; }
morvane_take_keyboard "$read_window" Morvane "$win" || exit 1
xdotool key "$keys"
morvane_wait_exit 30 || true
echo "exit code: $MORVANE_EXIT"
[ "$MORVANE_EXIT" = 0 ]
