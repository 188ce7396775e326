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
