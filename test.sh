#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Non-zero on any failure.
#
#   ./test.sh [CTEST ARGS...]              the normal build (BUILD_DIR, default build/)
#   ./test.sh --sanitize [CTEST ARGS...]   the same with AddressSanitizer and UBSan, built
#                                          into build-asan/ (BUILD_DIR overrides)
#
# MT6_WERROR=ON (as .ci/run sets it) makes compiler warnings errors in the build used.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/bootstrap.sh"
options=()
build=${BUILD_DIR:-$here/build}
if [ "${1:-}" = "--sanitize" ]; then
  shift
  build=${BUILD_DIR:-$here/build-asan}
  options+=(-DMT6_SANITIZE=ON)
fi
if [ -n "${MT6_WERROR:-}" ]; then options+=(-DMT6_WERROR="$MT6_WERROR"); fi
# Configured again when a build folder made by ./run.sh (no test tools then) lacks the tests.
if [ ! -f "$build/build.ninja" ] || [ -n "${MT6_WERROR:-}" ] ||
  ! grep -q '^GTest_DIR:PATH=/' "$build/CMakeCache.txt" 2>/dev/null; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
    ${options[@]+"${options[@]}"} >/dev/null
fi
export BUILD_DIR=$build
"$here/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
