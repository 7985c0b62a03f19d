#!/usr/bin/env bash
# What the unpacked package holds: the five programs (stripped), their manual
# pages, desktop entries whose program and icon are in the package, metainfo,
# translations, completion, licence and changelog; a control file with the
# dependencies dpkg-shlibdeps found.
#
# usage: package_contents_test.sh WORK VERSION
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/check.sh"
work=$1 version=$2
root=$work/root

outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[[ -z $outside ]] || fail "files outside /usr: $outside"

for program in tavrin merrow tavrinctl merrow-decode gpssim; do
    binary=$root/usr/bin/$program
    [[ -x $binary ]] || { fail "usr/bin/$program missing"; continue; }
    file -b "$binary" | grep -q 'ELF.*, stripped' || fail "$program is not a stripped ELF program: $(file -b "$binary")"
    page=$root/usr/share/man/man1/$program.1.gz
    if gzip -t "$page" 2>/dev/null; then
        zcat "$page" | grep -q "^\.TH" || fail "$program.1.gz holds no manual page"
    else
        fail "usr/share/man/man1/$program.1.gz missing or not gzip"
    fi
done

for entry in tavrin merrow; do
    desktop=$root/usr/share/applications/$entry.desktop
    [[ -f $desktop ]] || { fail "$entry.desktop missing"; continue; }
    exec_line=$(sed -n 's/^Exec=//p' "$desktop")
    [[ -x $root/usr/bin/${exec_line%% *} ]] || fail "$entry.desktop starts '$exec_line', not in the package"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [[ -f $root/usr/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "$entry.desktop icon '$icon' not in the package"
    metainfo=$root/usr/share/metainfo/org.orletta.$entry.metainfo.xml
    if [[ -f $metainfo ]]; then
        grep -q "<launchable type=\"desktop-id\">$entry.desktop</launchable>" "$metainfo" ||
            fail "$metainfo does not launch $entry.desktop"
        grep -q "<release version=\"$version\"" "$metainfo" || fail "$metainfo names no release $version"
    else
        fail "metainfo of $entry missing"
    fi
done

[[ -s $root/usr/share/tavrin/translations/tavrin_de.qm ]] || fail "the German translation is missing"
[[ -s $root/usr/share/merrow/translations/merrow_de.qm ]] || fail "merrow's German translation is missing"
[[ -s $root/usr/share/bash-completion/completions/tavrinctl ]] || fail "the bash completion is missing"
grep -q '^License: ' "$root/usr/share/doc/orletta/copyright" 2>/dev/null || fail "the copyright file names no licence"
zcat "$root/usr/share/doc/orletta/changelog.gz" 2>/dev/null | head -n 1 | grep -q "^orletta ($version) " ||
    fail "the changelog does not start with version $version"

control=$(cat "$work/control")
field() { sed -n "s/^$1: //p" <<<"$control"; }
[[ $(field Package) == orletta ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version), expected $version"
[[ -n $(field Section) ]] || fail "no Section"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is no name and address: $(field Maintainer)"
depends=$(field Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6; do
    [[ $depends == *"$library ("* ]] || fail "Depends lacks the computed $library: $depends"
done
# Summary line plus an extended description of several lines.
[[ $(sed -n '/^Description:/,/^[A-Z][A-Za-z-]*:/p' <<<"$control" | grep -c '^ ') -ge 4 ]] ||
    fail "the description has no extended part"

finish
