# shellcheck shell=bash
# Sourced by the sequencer tests.
# shellcheck disable=SC2034 # used by the scripts that source this one
SEQUENCER_TESTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# require_tool NAME PATH WHERE_FROM: a missing tool is a red line in CI (CI=true), a skip
# (exit 77) elsewhere.
require_tool() {
    if [[ -z "$2" || ! -x "$2" ]]; then
        if [[ "${CI:-}" == true ]]; then
            echo "FAIL: $1 is not installed ($3); CI must run this test"
            exit 1
        fi
        echo "skipped: $1 is not installed ($3)"
        exit 77
    fi
}

# read_plugins NAME=LIBRARY...: the plug-ins to play, from the build's list of effects:
# plugins holds their names in the list's order, library[NAME] each one's VST 2 library.
declare -a plugins=()
declare -A library=()
read_plugins() {
    local pair
    for pair in "$@"; do
        plugins+=("${pair%%=*}")
        library[${pair%%=*}]=${pair#*=}
    done
    if [[ ${#plugins[@]} -eq 0 ]]; then
        echo "FAIL: no plug-ins given"
        exit 1
    fi
}

# parameter_count PLUGHOST LIBRARY: how many parameters the plug-in reports.
parameter_count() {
    "$1" info "$2" | awk '$1 == "numParams" { print $2 }'
}
