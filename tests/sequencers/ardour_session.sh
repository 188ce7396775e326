#!/usr/bin/env bash
# A session that comes back: the three plug-ins, installed in one folder, on three tracks of
# one Ardour session; settings changed through Ardour's controls, a program switched through
# its presets and settings changed again in the new program; the session saved and closed,
# then opened by a new headless interpreter. Each track must get back its own plug-in (name
# and unique identifier), the same parameter values as the plug-in reports them, and the same
# current program as Ardour keeps it (its last preset). Ardour 7.3 does not select that program
# in the plug-in on reopening: the plug-in's own current program is then its first, holding
# the saved values; Ardour's scripting cannot ask the plug-in for it.
#
# usage: ardour_session.sh WORK PLUGHOST SIGNAL_TOOL TARVIK.so OMBREL.so QUISEL.so
set -euo pipefail
work=$1
source "$(dirname "$0")/ardour_common.sh"
ardour_prepare "$work" "$4" "$5" "$6"

export SEQ_SESSION=$work/session SEQ_OUTPUT=$work/output SEQ_EXPECTED=$work/output/expected.txt
export SEQ_STEPS="Tarvik set:0=0.2 program:3 set:1=0.7 set:5=0.125
Ombrel set:3=0.9 program:7 set:0=0.35
Quisel set:4=0.1 program:11 set:0=0.6 set:2=0.3"
SEQ_MODE=save ardour_run "$work/save.log" "$SEQUENCER_TESTS/ardour/session.lua" "session saved"
SEQ_MODE=check ardour_run "$work/check.log" "$SEQUENCER_TESTS/ardour/session.lua" \
    "session checked" keep
grep -E '^ok' "$work/check.log"
