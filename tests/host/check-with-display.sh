#!/bin/sh
# Runs plughost check with an X server of its own, so that the editor checks open the
# editors in X11 windows of plughost's: check-with-display.sh XVFB PLUGHOST ARGUMENTS...
set -eu
xvfb=$1
shift
folder=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$folder"' EXIT
# The server writes the display number it picked once it accepts connections. It stays up when
# its last client leaves: a resetting server refuses the connection of the next editor check.
"$xvfb" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$folder/display" \
    >"$folder/log" 2>&1 &
server=$!
tries=0
while [ ! -s "$folder/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "Xvfb did not start:" >&2
        cat "$folder/log" >&2
        exit 1
    fi
    sleep 0.1
done
DISPLAY=:$(cat "$folder/display")
export DISPLAY
"$@"
