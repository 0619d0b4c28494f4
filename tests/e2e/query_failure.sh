#!/usr/bin/env bash
# Broken catalogues planted read-only as mrvn.mdb in the temporary directory,
# so that the program cannot replace them. One that cannot be opened: only
# "数据库连接失败！！", no window, exit code 0. One that opens but cannot be
# queried: the provider's message, then the window with "共 -1 条记录" and an
# empty list; what the person does next (type, close during a box) never
# crashes the program, and it ends with exit code 0. Files broken anywhere
# else (cut short, a page zeroed, bytes flipped) end in one of those ways or
# open as a catalogue; whichever it is, never in a crash. A table that lost
# rows (a page of it zeroed or given to another table) or holds a value
# longer than its column, or a data page whose row count lost its rows, is a
# failed query whose message names the place, never a shorter list shown as
# the catalogue.
#   query_failure.sh <morvane.exe> <read_window.exe> <mrvn.mdb as built>
source "$(dirname "$0")/e2e-lib.sh"
exe=$1 read_window=$2 mdb=$3
temp=$("$wine_run" cmd /c echo %TEMP% | tr -d '\r')
file=$(winepath -u "$temp")/mrvn.mdb
unplant() { chmod u+w "$file" 2>/dev/null || true; rm -f "$file"; }
restore() { unplant; morvane_kill; }
trap restore EXIT
# The launch sets its own exit trap: put back the one that also restores.
launch() { morvane_launch "$exe"; trap restore EXIT; }
fail() { echo "FAIL [$case]: $*"; restore; exit 1; }

# Each planted catalogue is the built one with a few bytes changed.
patch_bytes() { # offset hex-bytes
  printf "$(sed 's/../\\x&/g' <<<"$2")" | dd of="$file" bs=1 seek="$1" conv=notrunc status=none
}
# Replaces the only place where the text is stored (UTF-16LE) by another of the same length.
rename_text() { # from to
  python3 - "$file" "$1" "$2" <<'PY'
import sys
path, old, new = sys.argv[1], sys.argv[2].encode("utf-16-le"), sys.argv[3].encode("utf-16-le")
data = open(path, "rb").read()
assert len(old) == len(new) and data.count(old) == 1, "the text is not stored exactly once"
open(path, "wb").write(data.replace(old, new))
PY
}
zero_page() { # page
  dd if=/dev/zero of="$file" bs=4096 seek="$1" count=1 conv=notrunc status=none
}
plant() { # case
  unplant
  cp "$mdb" "$file"
  case $1 in
    empty) : >"$file" ;;
    page-0-only) truncate -s 4096 "$file" ;;
    bad-row-count) patch_bytes $((9 * 4096 + 12)) FFFF ;;  # a data page claims 65535 rows
    no-table) rename_text 数据表1 数据表2 ;;
    no-name-column) rename_text 字体名 字体号 ;;
    # Page 1 holds the usage maps, page 2 the system table's definition,
    # page 6 the font table's, page 9 its first rows.
    cut-in-half) truncate -s $((121 * 4096)) "$file" ;;
    cut-inside-rows) truncate -s $((9 * 4096 + 100)) "$file" ;;
    header-flipped) patch_bytes $((0x40)) A5A5A5A5 ;;
    usage-maps-zeroed) zero_page 1 ;;
    system-table-zeroed) zero_page 2 ;;
    definition-zeroed) zero_page 6 ;;
    definition-flipped) patch_bytes $((6 * 4096 + 40)) FFFFFFFF ;;
    rows-zeroed) zero_page 9 ;;
    rows-of-another-table) patch_bytes $((9 * 4096 + 4)) 02000000 ;;  # page 9 names MSysObjects as its owner
    address-over-column) python3 "$(dirname "$0")/plant_long_address.py" "$file" 4000 ;;
    page-lists-no-rows) patch_bytes $((9 * 4096 + 12)) 0000 ;;  # page 9's rows lost, its row count 0
    *) fail "no such planted catalogue" ;;
  esac
  chmod a-w "$file"
  planted_sum=$(sha1sum <"$file")
}

state() { morvane_read "$read_window" Morvane; }
count() { state | grep -o '共 [-0-9]* 条记录' | head -n 1; }
rows() { state | grep -o 'rows=[0-9]*' | head -n 1 | cut -d= -f2; }
clear_visible() { state | grep -P '^Button\tvisible\t564,94\t' >/dev/null; }
main_window() { xdotool search --onlyvisible --name '^Morvane$' 2>/dev/null | head -n 1 || true; }
# The failed-query box: the only other top-level window the program shows.
boxes() { morvane_other_windows; }
box_title() { xdotool getwindowname "$(boxes | head -n 1)" 2>/dev/null || true; }
# The box's texts (the provider's description of the error), as a screen reader reads them.
box_text() {
  morvane_read "$read_window" "$(box_title)" | awk -F'\t' '$1 == "Static" && $4 != "" {print $4}'
}
a_box() { [ -n "$(boxes)" ]; }
no_box() { [ -z "$(boxes)" ]; }
wait_box() { morvane_until 30 a_box; }
wait_no_box() { morvane_until 10 no_box; }
counts() { [ "$(count)" = "$1" ]; }
wait_count() { morvane_until 30 counts "$1"; }
in_search_box() { morvane_has_focus "$read_window" Morvane $'Edit\t2,93'; }
panel_hidden() { state | grep -qP '^Edit\thidden\t3,112\t'; }
# What the person did has been handled, as far as anyone can see from
# outside: the window's thread answered a screen reader twice after it, so
# that it has taken the input the person gave before the first question.
handled() {
  local title
  for _ in 1 2; do
    title=$(box_title)
    morvane_read "$read_window" "${title:-Morvane}" | grep -q '^window' || return 1
  done
}
# OK on the box, as a person does: a click gives it the keyboard, then Enter.
dismiss_box() {
  local box title
  box=$(boxes | head -n 1)
  [ -n "$box" ] || fail "no box to dismiss"
  title=$(xdotool getwindowname "$box")
  eval "$(xdotool getwindowgeometry --shell "$box")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 10)) click 1
  morvane_until 30 morvane_is_active "$read_window" "$title" || fail "the box did not take the keyboard"
  xdotool key Return
  wait_no_box || fail "the box stays after OK"
}
at() { # x y xdotool-args... relative to the main window
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove $((X + $1)) $((Y + $2)) "${@:3}"
}

start() {
  launch
  wait_box || fail "no message box at start"
  [ "$(boxes | wc -l)" = 1 ] || fail "more than one box at start: $(for w in $(boxes); do xdotool getwindowname "$w"; done)"
  said=$(box_text)
  echo "the box says: $said"
  [ -n "$said" ] || fail "the box shows no description"
  [ "$said" != 数据库连接失败！！ ] || fail "the connection was taken as failed"
  dismiss_box
  win=$(morvane_find_window Morvane) || fail "no main window after the box"
  expect_failed_result "after start"
  clear_visible && fail "the clear button is shown before any search"
  true
}
expect_failed_result() { # when
  wait_count "共 -1 条记录" || fail "count $1: '$(count)'"
  [ "$(rows)" = 0 ] || fail "rows $1: $(rows)"
}
expect_exit_zero() {
  morvane_wait_exit 30 || true
  [ "$MORVANE_EXIT" = 0 ] || fail "exit code $MORVANE_EXIT"
  [ "$(sha1sum <"$file")" = "$planted_sum" ] || fail "the planted file was changed"
}

connection_fails() {
  launch
  wait_box || fail "no message box at start"
  [ "$(xdotool getwindowname "$(boxes | head -n 1)")" = 信息： ] || fail "the box's caption is not 信息："
  [ "$(box_text)" = 数据库连接失败！！ ] || fail "the box says: $(box_text)"
  [ -z "$(main_window)" ] || fail "the main window is shown"
  dismiss_box
  expect_exit_zero
}

# What the person does once the window shows the failed result.
close_button() { at 566 15 click 1; expect_exit_zero; }
box_named() { # fragment...: the start's box said each of them; then the close button
  local fragment
  for fragment in "$@"; do [[ $said == *"$fragment"* ]] || fail "the box does not say '$fragment'"; done
  close_button
}
type_search() { # a search that fails too, and keys typed while its box is up start nothing
  at 496 492 click 1                       # 显示字体列表
  morvane_until 30 panel_hidden || fail "the help panel did not hide"
  at 200 103 click 1                       # into the search box
  morvane_until 30 in_search_box || fail "a click did not put the keys in the search box"
  xdotool type --delay 80 "a"
  wait_box || fail "no box for the failed search"
  # Back into the search box and on typing while the box is up.
  at 200 103 click 1
  xdotool type --delay 80 "bc"
  handled || fail "the program does not answer while its box is up"
  [ "$(boxes | wc -l)" = 1 ] || fail "a second box opened while the first was up"
  dismiss_box
  handled || fail "the program does not answer after the box"
  [ -z "$(boxes)" ] || fail "another box opened after the first"
  expect_failed_result "after the failed search"
  clear_visible || fail "the clear button is not shown during a search"
  xdotool key Escape
  expect_exit_zero
}
during_box() { # close: how the person closes the window while the failed search's box is up
  local close=$1
  at 200 103 click 1
  morvane_until 30 in_search_box || fail "a click did not put the keys in the search box"
  xdotool type --delay 80 "a"
  wait_box || fail "no box for the failed search"
  if [ "$close" = click ]; then
    at 566 15 click 1                      # the close button, beside the box
  else
    at 60 14 click 1                       # the title text, then the keys
    xdotool key "$close"
  fi
  morvane_running && handled || fail "the program does not answer after the close"
  # The window takes no input while the box is up: it is still there, and
  # so is the program, whether the keys closed the box or nothing at all.
  morvane_running || fail "the program ended"
  [ -n "$(main_window)" ] || fail "the window went while the box was up"
  [ "$(boxes | wc -l)" -le 1 ] || fail "a second box opened"
  if [ -n "$(boxes)" ]; then dismiss_box; fi
  handled || fail "the program does not answer after the box"
  [ -n "$(main_window)" ] || fail "the window went with the box"
  expect_failed_result "after the close during the box"
  at 566 15 click 1
  expect_exit_zero
}

# Whatever the file leads to: each box is read and answered with OK, a
# window that shows is closed with its button; the program ends with 0.
survives() {
  launch
  local seen=""
  for _ in $(seq 60); do
    if [ -n "$(boxes)" ]; then
      seen+="box \"$(box_text | head -n 1)\"; "
      dismiss_box
    elif [ -n "$(main_window)" ]; then
      win=$(main_window)
      morvane_until 30 eval 'state | grep -q "共 [-0-9]* 条记录"' || true
      seen+="window \"$(count)\"; "
      at 566 15 click 1
      break
    elif ! morvane_running; then
      break
    else
      sleep 0.5                            # between looks at what the program shows
    fi
  done
  echo "seen: ${seen:-nothing}"
  expect_exit_zero
}

#     planted catalogue  what the person does
cases=(
  "empty               connection_fails"
  "page-0-only         connection_fails"
  "bad-row-count       close_button"
  "no-table            close_button"
  "no-name-column      close_button"
  "bad-row-count       type_search"
  "no-name-column      during_box click"
  "no-table            during_box alt+F4"
  "cut-in-half         survives"
  "cut-inside-rows     survives"
  "header-flipped      survives"
  "usage-maps-zeroed   survives"
  "system-table-zeroed survives"
  "definition-zeroed   survives"
  "definition-flipped  survives"
  "rows-zeroed         survives"
  "rows-zeroed         box_named 'page 9'"
  "rows-of-another-table box_named 'page 9' 数据表1"
  "address-over-column box_named 'page 9, row 0' 下载地址 4000 255"
  "page-lists-no-rows  box_named 'page 6' 数据表1 'counts 2055 rows'"
)
for row in "${cases[@]}"; do
  read -r planted action args <<<"$row"
  eval "set -- $args"
  case="$planted / $action ${args:-}"
  plant "$planted"
  case $action in connection_fails | survives) ;; *) start ;; esac
  $action "$@"
  echo "ok [$case]"
done
echo PASS
