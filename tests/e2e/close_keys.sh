#!/usr/bin/env bash
# Starts the program, presses the given keys in its window and expects it to
# end with exit code 0.
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 keys=$2
morvane_launch "$exe"
win=$(morvane_find_window Morvane)
sleep 1
# A click on the title text (not the drag area) gives the window the
# keyboard, as a person would before pressing keys.
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 60)) $((Y + 14)) click 1
sleep 0.5
xdotool key "$keys"
morvane_wait_exit 30 || true
echo "exit code: $MORVANE_EXIT"
[ "$MORVANE_EXIT" = 0 ]
