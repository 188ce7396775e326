#!/usr/bin/env bash
# Plays each plug-in in Ardour's headless session, records the track's output, and compares
# it sample for sample with plughost render of the same input and settings: at the plug-in's
# defaults, with a parameter set through Ardour's parameter controls, and after a parameter
# change followed by a program switch made through Ardour's preset interface.
#
# usage: ardour_render.sh WORK PLUGHOST SIGNAL_TOOL NAME=LIBRARY...
#
# Ardour runs a track's plug-ins on silence whenever the track is active, and a plug-in's
# modulation may keep its phase across suspend and resume, so the reference is plughost
# render of the input preceded by exactly as many frames of silence as the plug-in ran on in
# Ardour before it (the test source counts them). The input starts a second into the session,
# after the ramp Ardour applies when the transport starts.
set -euo pipefail
work=$1 plughost=$2 signal=$3
shift 3
source "$(dirname "$0")/ardour_common.sh"
read_plugins "$@"
ardour_prepare "$work" "${library[@]}"

# NAME PLUGIN | steps in Ardour | the same settings for plughost render. Each plug-in at its
# defaults, with its first and its last parameter set, and after a change and a program switch.
cases=()
for plugin in "${plugins[@]}"; do
    lower=${plugin,,}
    last=$(($(parameter_count "$plughost" "${library[$plugin]}") - 1))
    cases+=(
        "${lower}_defaults $plugin||"
        "${lower}_parameter $plugin|set:0=0.3 set:$last=0.25|--set 0=0.3 --set $last=0.25"
        "${lower}_program $plugin|set:1=0.8 program:5|--program 5"
    )
done
rate=48000
input_start=$rate   # the session frame where the test source starts the noise
input_frames=$rate  # how long the noise lasts
recorded_frames=$((3 * rate))

SEQ_CASES=""
for c in "${cases[@]}"; do
    IFS='|' read -r head steps _ <<<"$c"
    SEQ_CASES+="$head $steps"$'\n'
done
export SEQ_CASES SEQ_SESSION=$work/session SEQ_OUTPUT=$work/renders
mkdir -p "$SEQ_OUTPUT"
ardour_run "$work/ardour.log" "$SEQUENCER_TESTS/ardour/render.lua" "all cases rendered"

failed=0
for c in "${cases[@]}"; do
    IFS='|' read -r head _ options <<<"$c"
    read -r name plugin <<<"$head"
    lead=$(awk -v n="$name" '$1 == n { print $2 }' "$SEQ_OUTPUT/leads.txt")
    left=$(find "$SEQ_SESSION/interchange" -name "*_${name}_take-*%L.wav" | head -n 1)
    right=${left%\%L.wav}%R.wav
    if [[ -z "$lead" || "$lead" -lt "$input_start" || -z "$left" || ! -f "$right" ]]; then
        echo "FAIL $name: Ardour recorded nothing or did not count the frames before the input"
        failed=1
        continue
    fi
    "$signal" make "$work/$name.in.wav" --lead "$lead" --frames "$input_frames" \
        --total $((lead + recorded_frames - input_start))
    # shellcheck disable=SC2086 # the options are words
    "$plughost" render "${library[$plugin]}" "$work/$name.in.wav" "$work/$name.ref.wav" \
        $options >"$work/$name.plughost.log" 2>&1 || {
        echo "FAIL $name: plughost render failed:"
        cat "$work/$name.plughost.log"
        failed=1
        continue
    }
    # The recording starts at session frame 0, the plug-in's (lead - input_start)th frame.
    if result=$("$signal" compare "$left,$right" 0 "$work/$name.ref.wav" \
        $((lead - input_start)) "$recorded_frames"); then
        echo "ok   $name (after $lead frames of silence): $result"
    else
        echo "FAIL $name (after $lead frames of silence): $result"
        failed=1
    fi
done
exit $failed
