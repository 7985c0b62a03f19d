#!/usr/bin/env bash
# Runs a Debian checker over the built package and fails on its errors:
#   lintian WORK      lintian on the .deb
#   appstream WORK    appstreamcli validate-tree on the unpacked files
# Exits 77 (skipped) when the checker is not installed.
set -uo pipefail
tool=$1 work=$2
case $tool in
    lintian)
        command -v lintian >/dev/null || { echo "lintian is not installed"; exit 77; }
        # Root is how CI runs; lintian only warns about it.
        lintian --fail-on error --display-info "$work/orletta.deb" 2>&1 | grep -v 'running with root privileges'
        exit "${PIPESTATUS[0]}" ;;
    appstream)
        command -v appstreamcli >/dev/null || { echo "appstreamcli is not installed"; exit 77; }
        appstreamcli validate-tree --no-net "$work/root" ;;
    *)
        echo "unknown checker $tool" >&2
        exit 2 ;;
esac
