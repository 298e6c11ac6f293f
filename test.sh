#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Non-zero on any failure.
#
#   ./test.sh [CTEST ARGS...]              the normal build (BUILD_DIR, default build/)
#   ./test.sh --sanitize [CTEST ARGS...]   the same with AddressSanitizer and UBSan, built
#                                          into build-asan/ (BUILD_DIR overrides)
#
# MT6_WERROR=ON (as .ci/run sets it) makes compiler warnings errors in the build used;
# MT6_DEBUG_LEVEL and MT6_BENCHMARKS set the CMake options of those names likewise.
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
given=""
for option in MT6_WERROR MT6_DEBUG_LEVEL MT6_BENCHMARKS; do
  if [ -n "${!option:-}" ]; then options+=(-D"$option=${!option}") given=yes; fi
done
# Configured again when a build folder made by ./run.sh (no test tools then) lacks the tests.
if [ ! -f "$build/build.ninja" ] || [ -n "$given" ] ||
  ! grep -q '^GTest_DIR:PATH=/' "$build/CMakeCache.txt" 2>/dev/null; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
    ${options[@]+"${options[@]}"} >/dev/null
fi
export BUILD_DIR=$build
"$here/scripts/build.sh"
cd "$build"
# More tests than processors: the real-time runs against the simulators mostly wait.
ctest --output-on-failure -j "$(($(nproc) + 4))" "$@"
