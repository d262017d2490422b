#!/usr/bin/env bash
# Checks what the application tests under X stand on: their X server keeps what a client left on
# it after the client goes (it never resets, so no reset can close a connection being accepted),
# and a case that hangs is stopped within its share of the test's time limit, named with the
# step it was at, its processes gone, so that every case of a test whose cases all hang is named.
# What a stopped case took is known from its share and its kill time, which `timeout` keeps to:
# the clock is not read, as a busy machine stretches everything around the cases.
#   tests/quorvane/x-case-harness-test.sh
# Needs Xvfb and xdotool.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x-server-of-its-own.sh"
failures=0
scratch=$(mktemp -d)
stop_x_server_and_remove_on_exit "$scratch"
start_x_server

# Each xdotool is a client that comes and goes: the name one gives the root window outlives it.
root=$(xdotool search --maxdepth 0 --name '')
xdotool set_window --name "left by a client" "$root"
if [ "$(xdotool getwindowname "$root")" = "left by a client" ]; then
  echo "ok   server-keeps-what-a-client-left"
else
  echo "FAIL server-keeps-what-a-client-left (the server reset when its last client left)"
  failures=$((failures + 1))
fi

kill_after=1
# Whether the cases OUTPUT names as stopped, each within its share and its kill time, fit in the
# part of LIMIT that is shared among cases.
stopped_cases_fit() {
  local shares
  shares=$(sed -n 's/^FAIL .* (stopped after \([0-9]*\) s.*/\1/p' <<<"$1")
  [ -n "$shares" ] && [ $(( $(sed "s/$/ + $kill_after/" <<<"$shares" | paste -sd+) )) -le $(($2 * 9 / 10)) ]
}

hang() {
  source "$here/cases-within-a-time-limit.sh"
  note_step "waiting for nothing"
  sleep 1000 &
  echo $! >"$scratch/sleeper"
  wait
}
export -f hang
export here scratch
status=0
# A process ended but not yet reaped counts as gone.
output=$(X_TEST_TIME_LIMIT=7 X_CASE_KILL_AFTER=$kill_after bash -c \
  "source '$here/cases-within-a-time-limit.sh'; share_time_limit 2; run_within_limit stuck bash -c hang") || status=$?
if [ "$output" = "FAIL stuck (stopped after 2 s, at: waiting for nothing)" ] && [ "$status" -ne 0 ] \
  && ! ps -o stat= -p "$(cat "$scratch/sleeper")" | grep -qv Z; then
  echo "ok   stuck-case-stopped-with-its-name"
else
  echo "FAIL stuck-case-stopped-with-its-name (status $status: $output)"
  failures=$((failures + 1))
fi

# Cases that shrug off the stop and wait out their kill, the longest a case can take, still end
# within the test's limit, each named.
stubborn() {
  trap '' TERM
  sleep 1000
}
export -f stubborn
status=0
output=$(X_TEST_TIME_LIMIT=12 X_CASE_KILL_AFTER=$kill_after bash -c "
  source '$here/cases-within-a-time-limit.sh'
  share_time_limit 3
  for name in first second third; do run_within_limit \$name bash -c stubborn || true; done" 2>&1) || status=$?
if [ "$(grep -c '^FAIL .* (stopped after 2 s' <<<"$output")" -eq 3 ] && stopped_cases_fit "$output" 12; then
  echo "ok   stubborn-cases-end-within-the-test-limit"
else
  echo "FAIL stubborn-cases-end-within-the-test-limit (limit 12 s: $output)"
  failures=$((failures + 1))
fi
if ! X_TEST_TIME_LIMIT=30 bash -c "source '$here/cases-within-a-time-limit.sh'; share_time_limit 6" 2>/dev/null; then
  echo "ok   a-limit-too-short-for-the-cases-is-refused"
else
  echo "FAIL a-limit-too-short-for-the-cases-is-refused (six cases were given 30 s)"
  failures=$((failures + 1))
fi
# Three times as slow, the same six cases get room, and each a stop that still comes.
share=$(X_TEST_TIME_LIMIT=30 X_TEST_SLOWNESS=3 bash -c \
  "source '$here/cases-within-a-time-limit.sh'; share_time_limit 6 && echo \$case_time_limit" 2>&1) || true
if [ "$share" -ge 1 ] 2>/dev/null && [ $(((share + 5) * 6)) -le $((90 * 9 / 10)) ]; then
  echo "ok   a-slower-run-gives-each-case-a-share-that-fits"
else
  echo "FAIL a-slower-run-gives-each-case-a-share-that-fits (six cases three times as slow were given: $share)"
  failures=$((failures + 1))
fi

# A case stopped between making its scratch folder and setting up the folder's removal (a mktemp
# that answers, then lingers as on a busy machine) still removes it.
real_mktemp=$(command -v mktemp)
slow_mktemp=$scratch/slow-mktemp
mkdir "$slow_mktemp"
printf '#!/bin/sh\n%s "$@"\nexec sleep 1000\n' "$real_mktemp" >"$slow_mktemp/mktemp"
chmod +x "$slow_mktemp/mktemp"
tmp=$scratch/tmp-session-start
mkdir "$tmp"
status=0
TMPDIR=$tmp PATH=$slow_mktemp:$PATH timeout --kill-after=$kill_after 1 \
  bash -c "source '$here/x-server-of-its-own.sh'; start_case_in_a_session_of_its_own" 2>/dev/null || status=$?
if [ "$status" -eq 124 ] && [ -z "$(ls -A "$tmp")" ]; then
  echo "ok   case-stopped-as-it-makes-its-scratch-folder-removes-it"
else
  echo "FAIL case-stopped-as-it-makes-its-scratch-folder-removes-it (status $status, left: $(ls -A "$tmp"))"
  failures=$((failures + 1))
fi

# Each application test, its application never showing a window, its cases stopped before it
# starts (a copy slower than a case's share) or while their X server starts (one that never
# takes connections): every case is stopped and named within the test's limit, however many
# cases the test has, as the test itself lists them, and leaves its temporary folder as it was.
never_shows=$scratch/never-shows
printf '#!/bin/sh\nexec sleep 1000\n' >"$never_shows"
chmod +x "$never_shows"
slow_copy=$scratch/slow-copy
mkdir "$slow_copy"
printf '#!/bin/sh\nsleep 5\nexec /bin/cp "$@"\n' >"$slow_copy/cp"
chmod +x "$slow_copy/cp"
server_never_ready=$scratch/server-never-ready
mkdir "$server_never_ready"
cp "$never_shows" "$server_never_ready/Xvfb"
for test in "quit-tests 24" "display-ends-test 12" "welcome-window-alone-test 12" \
  "keys-after-a-clicked-control-test 6"; do
  read -r script limit <<<"$test"
  names=$("$here/$script.sh" --case-names)
  count=$(wc -w <<<"$names")
  for start in never-shows-a-window stopped-before-it-starts stopped-while-its-x-server-starts; do
    path=$PATH
    case $start in
      stopped-before-it-starts) path=$slow_copy:$PATH ;;
      stopped-while-its-x-server-starts) path=$server_never_ready:$PATH ;;
    esac
    tmp=$scratch/tmp-$script-$start
    mkdir "$tmp"
    status=0
    output=$(TMPDIR=$tmp PATH=$path X_TEST_TIME_LIMIT=$limit X_CASE_KILL_AFTER=$kill_after \
      "$here/$script.sh" "$never_shows" 2>&1) || status=$?
    named=0
    for name in $names; do grep -q "^FAIL $name (stopped after" <<<"$output" && named=$((named + 1)); done
    # What it left, and what a test that gives each case a temporary folder of its own found left there.
    left=$(ls -A "$tmp"; sed -n 's/^FAIL .* (left \(.*\)in its temporary folder)$/\1/p' <<<"$output")
    cases_ended=false
    if [ "$named" -eq "$count" ] && stopped_cases_fit "$output" "$limit"; then
      cases_ended=true
    elif [ "$start" = stopped-while-its-x-server-starts ] && grep -qx "The virtual X server did not start." <<<"$output"; then
      cases_ended=true # its cases share one server, which never came: none started
    fi
    if [ "$status" -ne 0 ] && $cases_ended && [ -z "$left" ]; then
      echo "ok   $script-names-every-hung-case-within-its-limit ($start)"
    else
      echo "FAIL $script-names-every-hung-case-within-its-limit ($start: status $status, $named of $count named, limit $limit s, left in its temporary folder: ${left:-nothing}: $output)"
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" -eq 0 ]
