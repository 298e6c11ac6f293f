#!/usr/bin/env bash
# Cold start of mt6 to its first painted main window under Xvfb, against a trivial Qt Widgets
# program with a menu bar and a tool bar filling the same screen (startup_peer), run turn
# about: the medians and their ratio (target <= 1.08). Then the resident memory of each once
# idle (2 s after its start), the medians of a few runs and their ratio (target <= 1.08).
# mt6 runs in a folder that already holds Mt6.cfg and Mt6.dat, so no message box waits.
# Usage: bench/startup_bench.sh   (RUNS: start-ups of each, default 15; BUILD_DIR: build folder)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
runs=${RUNS:-15}
BUILD_DIR=$build "$here/scripts/build.sh" --target mt6 mt6ctl startup_peer >/dev/null
export DISPLAY=:${BENCH_DISPLAY:-96}
Xvfb "$DISPLAY" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
dir=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
"$build/mt6ctl" new "$dir/Mt6.dat" >/dev/null
head -c 16 /dev/zero >"$dir/Mt6.cfg"
cd "$dir"

median() { sort -n | sed -n "$((($# + 1) / 2))p"; }
ms() { # the wall time of one start to first paint, in ms
  local t0 t1
  t0=$(date +%s%N)
  MT6_QUIT_AFTER_FIRST_PAINT=1 "$@" >/dev/null 2>&1
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
}
rss() { # resident KiB once idle
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 2
  local kib
  kib=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$kib"
}

ms "$build/mt6" >/dev/null  # warm the page cache once
ms "$build/startup_peer" >/dev/null
ours=() peer=()
for _ in $(seq "$runs"); do
  ours+=("$(ms "$build/mt6")")
  peer+=("$(ms "$build/startup_peer")")
done
o=$(printf '%s\n' "${ours[@]}" | median "${ours[@]}")
p=$(printf '%s\n' "${peer[@]}" | median "${peer[@]}")
echo "start-up to first paint: mt6 median ${o} ms, peer ${p} ms over ${runs} runs each: ratio $(awk "BEGIN {printf \"%.2f\", $o / $p}")"

ours=() peer=()
for _ in 1 2 3; do
  ours+=("$(rss "$build/mt6")")
  peer+=("$(rss "$build/startup_peer")")
done
o=$(printf '%s\n' "${ours[@]}" | median "${ours[@]}")
p=$(printf '%s\n' "${peer[@]}" | median "${peer[@]}")
echo "idle resident memory: mt6 ${o} KiB, peer ${p} KiB: ratio $(awk "BEGIN {printf \"%.2f\", $o / $p}")"
