#!/usr/bin/env bash
# The wave converter against sox on 8-minute recordings (8 kHz and 44.1 kHz, 16-bit mono):
# conversion time as a ratio (target <= 0.5) and the SNR of the coding at 8 kHz. Then with the
# filter before resampling, at 8 to 48 kHz: the time against sox's (target <= 0.5) and the SNR in
# the phone band against sox's (target: within 0.5 dB), the plain conversion's beside it. Then
# `mt6ctl wav2vox --filter` on one processor against sox on 4-minute recordings, per rate: the
# ratio of the median wall times (target <= 0.3) and both SNRs (target: gap above -0.5 dB).
# Usage: bench/voice_bench.sh [--benchmark_filter=CtlOneCore]   (BUILD_DIR picks the build
# folder, default build-bench; MT6_BENCH_DIR the folder of the mt6ctl runs, default /dev/shm;
# MT6_BENCH_CPU the processor they are pinned to, default 0)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$here/build-bench}
BUILD_TYPE=${BUILD_TYPE:-Release} "$here/scripts/build.sh" --target voice_bench mt6ctl >/dev/null
"$BUILD_DIR/voice_bench" --benchmark_counters_tabular=true "$@"
