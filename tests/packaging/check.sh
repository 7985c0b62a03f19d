# Shared by the packaging tests: a check that names what went wrong and goes
# on, so that one run lists every difference; `finish` gives the status.
failures=0

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    failures=$((failures + 1))
}

# check DESCRIPTION COMMAND...: runs the command, fails when it fails.
check() {
    local what=$1
    shift
    "$@" || fail "$what"
}

# same_lists WHAT EXPECTED ACTUAL: two newline-separated lists, order ignored.
same_lists() {
    local what=$1 only_expected only_actual
    only_expected=$(comm -23 <(sort -u <<<"$2" | sed '/^$/d') <(sort -u <<<"$3" | sed '/^$/d'))
    only_actual=$(comm -13 <(sort -u <<<"$2" | sed '/^$/d') <(sort -u <<<"$3" | sed '/^$/d'))
    [[ -z $only_expected ]] || fail "$what: missing $(tr '\n' ' ' <<<"$only_expected")"
    [[ -z $only_actual ]] || fail "$what: not expected $(tr '\n' ' ' <<<"$only_actual")"
}

finish() {
    if ((failures > 0)); then
        printf '%d check(s) failed\n' "$failures" >&2
        exit 1
    fi
    echo "all checks passed"
    exit 0
}
