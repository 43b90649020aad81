#!/usr/bin/env bash
# Builds the fuzz configuration (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/, so that code clang refuses fails here too, then
# runs each fuzz target for FUZZ_SECONDS (default 60) from a copy of its seed corpus, two at a
# time. A finding fails the run; its input is left in build-fuzz/findings/TARGET/. Add it to
# fuzz/corpus/TARGET/ once it is mended, and CTest replays it in every build from then on.
# Usage: scripts/fuzz.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build-fuzz"}
seconds=${FUZZ_SECONDS:-60}
targets=(form_parser form_roundtrip form_paint form_actions)

CMAKE_BUILD_TYPE=RelWithDebInfo "$here/scripts/setup.sh" "$build" -DQTK_FUZZ=ON -DQTK_BUILD_TESTS=OFF \
  -DQTK_BUILD_BENCH=OFF -DQTK_INSTALL=OFF

export QT_QPA_PLATFORM=offscreen
# Leaks are left to the sanitizer pass, which replays every corpus: checking after each
# input would cost the fuzzing most of its runs.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run() {
  local target=$1 work="$build/fuzz-run/$1" findings="$build/findings/$1"
  local dict="$here/fuzz/form.dict"
  [ "$target" = form_actions ] && dict="$here/fuzz/actions.dict"
  rm -rf "$work" && mkdir -p "$work" "$findings"
  cp "$here/fuzz/corpus/$target/"* "$work/"
  local status=0
  "$build/fuzz/fuzz_$target" -dict="$dict" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" >"$build/fuzz-$target.log" 2>&1 || status=$?
  local runs cov
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-$target.log")
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$build/fuzz-$target.log" | tail -n 1 || true)
  if [ "$status" -ne 0 ]; then
    echo "fuzz $target: FAILED after ${runs:-?} runs; input in $findings/ (log: $build/fuzz-$target.log)"
    grep -E 'ERROR|SUMMARY|written once|does not read back' "$build/fuzz-$target.log" | head -n 5
    return 1
  fi
  printf 'fuzz %-16s %9s runs in %ss, %s\n' "$target" "${runs:-?}" "$seconds" "$cov"
}

status=0
pids=()
jobs=$(( $(nproc) < 2 ? 1 : 2 ))
for t in "${targets[@]}"; do
  run "$t" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit "$status"
