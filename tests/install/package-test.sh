#!/usr/bin/env bash
# The Debian package and the archive CPack makes from the build: what they hold, the Debian
# package's dependencies and version, the package installed into a scratch root and run
# there, and lintian's verdict.
#   package-test.sh BUILD OUTPUT VERSION
set -euo pipefail
build=$1 output=$2 version=$3
# The build's list of effects: the packages carry the shipped ones, never an example.
plugins=() lowers=() examples=()
while IFS=$'\t' read -r name lower kind _; do
    if [[ $kind == shipped ]]; then plugins+=("$name") lowers+=("$lower"); else examples+=("$name"); fi
done <"$build/effects/effects.tsv"
((${#plugins[@]} > 0)) || { echo "FAILED: no shipped effect in $build/effects/effects.tsv" >&2; exit 1; }
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

rm -rf "$output"
mkdir -p "$output"
(cd "$build" && cpack -G "DEB;TGZ" -B "$output" >"$output/cpack.log" 2>&1) ||
    { cat "$output/cpack.log" >&2; exit 1; }
deb=$(find "$output" -maxdepth 1 -name "qmt-effects_${version}_*.deb")
archive=$output/qmt-effects-$version-Linux.tar.gz
[[ -f "$deb" ]] || { fail "no qmt-effects_${version}_*.deb"; ls "$output" >&2; exit 1; }
[[ -f "$archive" ]] || fail "no $(basename "$archive")"

# What the Debian package holds, where Debian hosts and users look.
contents=$(dpkg-deb -c "$deb")
echo "$contents"
expected=(usr/bin/plughost usr/bin/qmt-play
    usr/share/doc/qmt-effects/copyright usr/share/doc/qmt-effects/changelog.gz
    usr/share/doc/qmt-effects/README.md usr/share/doc/qmt-effects/LICENSE
    usr/share/doc/qmt-effects/manual/index.html "usr/share/doc/qmt-effects/manual/images/${lowers[0]}.png"
    usr/share/man/man1/plughost.1.gz usr/share/man/man1/qmt-play.1.gz)
for plugin in "${plugins[@]}"; do
    expected+=("usr/lib/vst/$plugin.so" "usr/lib/lv2/$plugin.lv2/$plugin.so"
        "usr/lib/lv2/$plugin.lv2/manifest.ttl" "usr/lib/lv2/$plugin.lv2/presets.ttl"
        "usr/lib/clap/$plugin.clap")
done
for file in "${expected[@]}"; do
    grep -qE " \./$file\$" <<<"$contents" || fail "the Debian package holds no /$file"
done
for example in "${examples[@]}"; do
    ! grep -qE "/$example(\.so|\.lv2/|\.clap)|/sounds/$example/" <<<"$contents" ||
        fail "the Debian package holds the example $example"
done
! grep -qE ' \./usr/local/|\./lib/vst' <<<"$contents" || fail "the Debian package holds files outside /usr"

# Its fields: the project's version, and dependencies found from what the files link.
[[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] ||
    fail "the package's version is $(dpkg-deb -f "$deb" Version), not $version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(tr ',|' '\n\n' <<<"$depends" | sed -E 's/^ *//; s/ .*//')
for needed in libc6 libstdc++6 libsndfile1; do
    grep -qxF "$needed" <<<"$names" || fail "the package does not depend on $needed: $depends"
done

# Installed into a scratch root by dpkg itself, then run from there.
root=$output/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --log=/dev/null --force-not-root --force-depends --force-script-chrootless \
    -i "$deb" >"$output/dpkg.log" 2>&1 || { cat "$output/dpkg.log" >&2; fail "dpkg could not install the package"; }
got=$("$root/usr/bin/plughost" --version 2>&1) || fail "the installed plughost --version failed: $got"
[[ "$got" == "plughost $version" ]] || fail "the installed plughost --version says '$got'"
for plugin in "${plugins[@]}"; do
    "$root/usr/bin/plughost" info "$root/usr/lib/vst/$plugin.so" >"$output/info-$plugin.txt" 2>&1 ||
        fail "the installed plughost info on $plugin: $(cat "$output/info-$plugin.txt")"
done
dpkg --root="$root" --log=/dev/null --force-not-root --force-script-chrootless -r qmt-effects \
    >>"$output/dpkg.log" 2>&1 || fail "dpkg could not remove the package"
leftover=$(find "$root/usr" -type f 2>/dev/null || true)
[[ -z "$leftover" ]] || fail "removing the package left files behind: $leftover"

# No maintainer scripts: nothing to run on install or removal (no library on the linker's path).
mkdir -p "$output/control"
dpkg-deb -e "$deb" "$output/control"
for script in preinst postinst prerm postrm; do
    [[ ! -e "$output/control/$script" ]] || fail "the package has a $script: $(cat "$output/control/$script")"
done
# The manual pages as man reads them, without a complaint from the formatter.
dpkg-deb -x "$deb" "$output/files"
for page in plughost qmt-play; do
    if ! said=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$output/files/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null) || [[ -n "$said" ]]; then
        fail "man complains of $page.1: $said"
    fi
done

# lintian: neither errors nor warnings.
lintian --tag-display-limit 0 "$deb" >"$output/lintian.txt" 2>&1 || true
cat "$output/lintian.txt"
! grep -q '^E: ' "$output/lintian.txt" || fail "lintian finds errors in the Debian package"
! grep -q '^W: ' "$output/lintian.txt" || fail "lintian warns of the Debian package"

# The archive for other Linux systems: the same files below one folder.
if [[ -f "$archive" ]]; then
    listing=$(tar -tzf "$archive")
    for file in bin/plughost "${plugins[@]/%/.so}" \
        share/doc/qmt-effects/README.md share/doc/qmt-effects/LICENSE \
        share/doc/qmt-effects/manual/index.html; do
        [[ $file == *.so ]] && file=lib/vst/$file
        grep -qx "qmt-effects-$version-Linux/$file" <<<"$listing" ||
            fail "the archive holds no qmt-effects-$version-Linux/$file"
    done
    mkdir -p "$output/unpacked"
    tar -xzf "$archive" -C "$output/unpacked"
    unpacked=$output/unpacked/qmt-effects-$version-Linux
    "$unpacked/bin/plughost" info "$unpacked/lib/vst/${plugins[-1]}.so" >/dev/null 2>&1 ||
        fail "plughost info from the unpacked archive failed"
fi

((failures == 0)) || exit 1
echo "$(basename "$deb") and $(basename "$archive") are complete, install and run"
