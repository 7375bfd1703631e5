#!/usr/bin/env bash
# The field's checkers over the tree's own sources, each of them clean or failing the run:
#   format  clang-format --dry-run --Werror with the tree's .clang-format, over the C++
#   shell   shellcheck (.shellcheckrc) over every shell script: *.sh, *.sh.in, and any file
#           whose first line names a shell
#   js      ESLint (tools/lint: its configuration and its packages, pinned in the lock file)
#           over the page's, its sound engine's, the tests' and the scripts' JavaScript
#   cpp     clang-tidy (.clang-tidy) over the program's C++: core, platform, media, wiring, the
#           desktop, the page, the media generator and the benchmarks, with compile databases
#           of their own (build/tidy: clang, and emscripten's headers for the page's sources)
#   docs    scripts/check-docs.py: every file, folder and heading the docs name is there; and
#           its self-test, that it refuses what it is there for
# A finding is mended, or suppressed where it stands with the reason (TESTING.md, "The
# checkers").
#
#   bash scripts/checkers.sh [format] [shell] [js] [cpp] [docs]   (all when none is named)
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

# Files clang-tidy leaves alone for now, their findings with them: those with findings that
# are being reshaped elsewhere, until that work has landed. Paths from the top of the tree, as
# regular expressions.
tidy_later=()

# tidy DATABASE [OTHER]: clang-tidy over the sources of DATABASE (those of OTHER aside) that
# are not found clean already.
tidy() {
    local top=$PWD later all listed findings sources=() regexes=()
    later=$(IFS='|' && echo "${tidy_later[*]}")
    all=$(python3 scripts/tidy-sources.py all "$1" "$later" "${2:-}") || return 1
    listed=$(python3 scripts/tidy-sources.py list "$1" "$later" "${2:-}") || return 1
    [ -z "$listed" ] || mapfile -t sources <<<"$listed"
    echo "clang-tidy: ${#sources[@]} of $(grep -c . <<<"$all") files (the others found clean as they are)"
    [ ${#sources[@]} -gt 0 ] || return 0
    mapfile -t regexes < <(printf '%s\n' "${sources[@]}" | sed 's/[.+]/\\&/g; s/.*/^&$/')
    # A finding in a header is the header's: those left for later are sifted out, and one
    # found from many sources is shown once.
    findings=$(run-clang-tidy -p "$(dirname "$1")" -j "$(nproc)" -quiet "${regexes[@]}" 2>/dev/null \
        | sed 's/\x1b\[[0-9;]*m//g' \
        | awk -v top="$top/" -v later="^(${later:-^})$" '
            /^\/.*:[0-9]+:[0-9]+: (warning|error): / {
                rel = $1; sub(/:.*/, "", rel)
                if (index(rel, top) == 1) rel = substr(rel, length(top) + 1)
                shown = !(rel ~ later) && !seen[$0]++
            }
            /^\/.*:[0-9]+:[0-9]+: note: / && !shown { next }
            /^(clang-tidy|[0-9]+ (warnings?|errors?)|Suppressed|Use -header-filter)/ { shown = 0; next }
            shown { print }')
    if [ -n "$findings" ]; then
        echo "$findings"
        return 1
    fi
    printf '%s\n' "${sources[@]}" | python3 scripts/tidy-sources.py stamp "$1" "$later" "${2:-}"
}

# The desktop's build with clang (the benchmarks too), then the page's own sources with a
# database made from the web build's (emscripten's headers), configured only.
check_cpp() {
    local status=0
    CXX=clang++ cmake -S . -B build/tidy -G Ninja -DKF_BUILD_TESTS=OFF -DKF_BENCH=ON >/dev/null \
        || return 1
    tidy build/tidy/compile_commands.json || status=1
    if command -v em++ >/dev/null; then
        NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build/tidy/web-build -G Ninja \
            -DKF_BUILD_TESTS=OFF >/dev/null || return 1
        NODE_PATH=/usr/share/nodejs python3 scripts/tidy-sources.py web \
            build/tidy/web-build/compile_commands.json build/tidy/web/compile_commands.json || return 1
        tidy build/tidy/web/compile_commands.json build/tidy/compile_commands.json || status=1
    else
        echo "clang-tidy: no emscripten here (scripts/setup-debian.sh --web): the page's C++ is not checked"
    fi
    return $status
}

check_docs() {
    python3 scripts/check-docs.py && python3 scripts/check-docs.py --self-test
}

checkers=("$@")
[ ${#checkers[@]} -gt 0 ] || checkers=(format shell js cpp docs)
for c in "${checkers[@]}"; do
    case "$c" in
    format | shell | cpp | docs) ;;
    js) set_up --web ;; # node and npm
    *)
        echo "usage: scripts/checkers.sh [format] [shell] [js] [cpp] [docs]" >&2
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
