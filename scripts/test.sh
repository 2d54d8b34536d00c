#!/usr/bin/env bash
# Installs what is missing, builds the sanitized test tree and runs every test (arguments go to
# ctest, for example -R Window). Tests that need a window get a virtual X server of their own
# when no display is set. VORN_TEST_KIND=tsan builds and runs the threaded tests under
# ThreadSanitizer instead (scripts/build.sh tsan). VORN_JOBS limits the compile jobs and the tests
# run at once (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${VORN_TEST_KIND:-test}
case "$kind" in
  test|tsan) ;;
  *) echo "unknown test kind: $kind" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh
bash scripts/build.sh "$kind"

xvfb_pid=
xvfb_dir=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_dir" ]; then rm -rf "$xvfb_dir"; fi
}
if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display itself and writes its number once it accepts connections, so
  # runs side by side never share (and then lose) one server.
  xvfb_dir=$(mktemp -d)
  mkfifo "$xvfb_dir/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$xvfb_dir/display" > "$xvfb_dir/log" 2>&1 &
  xvfb_pid=$!
  display=
  read -r -t 60 display < "$xvfb_dir/display" || true
  if [ -z "$display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "the virtual X server did not start:" >&2
    cat "$xvfb_dir/log" >&2
    cleanup
    exit 1
  fi
  export DISPLAY=":$display"
  # The server answers before the tests start.
  if command -v xdpyinfo > /dev/null 2>&1 && ! xdpyinfo > /dev/null 2>&1; then
    echo "the virtual X server on $DISPLAY does not answer" >&2
    cleanup
    exit 1
  fi
fi
trap cleanup EXIT

# SDL would otherwise try the D-Bus session bus, which a test machine lacks.
export DBUS_SESSION_BUS_ADDRESS=disabled:

# Each test gets its own settings and data folders.
export XDG_CONFIG_HOME=$(mktemp -d) XDG_DATA_HOME=$(mktemp -d) XDG_CACHE_HOME=$(mktemp -d) XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
ctest --test-dir "build/$kind" --output-on-failure -j "${VORN_JOBS:-$(nproc)}" --timeout 600 "$@"
