# Sourced by the tests that drive the application under a virtual X server.

# Starts a virtual X server on a display it picks itself and exports DISPLAY; x_server holds its
# process. The server chooses the number as it binds its socket, so tests started side by side
# never share a display (xvfb-run -a chooses before it starts the server and can lose that race).
# It never resets: by default a server resets when its last client leaves, and a reset that
# meets a connection being accepted (an xdotool poll ending as the application starts) closes it.
start_x_server() {
  local ready number
  # The server writes its number and a newline to descriptor 3 once it takes connections: a
  # pipe rather than a file, so that a case stopped meanwhile leaves nothing behind.
  exec {ready}< <(exec Xvfb -displayfd 3 -noreset -screen 0 1600x1000x24 -nolisten tcp 3>&1 >/dev/null 2>&1)
  x_server=$!
  # The pipe ends early when the server does.
  if read -r -t 30 -u "$ready" number && [ -n "$number" ]; then
    exec {ready}<&-
    export DISPLAY=":$number"
    return 0
  fi
  exec {ready}<&-
  echo "The virtual X server did not start." >&2
  return 1
}

# On exit, ends the server if it still runs and removes FOLDER. The server may have ended first
# (a test that ends it on purpose): the trap goes on regardless, as under errexit a failed kill
# would end it before the folder is gone.
stop_x_server_and_remove_on_exit() {
  trap "kill \"\${x_server:-}\" 2>/dev/null || true; rm -rf $(printf %q "$1")" EXIT
}

# Starts a case as a user's session meets the application: the X platform, sanitizer options
# that keep a case's report readable, a virtual X server of its own and a fresh home in
# `scratch`, both gone when the case ends.
start_case_in_a_session_of_its_own() {
  export QT_QPA_PLATFORM=xcb
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
  # A stop that comes while the folder is made (a busy machine) ends the case once its removal is set.
  trap 'stopped=1' TERM
  scratch=$(mktemp -d)
  stop_x_server_and_remove_on_exit "$scratch"
  trap 'exit 143' TERM
  [ -z "${stopped:-}" ] || exit 143
  start_x_server
  export HOME=$scratch XDG_CONFIG_HOME=$scratch/.config XDG_DATA_HOME=$scratch/.local/share
}
