#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite through CTest; fails when any test fails.
# Prints one line per test program (in name order) and, when tests fail, their output; the
# full CTest output is kept in BUILD_DIR/Testing/test-output.log.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-"$here/build"}
"$here/scripts/setup.sh" "$build"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$build/Testing"
log="$build/Testing/test-output.log"
status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" >"$log" 2>&1 || status=$?

# CTest names the tests PROGRAM.Suite.Test; its result lines read "N/M Test #K: NAME ... Passed".
awk '$2 == "Test" && $3 ~ /^#[0-9]+:$/ {
       program = $4; sub(/\..*/, "", program)
       total[program]++
       if ($0 ~ / Passed +[0-9.]+ sec$/) passed[program]++; else failed[program] = failed[program] " " $4
     }
     END {
       for (p in total) printf "%-32s %4d of %4d passed%s\n", p, passed[p], total[p], failed[p] ? "; failed:" failed[p] : ""
     }' "$log" | LC_ALL=C sort
grep -E '^[0-9]+% tests passed' "$log" || true
if [ "$status" -ne 0 ]; then
  echo "Output of the failed tests (all of it: $log):"
  grep -vE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$log"
fi
exit "$status"
