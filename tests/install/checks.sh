# The way the install and package checks report: `check` runs a command and counts what
# failed, `within` gives a command some time to come true, `finish` ends with the count.
# Sourced by check_install.sh and scripts/check-package.sh.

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
finish() {
    echo "$failures check(s) failed"
    [ "$failures" -eq 0 ]
    exit
}
