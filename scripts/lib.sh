# shellcheck shell=bash
# What the scripts share, sourced first: stop at the first failing command, work from the top
# of the tree, and set the machine up once a run.
#   source "$(dirname "$0")/lib.sh"
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# set_up [--windows] [--web]: the Debian packages the script needs (scripts/setup-debian.sh).
# The sets installed are named in KF_SET_UP, which every script run from this one inherits, so
# a run sets up once however many scripts it runs (scripts/test.sh sets up every set first).
set_up() {
    bash scripts/setup-debian.sh "$@"
    KF_SET_UP="${KF_SET_UP:-} base $*"
    export KF_SET_UP
}
