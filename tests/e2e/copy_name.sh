#!/usr/bin/env bash
# Ctrl+C in the font list, as a person would: with no row selected the
# clipboard keeps what it held; once a name has been chosen from the
# keyboard, by typing it in the list (which opens nothing), Ctrl+C puts
# exactly that name on the clipboard as Unicode text, and still no page opens.
# A click on a row still opens its page, and Ctrl+C then copies that row.
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 read_window=$2 clipboard=$3 mdb=$4
log=$(mktemp); export MORVANE_BROWSER_LOG=$log
held=$(mktemp)
fail() { echo "FAIL: $*"; exit 1; }
state() { morvane_read "$read_window" Morvane; }
pasted() { timeout 15 "$wine_run" "$clipboard" get || true; }
# Waits (a loaded machine can be slow to answer) until the command succeeds.
settles() { morvane_until 30 "$@"; }
filled() { state | grep -q 'rows=2055'; }
one_row() { state | grep -qw 'rows=1'; }
selected() { state | grep -qP '\tselected=[0-9]+$'; }
in_search_box() { morvane_has_focus "$read_window" Morvane $'Edit\t2,93'; }
panel_hidden() { state | grep -qP '^Edit\thidden\t3,112\t'; }
holds() { [ "$(pasted)" = "$1" ]; }

catalogue=$(morvane_catalogue "$mdb")
name=$(morvane_unique_name "$catalogue") || fail "no unique name in the catalogue"
clicked=$(morvane_unique_name "$catalogue" "$name") || fail "no second unique name in the catalogue"
address=$(printf '%s\n' "$catalogue" | awk -F'\t' -v n="$clicked" '$1 == n {print $2}')
before="剪贴板里原有的文字 kept"

# Another program fills the clipboard and stays, as the clipboard's owner.
"$wine_run" "$clipboard" hold "$before" >"$held" &
holder=$!
trap 'kill "$holder" 2>/dev/null || true' EXIT
settles grep -q holding "$held" || fail "the clipboard could not be filled"

morvane_launch "$exe"
trap 'kill "$holder" 2>/dev/null || true; morvane_kill' EXIT
win=$(morvane_find_window Morvane)
settles morvane_answers "$read_window" Morvane || fail "the window does not answer"
eval "$(xdotool getwindowgeometry --shell "$win")"
settles filled || fail "the list never held the whole catalogue"
xdotool mousemove $((X + 496)) $((Y + 492)) click 1   # 显示字体列表: the list takes the focus
settles panel_hidden || fail "the help panel did not hide"

# The keys reach the list in the order they are pressed: once the typed name
# is selected, the Ctrl+C before it has been handled.
xdotool key ctrl+c
xdotool type --delay 60 "$name"                       # moves the selection to that name
settles selected || fail "typing $name selected no row"
holds "$before" || fail "with no row selected the clipboard changed to '$(pasted)'"
xdotool key ctrl+c
settles holds "$name" || fail "the clipboard holds '$(pasted)', not '$name'"
[ ! -s "$log" ] || fail "a page opened: $(cat "$log")"

xdotool mousemove $((X + 200)) $((Y + 103)) click 1   # the search box
settles in_search_box || fail "a click did not put the keys in the search box"
xdotool type --delay 50 "$clicked"
settles one_row || fail "the search for $clicked did not leave one row"
xdotool mousemove $((X + 40)) $((Y + 122)) click 1    # the only row
settles grep -qxF "$address" "$log" || fail "the click did not open $address (got: $(cat "$log"))"
xdotool key ctrl+c
settles holds "$clicked" || fail "after the click the clipboard holds '$(pasted)', not '$clicked'"
[ "$(wc -l <"$log")" = 1 ] || fail "Ctrl+C opened a page: $(cat "$log")"
echo "PASS"
