# shellcheck shell=bash
# The way the install and package checks report: `check` runs a command and counts what
# failed, `within` gives a command some time to come true, `ended_within` waits for a program
# to end, `finish` ends with the count. Sourced by check_install.sh, scripts/check-package.sh
# and the Windows checks in tests/windows/ (with what they share besides, wine-session.sh).

failures=0
check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then
        echo "ok   $what"
    else
        echo "FAIL $what"
        failures=$((failures + 1))
        return 1
    fi
}
# Waits up to $1 tenths of a second for the command that follows to succeed.
within() {
    local tenths=$1
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}
# Waits up to $2 tenths of a second for process $1, a child of this shell, to end; its exit
# status is then in $status, which is empty while it still runs.
# shellcheck disable=SC2034 # status is read by the script that sourced this one
ended_within() {
    status=
    for ((i = 0; i < $2; i++)); do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1"
            status=$?
            return
        fi
        sleep 0.1
    done
}
finish() {
    echo "$failures check(s) failed"
    [ "$failures" -eq 0 ]
    exit
}
