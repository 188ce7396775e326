#!/usr/bin/env bash
# A session that comes back: every listed plug-in, installed in one folder, on a track of its
# own in one Ardour session; settings changed through Ardour's controls, a program switched
# through its presets and settings changed again in the new program; the session saved and closed,
# then opened by a new headless interpreter. Each track must get back its own plug-in (name
# and unique identifier), the same parameter values as the plug-in reports them, and the same
# current program as Ardour keeps it (its last preset). Ardour 7.3 does not select that program
# in the plug-in on reopening: the plug-in's own current program is then its first, holding
# the saved values; Ardour's scripting cannot ask the plug-in for it.
#
# usage: ardour_session.sh WORK PLUGHOST SIGNAL_TOOL NAME=LIBRARY...
set -euo pipefail
work=$1 plughost=$2
shift 3
source "$(dirname "$0")/ardour_common.sh"
read_plugins "$@"
ardour_prepare "$work" "${library[@]}"

# Each plug-in its own program and values: two set before the switch's program, the last
# parameter after it.
export SEQ_SESSION=$work/session SEQ_OUTPUT=$work/output SEQ_EXPECTED=$work/output/expected.txt
SEQ_STEPS=""
for k in "${!plugins[@]}"; do
    plugin=${plugins[$k]}
    last=$(($(parameter_count "$plughost" "${library[$plugin]}") - 1))
    SEQ_STEPS+="$plugin set:0=0.2 program:$(((3 + 4 * k) % 16)) set:1=0.7 set:$last=0.125"$'\n'
done
export SEQ_STEPS
SEQ_MODE=save ardour_run "$work/save.log" "$SEQUENCER_TESTS/ardour/session.lua" "session saved"
SEQ_MODE=check ardour_run "$work/check.log" "$SEQUENCER_TESTS/ardour/session.lua" \
    "session checked" keep
grep -E '^ok' "$work/check.log"
