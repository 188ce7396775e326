#!/usr/bin/env bash
# Checks that the #include lines between the tree's folders follow its layers, lowest first:
#   platform <- framework/gui <- framework/effect <- plugins
# and inside framework/effect its sub-layers, lowest first:
#   dsp <- core <- editors <- the formats' adapters (boundary for VST 2, lv2, clap, ...)
# A folder may include from its own layer and the layers below it. The format-neutral
# sub-layers (dsp, core, editors) include no plug-in interface; an adapter includes only its
# own format's interface definitions and no other adapter. The interface definitions
# (framework/effect/vst2 and framework/effect/clapabi) include nothing of ours, host/ includes
# only them (its loaders and what they share never the host tool over them, host/plughost and
# host/platform_win32), each plug-in (plugins/<name>/, examples/<name>/) only its own folder and the headers they share
# at its root, and only the testing interface itself includes platform/testing. The file formats (fileformats/: BMP, PNG, WAV) stand apart below them
# all: they include nothing of ours, and the host and the testing interface may use them.
# Inside platform/ the sub-layers run one way too, lowest first: the kernel services (with the
# types and tables all share), the rasteriser and its drawing calls, and the window system
# (windows, messages, the drawing helpers beside them, resources, backends, the whole API).
# Prints every include against that as file:line and fails.
#
# Usage: check-includes.sh [root]   (the source root; the current folder by default)
set -euo pipefail
root=${1:-.}
cd "$root"

# The layer of a file: the longest prefix below that matches its path.
layer_of() {
    case $1 in
    framework/effect/vst2/* | framework/effect/clapabi/*) echo interface ;;
    framework/effect/dsp/*) echo dsp ;;
    framework/effect/core/*) echo core ;;
    framework/effect/editors/*) echo editors ;;
    framework/effect/*) echo adapter ;;
    framework/gui/*) echo gui ;;
    platform/testing/*) echo testing ;;
    platform/*) echo platform ;;
    # What an effect's folder holds for the tools and benchmarks over it (its artwork's design,
    # its hand-written kernels) and its own tests are theirs, not the effect's.
    plugins/*/resources/Design.cpp | examples/*/resources/Design.cpp | *KernelBench.cpp | \
        examples/*/tests/*) echo other ;;
    plugins/* | examples/*) echo plugins ;;
    host/plughost/* | host/platform_win32/*) echo "host tool" ;;
    host/*) echo host ;;
    fileformats/*) echo fileformats ;;
    *) echo other ;;
    esac
}

# The sub-layer of a file of platform/, lowest first.
platform_level() {
    case $1 in
    platform/api/Types.h | platform/api/Kernel.h | platform/kernel/* | platform/LibraryTable.h | \
        platform/WholeNumber.h | platform/ModuleHandle.h) echo 0 ;;
    platform/api/Gdi.h | platform/raster/*) echo 1 ;;
    *) echo 2 ;;
    esac
}

# A layer's name in a report: platform/ by its sub-layer.
label_of() {
    local layer
    layer=$(layer_of "$1")
    if [[ $layer == platform ]]; then
        local names=("platform kernel" "platform raster" "platform window system")
        echo "${names[$(platform_level "$1")]}"
    else
        echo "$layer"
    fi
}

# Whether a file of the layer may include the path; the file is given for the plug-ins' rule.
allowed() {
    local file=$1 layer=$2 target=$3
    local target_layer
    target_layer=$(layer_of "$target")
    case $layer in
    interface) [[ $target_layer == interface ]] ;;
    platform)
        [[ $target_layer == platform ]] &&
            (($(platform_level "$target") <= $(platform_level "$file")))
        ;;
    testing) [[ $target_layer == platform || $target_layer == testing || $target_layer == fileformats ]] ;;
    fileformats) [[ $target_layer == fileformats ]] ;;
    gui) [[ $target_layer == platform || $target_layer == gui ]] ;;
    dsp) [[ $target_layer == platform || $target_layer == dsp ]] ;;
    core) [[ $target_layer == platform || $target_layer == dsp || $target_layer == core ]] ;;
    editors)
        [[ $target_layer == platform || $target_layer == gui || $target_layer == dsp ||
            $target_layer == core || $target_layer == editors ]]
        ;;
    adapter)
        local own=${file#framework/effect/}
        own=${own%%/*}
        case $target_layer in
        platform | gui | dsp | core | editors) true ;;
        # An adapter's own folder only, and only its own format's interface.
        adapter) [[ $target == framework/effect/$own/* ]] ;;
        interface) [[ ($own == boundary && $target == framework/effect/vst2/*) ||
            ($own == clap && $target == framework/effect/clapabi/*) ]] ;;
        *) false ;;
        esac
        ;;
    plugins)
        if [[ $target_layer == plugins ]]; then
            # plugins/<name>/ (or examples/<name>/): only the plug-in's own folder, and the
            # headers at the root of plugins/ that the plug-ins share (no plug-in's folder).
            local top=${file%%/*}
            local own=${file#"$top"/}
            own=$top/${own%%/*}/
            local rest=${target#plugins/}
            [[ $target == "$own"* || ($target == plugins/* && $rest != */*) ]]
        else
            [[ $target_layer != host && $target_layer != "host tool" &&
                $target_layer != testing && $target_layer != other && $target_layer != fileformats ]]
        fi
        ;;
    "host tool")
        [[ $target_layer == "host tool" || $target_layer == host || $target_layer == interface ||
            $target_layer == fileformats ]]
        ;;
    host) [[ $target_layer == host || $target_layer == interface || $target_layer == fileformats ]] ;;
    *) true ;;
    esac
}

folders=()
for folder in framework platform plugins examples host fileformats; do
    [[ -d $folder ]] && folders+=("$folder")
done
if ((${#folders[@]} == 0)); then
    echo "no source folders under $(pwd)" >&2
    exit 2
fi

bad=0
checked=0
while IFS= read -r hit; do
    # file:line:text
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    [[ $text =~ \"([^\"]+)\" ]] || continue
    target=${BASH_REMATCH[1]}
    checked=$((checked + 1))
    layer=$(layer_of "$file")
    if ! allowed "$file" "$layer" "$target"; then
        echo "$file:$line: $(label_of "$file") includes \"$target\" ($(label_of "$target")), against the layers"
        bad=$((bad + 1))
    fi
done < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o \
    -name '*.cpp' \) -print0 | sort -z | xargs -0 grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' || true)

if ((checked == 0)); then
    echo "no #include lines found under $(pwd)" >&2
    exit 2
fi
if ((bad > 0)); then
    echo "$bad include(s) against the layers"
    exit 1
fi
echo "$checked includes follow the layers"
