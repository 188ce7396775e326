# shellcheck shell=bash
# Sourced by the Audacity tests: Audacity with a scratch configuration under its own Xvfb,
# driven through its scripting pipe (the mod-script-pipe module).
#
# The configuration enables the pipe module, turns the welcome dialog off, keeps projects in
# a scratch folder (so that no crash-recovery dialog from an earlier run can block the
# pipe) and exports WAV as 32-bit float. The pipe's name depends only on the user, so one
# Audacity at a time: the tests that use it share the ctest resource lock "audacity".

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

AUDACITY=${AUDACITY:-$(command -v audacity || true)}
AUDACITY_MODULE=${AUDACITY_MODULE:-/usr/lib/audacity/modules/mod-script-pipe.so}
XVFB=${XVFB:-$(command -v Xvfb || true)}
XWININFO=${XWININFO:-$(command -v xwininfo || true)}
AUDACITY_TO=/tmp/audacity_script_pipe.to.$(id -u)
AUDACITY_FROM=/tmp/audacity_script_pipe.from.$(id -u)
audacity_pid=""
xvfb_pid=""

audacity_stop() {
    if [[ -n "$audacity_pid" ]]; then
        kill "$audacity_pid" 2>/dev/null || true
        wait "$audacity_pid" 2>/dev/null || true
        audacity_pid=""
    fi
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
    rm -f "$AUDACITY_TO" "$AUDACITY_FROM"
}

# audacity_prepare WORK: a new configuration in WORK.
audacity_prepare() {
    local work=$1
    require_tool audacity "$AUDACITY" "Debian package audacity"
    require_tool Xvfb "$XVFB" "Debian package xvfb"
    require_tool xwininfo "$XWININFO" "Debian package x11-utils"
    if [[ ! -f "$AUDACITY_MODULE" ]]; then
        require_tool mod-script-pipe "" "Debian package audacity ships $AUDACITY_MODULE"
    fi
    rm -rf "$work"
    mkdir -p "$work/home/.config/audacity" "$work/projects"
    sed -e "s|@TEMP@|$work/projects|" -e "s|@MODULE@|$AUDACITY_MODULE|" \
        -e "s|@MODULE_TIME@|$(date -r "$AUDACITY_MODULE" +%Y-%m-%dT%H:%M:%S)|" \
        "$SEQUENCER_TESTS/audacity/audacity.cfg.in" >"$work/home/.config/audacity/audacity.cfg"
}

# audacity_launch WORK VST_FOLDER: Audacity with the configuration in WORK under an Xvfb of
# its own, finding the plug-ins in VST_FOLDER. Projects a stopped Audacity left behind are
# removed first: they would make it open with its crash-recovery dialog.
audacity_launch() {
    local work=$1 vst=$2
    rm -rf "${work:?}/projects"/* "$AUDACITY_TO" "$AUDACITY_FROM"
    sed -i '/^\[ActiveProjects\]/,/^\[/{/^\[ActiveProjects\]/d;/^[^[]/d}' \
        "$work/home/.config/audacity/audacity.cfg"

    # A display of our own: Xvfb's -displayfd would take one whose socket is left over from
    # another server. Displays :50 to :59 are the sequencer tests'.
    local n
    audacity_display=""
    for n in $(seq 50 59); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        "$XVFB" ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 1 50); do
            [[ -e /tmp/.X11-unix/X$n ]] && break
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$xvfb_pid" 2>/dev/null && [[ -e /tmp/.X11-unix/X$n ]]; then
            audacity_display=$n
            break
        fi
        xvfb_pid=""
    done
    if [[ -z "$audacity_display" ]]; then
        echo "FAIL: Xvfb did not start on any free display from :50 to :59"
        return 1
    fi
    HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
        DISPLAY=:$audacity_display VST_PATH=$vst "$AUDACITY" >>"$work/audacity.log" 2>&1 &
    audacity_pid=$!
}

# audacity_register WORK VST_FOLDER PLUGIN...: the first start of a new configuration finds
# the plug-ins and registers them, and its scripting pipe never answers; it is stopped once
# the registry lists every plug-in given.
audacity_register() {
    local work=$1 vst=$2 plugin missing
    shift 2
    audacity_launch "$work" "$vst"
    for _ in $(seq 1 600); do
        missing=0
        for plugin in "$@"; do
            grep -q "^Path=$vst/$plugin.so;" "$work/home/.config/audacity/pluginregistry.cfg" \
                2>/dev/null || missing=1
        done
        [[ $missing -eq 0 ]] && break
        sleep 0.1
    done
    sleep 1
    audacity_stop
    if [[ $missing -ne 0 ]]; then
        echo "FAIL: Audacity did not register every plug-in of $vst (log: $work/audacity.log)"
        return 1
    fi
}

# audacity_start WORK VST_FOLDER: Audacity with a registered configuration; returns once its
# scripting pipe answers.
audacity_start() {
    local work=$1 vst=$2
    audacity_launch "$work" "$vst"
    # A command sent while Audacity is still starting is lost, and the pipe then waits for
    # its answer for ever: wait for the pipe and the project window, and a little more.
    for _ in $(seq 1 600); do
        if [[ -p "$AUDACITY_TO" && -p "$AUDACITY_FROM" ]] &&
            "$XWININFO" -display ":$audacity_display" -name Audacity >/dev/null 2>&1; then
            break
        fi
        if ! kill -0 "$audacity_pid" 2>/dev/null; then
            echo "FAIL: Audacity ended before it opened its scripting pipe (log: $work/audacity.log)"
            return 1
        fi
        sleep 0.1
    done
    sleep 2
    if ! audacity_do "GetInfo: Type=Tracks" >/dev/null; then
        echo "FAIL: Audacity's scripting pipe does not answer (log: $work/audacity.log)"
        return 1
    fi
}

# audacity_do COMMAND: sends one command and prints the reply; fails unless Audacity says OK
# within two minutes. Audacity opens its answering pipe only once it has read the command,
# so the command is written (and its pipe closed) first.
audacity_do() {
    local reply
    # shellcheck disable=SC2016 # the inner shell expands its own arguments
    reply=$(timeout 120 bash -c '
        printf "%s\n" "$1" >"$2" || exit 1
        while IFS= read -r line; do
            printf "%s\n" "$line"
            [[ "$line" == "BatchCommand finished: "* ]] && break
        done <"$3"' _ "$1" "$AUDACITY_TO" "$AUDACITY_FROM") || true
    printf '%s\n' "$reply"
    [[ "$reply" == *"BatchCommand finished: OK" ]]
}
