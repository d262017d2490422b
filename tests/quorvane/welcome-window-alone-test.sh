#!/usr/bin/env bash
# Starts the application with no file, as a user would, under a virtual X server: "Untitled", the
# welcome window and the tool palette show. Closes "Untitled" (Ctrl+W), then:
# - opens and cancels the Open panel from the welcome window twice. The application must still
#   answer there; Ctrl+Q then ends it with status 0 after one terminate sequence, the palette
#   recorded as shown, and a second launch shows the palette again;
# - opens help (F1) from the welcome window and closes the welcome window (Ctrl+W). The help must
#   stay and answer (an Open panel opened and cancelled there); closing it (Ctrl+W) ends the
#   application with status 0 after one terminate sequence.
#   tests/quorvane/welcome-window-alone-test.sh path/to/quorvane
#   tests/quorvane/welcome-window-alone-test.sh --case-names
# Needs Xvfb and xdotool (apt-get install -y xvfb xdotool).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/cases-within-a-time-limit.sh"
if [ -z "${WELCOME_ALONE_CASE:-}" ]; then
  cases=(cancel-open-from-the-welcome-window help-outlives-the-welcome-window)
  answer_case_names "${1:-}" "${cases[@]}"
  share_time_limit "${#cases[@]}"
  failures=0
  for name in "${cases[@]}"; do
    WELCOME_ALONE_CASE=$name run_within_limit "$name" "$0" "$@" || failures=$((failures + 1))
  done
  [ "$failures" -eq 0 ]
  exit
fi
app=$(realpath "$1")
source "$here/windows-under-xdotool.sh"
source "$here/x-server-of-its-own.sh"
start_case_in_a_session_of_its_own

fail() {
  echo "FAIL $WELCOME_ALONE_CASE ($*)"
  tail -40 "$scratch"/launch-*.log
  exit 1
}
# The palette has no title of its own, and is named after the application (which a search by name
# does not find), within 20 s.
palette_shown() {
  local tries window
  note_step "waiting for the tool palette"
  for tries in $(seq 100); do
    for window in $(xdotool search --all --onlyvisible --pid "$1" --name '' 2>/dev/null); do
      [ "$(xdotool getwindowname "$window" 2>/dev/null)" = Quorvane ] && return 0
    done
    sleep 0.2
  done
  return 1
}
launch() {
  "$app" >"$scratch/launch-$1.log" 2>&1 &
  pid=$!
  map=$(shown_window "$pid" "Untitled") || fail "no map window at launch $1"
  welcome=$(shown_window "$pid" "Welcome To Quorvane" 20) || fail "no welcome window at launch $1"
}
# Ctrl+O in WINDOW, then Escape in the panel: the panel goes, the application stays (the window
# takes the keys of the next try, or of the quit).
cancel_open_in() {
  local panel
  keys_to "$1" ctrl+o || fail "window $1 went"
  panel=$(shown_window "$pid" "^Open$" 20) || fail "no Open panel"
  keys_to "$panel" Escape || fail "the Open panel went before Escape"
  window_gone "$panel" || fail "the Open panel stayed"
}
# The application ends with status 0 after one terminate sequence, with no sanitizer report.
quits_once() {
  local status=0 sequences
  note_step "waiting for the application to quit"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status"
  sequences=$(grep -c "terminate: save the inspector states" "$scratch/launch-1.log" || true)
  [ "$sequences" -eq 1 ] || fail "the terminate sequence ran $sequences times"
  ! grep -qE "Sanitizer|runtime error:" "$scratch/launch-1.log" || fail "a sanitizer report"
}

launch 1
palette_shown "$pid" || fail "no tool palette at the first launch"
keys_to "$map" ctrl+w
window_gone "$map" || fail "Untitled stayed"
case $WELCOME_ALONE_CASE in
  cancel-open-from-the-welcome-window)
    cancel_open_in "$welcome"
    # Still answering in the welcome window, with the palette beside it.
    cancel_open_in "$welcome"
    palette_shown "$pid" || fail "the palette went with the panel"
    keys_to "$welcome" ctrl+q || fail "the welcome window went"
    quits_once
    launch 2
    palette_shown "$pid" || fail "no tool palette at the next launch"
    keys_to "$map" ctrl+q
    wait "$pid" || fail "the second launch did not quit cleanly"
    ;;
  help-outlives-the-welcome-window)
    keys_to "$welcome" F1 || fail "the welcome window went"
    help=$(shown_window "$pid" "^Quorvane Help$" 20) || fail "no help window"
    keys_to "$welcome" ctrl+w || fail "the welcome window went before Ctrl+W"
    window_gone "$welcome" || fail "the welcome window stayed"
    cancel_open_in "$help"
    keys_to "$help" ctrl+w || fail "the help window went"
    quits_once
    ;;
esac
echo "ok   $WELCOME_ALONE_CASE"
