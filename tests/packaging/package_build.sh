#!/usr/bin/env bash
# Makes the Debian package as a user would (the build's "package" target) and
# unpacks it with dpkg-deb into WORK/root; never installs it. The package
# tests that follow read WORK.
#
# usage: package_build.sh CMAKE BUILD_DIR WORK
set -euo pipefail
cmake=$1 build=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
rm -f "$build"/package/orletta_*.deb
"$cmake" --build "$build" --target package >"$work/package.log" 2>&1 || {
    cat "$work/package.log"
    echo "FAIL: the package target failed" >&2
    exit 1
}
debs=("$build"/package/orletta_*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
    echo "FAIL: expected one orletta_*.deb in $build/package, found: ${debs[*]}" >&2
    exit 1
fi
cp "${debs[0]}" "$work/orletta.deb"
dpkg-deb -x "$work/orletta.deb" "$work/root"
dpkg-deb -f "$work/orletta.deb" >"$work/control"
echo "built and unpacked $(basename "${debs[0]}")"
