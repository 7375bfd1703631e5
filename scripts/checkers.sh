#!/usr/bin/env bash
# The field's checkers over the tree's own sources, each of them clean or failing the run:
#   format  clang-format --dry-run --Werror with the tree's .clang-format, over the C++
#   shell   shellcheck (.shellcheckrc) over every shell script: *.sh, *.sh.in, and any file
#           whose first line names a shell
#   js      ESLint (tools/lint: its configuration and its packages, pinned in the lock file)
#           over the page's, its sound engine's, the tests' and the scripts' JavaScript
# A finding is mended, or suppressed where it stands with the reason (TESTING.md, "The
# checkers").
#
#   bash scripts/checkers.sh [format] [shell] [js]     (all of them when none is named)
source "$(dirname "$0")/lib.sh"

# The folders that are not the tree's own sources: builds, installed packages, git's.
pruned=(-path ./.git -o -path './build*' -o -path '*/node_modules' -o -path ./out -o -path '*/.cache')

check_format() {
    find bench core desktop fuzz media platform tests tools web wiring \
        \( -path '*/node_modules' -prune \) -o \( -name '*.cpp' -o -name '*.h' \) -print0 \
        | xargs -0 clang-format --dry-run --Werror
}

# Every shell script, found by its name or by its first line, so that a new one is not missed.
shell_scripts() {
    # shellcheck disable=SC2016 # awk's program
    find . \( "${pruned[@]}" \) -prune -o -type f -print0 \
        | xargs -0 awk 'FNR == 1 {
                if (FILENAME ~ /\.(sh|bash)(\.in)?$/ || $0 ~ /^#!.*[\/ ](ba|da|k)?sh( |$)/) print FILENAME
                nextfile
            }' \
        | LC_ALL=C sort
}
check_shell() {
    local scripts
    mapfile -t scripts < <(shell_scripts)
    echo "shellcheck: ${#scripts[@]} scripts"
    shellcheck "${scripts[@]}"
}

check_js() {
    bash tests/web/npm-ci.sh tools/lint
    tools/lint/node_modules/.bin/eslint --config tools/lint/eslint.config.mjs --max-warnings 0 .
}

checkers=("$@")
[ ${#checkers[@]} -gt 0 ] || checkers=(format shell js)
for c in "${checkers[@]}"; do
    case "$c" in
    format | shell) ;;
    js) set_up --web ;; # node and npm
    *)
        echo "usage: scripts/checkers.sh [format] [shell] [js]" >&2
        exit 2
        ;;
    esac
done
set_up
failed=()
for c in "${checkers[@]}"; do
    echo "-- $c"
    "check_$c" || failed+=("$c")
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "the checkers that found something: ${failed[*]}" >&2
    exit 1
fi
