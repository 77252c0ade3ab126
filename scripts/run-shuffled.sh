#!/usr/bin/env bash
# Runs every test program of a build whole, its tests in a random order
# (GoogleTest's --gtest_shuffle), several programs side by side. One seed for
# the run, printed first; TK_SHUFFLE_SEED=<1..99999> repeats a run's order.
# A failing program's output is printed, and the script then fails.
# Usage: run-shuffled.sh <build folder> [jobs]
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
jobs=${2:-$(nproc)}
list="$build/tests/test-programs.txt"
[ -f "$list" ] || { echo "no $list: configure and build first" >&2; exit 1; }
seed=${TK_SHUFFLE_SEED:-$((RANDOM % 99999 + 1))}
logs="$build/shuffled-logs"
rm -rf "$logs"
mkdir -p "$logs"
echo "== every test program shuffled, seed $seed"
export seed logs
# Each program runs in its own build folder, as ctest runs it.
set +e
xargs -P "$jobs" -I{} bash -c '
    p="$1"; n=$(basename "$p")
    if (cd "$(dirname "$p")" && timeout 1800 "$p" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1) \
        >"$logs/$n.log" 2>&1; then
        echo "ok     $n"
    else
        echo "FAILED $n"; touch "$logs/$n.failed"
    fi' _ {} <"$list"
set -e
failed=$(cd "$logs" && ls -- *.failed 2>/dev/null | sed 's/\.failed$//' || true)
if [ -n "$failed" ]; then
    for n in $failed; do echo "== $n (seed $seed)"; tail -n 80 "$logs/$n.log"; done
    echo "== failed with seed $seed:" $failed
    exit 1
fi
echo "== every test program passed shuffled (seed $seed)"
