#!/usr/bin/env bash
# Starts the game many times from fresh per-user folders and closes each start with one
# window-close request, sent as a window manager's close button sends it, once the start-up
# load has ended under the splash; counts the starts that ended on that one request.
#
#   bash scripts/close-at-start.sh [STARTS] [PROGRAM]
#
# STARTS defaults to 200; PROGRAM to build/release/game/vorn. JOBS starts run at once
# (default 3), so that the machine is as loaded as a test run makes it. The games share one
# X server of their own (Xvfb, a desktop larger than the game, so a first start opens full
# screen). Every wait is for something the game does: its window, the end of its load, its
# exit; LIMIT (seconds, default 300) only ends a start that never gets there. Exits with 1
# when a start needed more than the one request or showed no window.
set -u
cd "$(dirname "$0")/.."
STARTS=${1:-200}
PROGRAM=${2:-build/release/game/vorn}
JOBS=${JOBS:-3}
LIMIT=${LIMIT:-300}
[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM (bash scripts/build.sh release)"; exit 2; }
for tool in Xvfb xdotool; do
    command -v "$tool" > /dev/null || { echo "$tool is needed"; exit 2; }
done
/usr/bin/python3 -c 'import Xlib' 2> /dev/null || { echo "python3-xlib is needed"; exit 2; }

WORK=$(mktemp -d)
cleanup() {
    [ -f "$WORK/xvfb.pid" ] && kill "$(cat "$WORK/xvfb.pid")" 2> /dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# The close request: WM_PROTOCOLS / WM_DELETE_WINDOW to the window. The round trip at the end
# makes sure the server has delivered it: a client that leaves right after writing a request
# may find it dropped with its connection on a busy server.
cat > "$WORK/close.py" << 'EOF'
import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object('window', int(sys.argv[1]))
protocols = d.intern_atom('WM_PROTOCOLS')
delete = d.intern_atom('WM_DELETE_WINDOW')
w.send_event(protocol.event.ClientMessage(window=w, client_type=protocols,
             data=(32, [delete, X.CurrentTime, 0, 0, 0])), event_mask=X.NoEventMask)
d.sync()
EOF

( Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$WORK/display" > "$WORK/xvfb.log" 2>&1 &
  echo $! > "$WORK/xvfb.pid" )
until grep -q . "$WORK/display" 2> /dev/null; do
    kill -0 "$(cat "$WORK/xvfb.pid")" 2> /dev/null || { cat "$WORK/xvfb.log"; exit 2; }
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$WORK/display")"

# Polls until the command succeeds or the start's limit has passed.
within() {
    local until=$1
    shift
    until "$@"; do
        [ "$(date +%s)" -lt "$until" ] || return 1
        sleep 0.1
    done
}

# One start; prints "ended", "ignored", "no-window" or "failed CODE".
one_start() {
    local n=$1 dir="$WORK/start$1" pid window until
    mkdir -p "$dir/config" "$dir/data" "$dir/cache" "$dir/runtime"
    chmod 700 "$dir/runtime"
    XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" \
        XDG_RUNTIME_DIR="$dir/runtime" DBUS_SESSION_BUS_ADDRESS=disabled: ASAN_OPTIONS=detect_leaks=0 \
        "$PROGRAM" > "$dir/out" 2> "$dir/err" &
    pid=$!
    until=$(($(date +%s) + LIMIT))
    # The search fails when another start's window goes while it looks: it is asked again.
    found() {
        window=$(xdotool search --onlyvisible --pid "$pid" 2> /dev/null | head -n1)
        [ -n "$window" ] || ! kill -0 "$pid" 2> /dev/null
    }
    loaded() { grep -q "Resource Loading Time" "$dir/err" || ! kill -0 "$pid" 2> /dev/null; }
    ended() { ! kill -0 "$pid" 2> /dev/null; }
    local result
    if ! within "$until" found || [ -z "$window" ]; then
        result="no-window"
    else
        within "$until" loaded
        /usr/bin/python3 "$WORK/close.py" "$window" 2>> "$dir/err"
        if within "$until" ended; then
            wait "$pid"
            local code=$?
            if [ "$code" = 0 ]; then result="ended"; else result="failed $code"; fi
        else
            result="ignored"
        fi
    fi
    kill "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
    echo "$result"
    # What a start that went wrong wrote, for the summary.
    [ "$result" = ended ] || { echo "== start $n: $result"; grep -v '^ALSA' "$dir/err" | tail -n 20; } > "$WORK/failed$n"
    rm -rf "$dir"
}

declare -A count
started=0
while [ "$started" -lt "$STARTS" ]; do
    batch=$((STARTS - started < JOBS ? STARTS - started : JOBS))
    for ((j = 0; j < batch; ++j)); do one_start $((started + j)) > "$WORK/result$j" & done
    wait
    for ((j = 0; j < batch; ++j)); do
        result=$(cat "$WORK/result$j")
        count[$result]=$((${count[$result]:-0} + 1))
    done
    started=$((started + batch))
    printf '\r%d of %d started' "$started" "$STARTS"
done
echo
cat "$WORK"/failed* 2> /dev/null
for result in "${!count[@]}"; do printf '%5d %s\n' "${count[$result]}" "$result"; done
[ "${count[ended]:-0}" = "$STARTS" ]
