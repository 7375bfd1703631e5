#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# in build/fuzz and runs all four at once, each for the given number of seconds (600 unless
# told), on a copy of its seed corpus from fuzz/corpus/, so that the repository stays as it is.
#
#   bash scripts/fuzz.sh [seconds]
#
# A crash, a hang of more than 5 s, a leak, a sanitizer report or a broken rule fails the run.
# The input that caused it is kept in build/fuzz/findings/<target>/; once the fault is fixed,
# add it to fuzz/corpus/<target>/, where the robustness tests run it with every build.
# Replay one input: build/fuzz/fuzz/fuzz_<target> <file>
source "$(dirname "$0")/lib.sh"
seconds=${1:-600}
targets=(score_file mci_reading mci midi)
set_up

CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DKF_FUZZ=ON -DKF_BUILD_TESTS=OFF >/dev/null
cmake --build build/fuzz --target "${targets[@]/#/fuzz_}"

work=$(mktemp -d "${TMPDIR:-/tmp}/kf-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
findings=$PWD/build/fuzz/findings
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

pids=()
for t in "${targets[@]}"; do
    mkdir -p "$work/$t" "$work/tmp-$t" "$findings/$t"
    cp fuzz/corpus/"$t"/* "$work/$t/"
    options=(-max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$findings/$t/")
    if [ "$t" = mci ]; then
        # Command strings: the words help, and a few dozen commands an input are plenty.
        options+=(-dict=fuzz/mci.dict -max_len=1024)
    elif [ "$t" = mci_reading ]; then
        # One command: room for the longest path Windows takes (260) and the words around it.
        options+=(-dict=fuzz/mci_reading.dict -max_len=300)
    fi
    TMPDIR="$work/tmp-$t" build/fuzz/fuzz/fuzz_"$t" "${options[@]}" "$work/$t" >"$work/$t.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    outcome="no findings"
    if ! wait "${pids[$i]}"; then
        outcome="FAILED (input kept in build/fuzz/findings/$t/)"
        failed=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$work/$t.log")
    seeds=$(find fuzz/corpus/"$t" -type f | wc -l)
    grown=$(find "$work/$t" -type f | wc -l)
    printf 'fuzz_%s: %s runs in %s s, corpus %s -> %s inputs, %s\n' \
        "$t" "${runs:-?}" "${took:-?}" "$seeds" "$grown" "$outcome"
    if [ "$outcome" != "no findings" ]; then
        tail -n 60 "$work/$t.log"
    fi
done
exit "$failed"
