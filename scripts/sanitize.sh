#!/usr/bin/env bash
# Builds the suite with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer in
# build-asan/ and runs the whole test suite there: any report fails the run.
# Usage: scripts/sanitize.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build-asan"}
# Also in force while the build lists each test binary's tests.
# No strict_string_checks: it flags strndup of unterminated buffers, which is legitimate and
# which the X keyboard library does when the demo runs on a real X server.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export LSAN_OPTIONS="suppressions=$here/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
CMAKE_BUILD_TYPE=Debug "$here/scripts/setup.sh" "$build" -DQTK_SANITIZE=ON -DQTK_BUILD_BENCH=OFF
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
