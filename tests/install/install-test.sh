#!/usr/bin/env bash
# cmake --install into a scratch prefix and the per-user install into a scratch HOME; the
# installed plughost reports on the installed plug-ins, and the hosts' scanners find every
# shipped effect in the installed folder and no example.
#   install-test.sh BUILD OUTPUT VERSION QTRACTOR_SCANNER ARDOUR_SCANNER
set -euo pipefail
build=$1 output=$2 version=$3 qtractor=$4 ardour=$5
# The build's list of effects: the shipped ones are installed, the examples never.
plugins=() examples=()
while IFS=$'\t' read -r name _ kind _; do
    if [[ $kind == shipped ]]; then plugins+=("$name"); else examples+=("$name"); fi
done <"$build/effects/effects.tsv"
((${#plugins[@]} > 0)) || { echo "FAILED: no shipped effect in $build/effects/effects.tsv" >&2; exit 1; }
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

rm -rf "$output"
mkdir -p "$output"
prefix=$output/prefix
cmake --install "$build" --prefix "$prefix" >"$output/install.log" ||
    { cat "$output/install.log" >&2; exit 1; }

for file in bin/plughost share/doc/qmt-effects/README.md share/doc/qmt-effects/LICENSE \
    share/doc/qmt-effects/manual/index.html; do
    [[ -f "$prefix/$file" ]] || fail "cmake --install left no $file in the prefix"
done
for plugin in "${plugins[@]}"; do
    [[ -f "$prefix/lib/vst/$plugin.so" ]] || fail "cmake --install left no lib/vst/$plugin.so in the prefix"
done
# The examples are built and tested, never installed.
for example in "${examples[@]}"; do
    for file in "lib/vst/$example.so" "lib/lv2/$example.lv2" "lib/clap/$example.clap" \
        "lib/vst/sounds/$example"; do
        [[ ! -e "$prefix/$file" ]] || fail "cmake --install installed the example's $file"
    done
done
[[ -x "$prefix/bin/plughost" ]] || { fail "no installed plughost"; exit 1; }

got=$("$prefix/bin/plughost" --version) || fail "plughost --version failed"
[[ "$got" == "plughost $version" ]] || fail "plughost --version says '$got', not 'plughost $version'"

# The installed tool on the installed plug-ins, loaded from the installed folder.
for plugin in "${plugins[@]}"; do
    info=$("$prefix/bin/plughost" info "$prefix/lib/vst/$plugin.so" 2>&1) ||
        { fail "installed plughost info on the installed $plugin: $info"; continue; }
    grep -q "$plugin" <<<"$info" || fail "plughost info on the installed $plugin does not name it"
done

# The LV2 bundles in lib/lv2, as an LV2 host finds them there.
for plugin in "${plugins[@]}"; do
    for file in "$plugin.so" manifest.ttl "$plugin.ttl" presets.ttl; do
        [[ -f "$prefix/lib/lv2/$plugin.lv2/$file" ]] ||
            fail "cmake --install left no lib/lv2/$plugin.lv2/$file in the prefix"
    done
done
if command -v lv2ls >/dev/null; then
    listed=$(LV2_PATH=$prefix/lib/lv2 lv2ls)
    for plugin in "${plugins[@]}"; do
        grep -qx "urn:qmt-effects:${plugin,,}" <<<"$listed" ||
            fail "lv2ls does not list the installed $plugin bundle: $listed"
    done
fi

# The factory sounds as VST 2 bank and program files beside the plug-ins.
for plugin in "${plugins[@]}"; do
    [[ -f "$prefix/lib/vst/sounds/$plugin/$plugin factory.fxb" ]] ||
        fail "cmake --install left no lib/vst/sounds/$plugin/$plugin factory.fxb in the prefix"
    programs=$(find "$prefix/lib/vst/sounds/$plugin" -name '*.fxp' | wc -l)
    ((programs >= 8)) || fail "$programs program files in lib/vst/sounds/$plugin, not 8 or more"
done

# The CLAP plug-ins in lib/clap, and qmt-play beside plughost.
for plugin in "${plugins[@]}"; do
    "$prefix/bin/plughost" info "$prefix/lib/clap/$plugin.clap" >/dev/null 2>&1 ||
        fail "plughost info on the installed lib/clap/$plugin.clap failed"
done
[[ -x "$prefix/bin/qmt-play" ]] || fail "cmake --install left no bin/qmt-play in the prefix"

# The per-user install: the plug-ins alone, into ~/.vst and ~/.clap.
home=$output/home
mkdir -p "$home"
HOME=$home cmake --build "$build" --target install-user >"$output/install-user.log" 2>&1 ||
    { cat "$output/install-user.log" >&2; fail "the install-user target failed"; }
for plugin in "${plugins[@]}"; do
    [[ -f "$home/.vst/$plugin.so" ]] || { fail "install-user left no ~/.vst/$plugin.so"; continue; }
    "$prefix/bin/plughost" info "$home/.vst/$plugin.so" >/dev/null 2>&1 ||
        fail "plughost info on ~/.vst/$plugin.so failed"
    [[ -f "$home/.clap/$plugin.clap" ]] || fail "install-user left no ~/.clap/$plugin.clap"
done
for example in "${examples[@]}"; do
    [[ ! -e "$home/.vst/$example.so" && ! -e "$home/.clap/$example.clap" ]] ||
        fail "install-user installed the example $example"
done

# A host pointed at the installed folder: each scanner is given every library it finds there
# and must report every shipped plug-in.
mapfile -t libraries < <(find "$prefix/lib/vst" -name '*.so' | sort)
((${#libraries[@]} == ${#plugins[@]})) ||
    fail "${#libraries[@]} libraries in lib/vst, not ${#plugins[@]} (${plugins[*]})"
scanned=0
if [[ -n "$qtractor" && -x "$qtractor" ]]; then
    scanned=1
    # Qtractor's scanner reads "TYPE:path" lines and answers "VST|name|..." for each plug-in.
    report=$(printf 'VST2:%s\n' "${libraries[@]}" | timeout 120 "$qtractor" 2>"$output/qtractor.err") ||
        fail "Qtractor's scanner failed: $(cat "$output/qtractor.err")"
    for library in "${libraries[@]}"; do
        grep -qF "|$library|" <<<"$report" || fail "Qtractor's scanner did not report $library: $report"
    done
fi
if [[ -n "$ardour" && -x "$ardour" ]]; then
    scanned=1
    # Ardour's scanner needs Ardour's private libraries and writes its cache below HOME.
    for library in "${libraries[@]}"; do
        report=$(LD_LIBRARY_PATH=$(dirname "$ardour") HOME=$home XDG_CACHE_HOME=$home/cache \
            timeout 120 "$ardour" -v -f "$library" 2>&1) || fail "Ardour's scanner failed on $library: $report"
        grep -q '<VST2Info id=' <<<"$report" || fail "Ardour's scanner did not report $library: $report"
        ! grep -q ERROR <<<"$report" || fail "Ardour's scanner reports an error on $library: $report"
    done
fi
if ((scanned == 0)); then
    if [[ "${CI:-}" == "true" ]]; then
        fail "neither Qtractor's nor Ardour's scanner is installed"
    else
        echo "note: neither Qtractor's nor Ardour's scanner is installed; the installed folder was not scanned"
    fi
fi

((failures == 0)) || exit 1
echo "installed into $prefix and ~/.vst of $home; plughost and the scanners read all ${#plugins[@]}"
