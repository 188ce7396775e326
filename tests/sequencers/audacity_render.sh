#!/usr/bin/env bash
# A second host: Audacity, under Xvfb and driven through its scripting pipe, applies each
# plug-in to the test input on a mono track and exports the result; it must equal plughost
# render of the same input sample for sample.
#
# usage: audacity_render.sh WORK PLUGHOST SIGNAL_TOOL NAME=LIBRARY...
#
# Audacity calls the replacing processing only. On a mono track it keeps the plug-in's first
# output alone and exports it on both sides, so both exported channels are compared with
# plughost's left output. Each plug-in is applied once in a new Audacity: applied again, a
# plug-in can start from the state the earlier application left.
set -euo pipefail
work=$1 plughost=$2 signal=$3
shift 3
source "$(dirname "$0")/audacity_common.sh"
read_plugins "$@"
audacity_prepare "$work/audacity"
trap audacity_stop EXIT

mkdir -p "$work/vst"
cp "${library[@]}" "$work/vst/"
rate=48000
frames=$((5 * rate / 2))
"$signal" make "$work/input.wav" --lead $((rate / 2)) --frames "$rate" --total "$frames"

audacity_register "$work/audacity" "$work/vst" "${plugins[@]}"
audacity_start "$work/audacity" "$work/vst"
failed=0
for plugin in "${plugins[@]}"; do
    rendered=$work/$plugin.audacity.wav
    for command in "Import2: Filename=$work/input.wav" "SelectAll:" "$plugin:" \
        "Export2: Filename=$rendered NumChannels=2" "SelectAll:" "RemoveTracks:"; do
        if ! reply=$(audacity_do "$command"); then
            echo "FAIL $plugin: Audacity did not do \"$command\": $reply"
            exit 1
        fi
    done
    "$plughost" render "${library[$plugin]}" "$work/input.wav" "$work/$plugin.ref.wav" \
        >"$work/$plugin.plughost.log" 2>&1 || {
        echo "FAIL $plugin: plughost render failed:"
        cat "$work/$plugin.plughost.log"
        failed=1
        continue
    }
    if result=$("$signal" compare "$rendered" 0 "$work/$plugin.ref.wav" 0 "$frames" \
        --reference-channel 0); then
        echo "ok   $plugin: $result"
    else
        echo "FAIL $plugin: $result"
        failed=1
    fi
done
exit $failed
