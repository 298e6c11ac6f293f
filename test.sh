#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Non-zero on any failure.
#
#   ./test.sh [CTEST ARGS...]              the normal build (BUILD_DIR, default build/)
#   ./test.sh --sanitize [CTEST ARGS...]   the same with AddressSanitizer and UBSan, built
#                                          into build-asan/ (BUILD_DIR overrides)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/bootstrap.sh"
if [ "${1:-}" = "--sanitize" ]; then
  shift
  build=${BUILD_DIR:-$here/build-asan}
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
      -DMT6_SANITIZE=ON >/dev/null
  fi
  export BUILD_DIR=$build
fi
"$here/scripts/build.sh"
cd "${BUILD_DIR:-$here/build}"
ctest --output-on-failure -j "$(nproc)" "$@"
