# shellcheck shell=bash
# Sourced by the Ardour tests: a scratch Ardour configuration that knows only our plug-ins,
# and the headless session interpreter run with a bounded retry.
#
# Ardour keeps its plug-in folders in its saved settings and then ignores LXVST_PATH, so
# every run gets a HOME and XDG folders of its own. Its headless interpreter indexes VST
# plug-ins from the scanner's cache only, and trusts an entry only when it is newer than
# the library; the scanner stamps its cache to the whole second, so the copied libraries are
# dated a minute back before they are scanned.

ARDOUR_LUA=${ARDOUR_LUA:-$(command -v ardour7-lua || true)}
ARDOUR_LIBRARIES=${ARDOUR_LIBRARIES:-/usr/lib/ardour7}
ARDOUR_SCANNER=${ARDOUR_SCANNER:-$ARDOUR_LIBRARIES/ardour-vst-scanner}
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# ardour_prepare WORK PLUGIN.so...: WORK/home is the scratch configuration, WORK/plugins the
# one folder holding every plug-in given.
ardour_prepare() {
    local work=$1
    shift
    require_tool ardour7-lua "$ARDOUR_LUA" "Debian package ardour"
    require_tool ardour-vst-scanner "$ARDOUR_SCANNER" "Debian package ardour"
    rm -rf "$work"
    mkdir -p "$work/plugins" "$work/home/.config/ardour7/scripts" "$work/home/.cache"
    cp "$SEQUENCER_TESTS/ardour/test_source.lua" "$work/home/.config/ardour7/scripts/"
    local plugin
    for plugin in "$@"; do
        cp "$plugin" "$work/plugins/"
    done
    touch -d "@$(($(date +%s) - 60))" "$work"/plugins/*.so
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
    export LXVST_PATH=$work/plugins
    for plugin in "$work"/plugins/*.so; do
        if ! LD_LIBRARY_PATH=$ARDOUR_LIBRARIES "$ARDOUR_SCANNER" -f "$plugin" \
            >"$work/scan-$(basename "$plugin").log" 2>&1; then
            echo "FAIL: Ardour's scanner rejects $(basename "$plugin"):"
            cat "$work/scan-$(basename "$plugin").log"
            exit 1
        fi
    done
}

# ardour_run LOG SCRIPT MARKER [keep]: runs SCRIPT in the headless interpreter until it prints
# the line MARKER and exits 0. Ardour 7.3's headless session now and then dies of heap
# corruption (its export does so in one run out of three, with or without plug-ins in the
# session); such a run is retried, at most three times, and every retry is reported. Each
# attempt starts without SEQ_SESSION and with an empty SEQ_OUTPUT, unless "keep" is given. A
# script that fails (lines "FAIL: ..." and their indented details, or a Lua error) is not
# retried. SEQ_SCRIPTS names the script's folder, where it finds common.lua.
ardour_run() {
    local log=$1 script=$2 marker=$3 keep=${4:-} attempt status
    for attempt in 1 2 3; do
        status=0
        if [[ "$keep" != keep ]]; then
            rm -rf "${SEQ_SESSION:?}" "${SEQ_OUTPUT:?}"
            mkdir -p "$SEQ_OUTPUT"
        fi
        SEQ_SCRIPTS=$(dirname "$script") timeout 300 "$ARDOUR_LUA" "$script" >"$log" 2>&1 ||
            status=$?
        # The interpreter reports a script error as "Error: ..." and still exits 0.
        if grep -q -E '^(FAIL|Error): ' "$log"; then
            grep -E '^(FAIL: |Error: |    )' "$log"
            return 1
        fi
        if [[ $status -eq 0 ]] && grep -qx "$marker" "$log"; then
            return 0
        fi
        echo "note: Ardour's headless session ended with status $status without finishing" \
            "(attempt $attempt of 3); its last lines:"
        tail -n 5 "$log" | sed 's/^/    /'
    done
    echo "FAIL: Ardour's headless session did not finish in three attempts (log: $log)"
    return 1
}
