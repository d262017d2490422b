#!/usr/bin/env bash
# Starts the application with an SVG as a new map under a virtual X server, selects the field's
# rectangle and clicks the Style tab's style name, shown read-only, then presses Delete: the
# rectangle must go and Ctrl+Z bring it back. The same after a click on its Cap "Round" button,
# and a second Ctrl+Z must undo the cap. The same
# after typing a width into the Style tab's field and pressing Return. What the window shows is
# read with ImageMagick: each step must change it, or bring back what it showed before.
#   tests/quorvane/keys-after-a-clicked-control-test.sh path/to/quorvane
#   tests/quorvane/keys-after-a-clicked-control-test.sh --case-names
# Needs Xvfb, xdotool and ImageMagick.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cases-within-a-time-limit.sh"
if [ -z "${CONTROL_KEYS_CASE:-}" ]; then
  answer_case_names "${1:-}" delete-after-a-click-on-a-style-control
  share_time_limit 1
  CONTROL_KEYS_CASE=1 run_within_limit "delete-after-a-click-on-a-style-control" "$0" "$@"
  exit
fi
app=$(realpath "$1")
source "$here/windows-under-xdotool.sh"
source "$here/x-server-of-its-own.sh"
start_case_in_a_session_of_its_own

fail() {
  echo "FAIL delete-after-a-click-on-a-style-control ($*)"
  tail -40 "$scratch/app.log"
  exit 1
}
# Where things are in the map window as it first opens (1200 by 800): a point of the canvas
# off the page, one inside the rectangle, the Style tab's style name (read-only until a
# double-click), and its Cap "Round" button and Width field.
off_the_page="400 130"
in_the_rectangle="634 370"
style_name="1037 92"
cap_round="995 330"
width_field="980 272"

# Clicks at X Y, then rests the mouse on the rectangle, so that no hover or ruler mark of the
# mouse tells snapshots apart.
click() {
  note_step "clicking at $1 $2"
  xdotool mousemove --window "$map" "$1" "$2" click 1 mousemove --window "$map" $in_the_rectangle
}
keys() { keys_to "$map" "$@" || fail "the map window never took the keyboard for $*"; }
snapshot() { import -window "$map" "$scratch/$1.png"; }
# How many pixels differ ("0" for none); a snapshot not taken differs from every other.
pixels_apart() { compare -metric AE "$scratch/$1.png" "$scratch/$2.png" null: 2>&1 || true; }
# Waits (10 s at most) until the window, snapshot as NAME, looks like snapshot OTHER (WANT
# "same") or differs from it (WANT "not") and has stopped changing: repaints may come a moment
# after the key, and a pane fills in after the selection it shows.
settles_as() {
  local name=$1 want=$2 other=$3 tries apart
  note_step "waiting for the window to show $name"
  snapshot "$name"
  for tries in $(seq 50); do
    sleep 0.2
    mv "$scratch/$name.png" "$scratch/$name-before.png"
    snapshot "$name"
    [ "$(pixels_apart "$name" "$name-before")" = 0 ] || continue
    apart=$(pixels_apart "$name" "$other")
    if [ "$want" = same ] && [ "$apart" = 0 ]; then return 0; fi
    if [ "$want" = not ] && [ "$apart" != 0 ]; then return 0; fi
  done
  return 1
}
# Presses Delete after SELECTED was shown and a Style tab edit then changed it to EDITED:
# the rectangle goes, one undo shows EDITED again and a second SELECTED.
delete_then_undo_twice() {
  local selected=$1 edited=$2
  keys Delete
  settles_as deleted not "$edited" || fail "Delete left the selection after $3"
  keys ctrl+z
  settles_as restored same "$edited" || fail "one undo did not bring the rectangle back after $3"
  keys ctrl+z
  settles_as unedited same "$selected" || fail "the second undo did not undo $3"
}

cp "$here/field.svg" "$scratch/"
"$app" "$scratch/field.svg" >"$scratch/app.log" 2>&1 &
pid=$!
map=$(shown_window "$pid" "Untitled") || fail "no map window"
welcome=$(shown_window "$pid" "Welcome To Quorvane" 20) || fail "no welcome window"
keys_to "$welcome" ctrl+w || fail "the welcome window never took the keyboard"
window_gone "$welcome" || fail "the welcome window stayed"
focus_window "$map" || fail "the map window never took the keyboard"

click $off_the_page
settles_as empty not nothing-yet
click $in_the_rectangle
settles_as selected not empty || fail "no selection"
# A name the user cannot type in leaves the keys with the drawing, as a label would.
click $style_name
keys Delete
settles_as deleted not selected || fail "Delete left the selection after a click on the style's name"
keys ctrl+z
settles_as restored same selected || fail "one undo did not bring the rectangle back after the style's name"
click $cap_round
settles_as capped not selected || fail "the click did not reach the Cap buttons"
delete_then_undo_twice selected capped "the cap"

# A width typed into the field and ended with Return gives the keyboard back as well.
click $width_field
keys ctrl+a 5 Return
settles_as widened not selected || fail "the width was not taken"
delete_then_undo_twice selected widened "the width"

# Every edit undone, the map quits without asking.
keys ctrl+q
note_step "waiting for the application to quit"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
! grep -qE "Sanitizer|runtime error:" "$scratch/app.log" || fail "a sanitizer report"
echo "ok   delete-after-a-click-on-a-style-control"
