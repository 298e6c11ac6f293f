#!/usr/bin/env bash
# Cold start of mt6 to its first painted main window under Xvfb: the median of several runs,
# in a folder that already holds Mt6.cfg and Mt6.dat (so no message box waits).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
runs=${RUNS:-15}
"$here/scripts/build.sh" --target mt6 mt6ctl >/dev/null
export DISPLAY=:${BENCH_DISPLAY:-96}
Xvfb "$DISPLAY" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
dir=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
"$build/mt6ctl" new "$dir/Mt6.dat" >/dev/null
head -c 16 /dev/zero >"$dir/Mt6.cfg"
cd "$dir"
MT6_QUIT_AFTER_FIRST_PAINT=1 "$build/mt6" >/dev/null 2>&1  # warm the page cache once
times=()
for _ in $(seq "$runs"); do
  t0=$(date +%s%N)
  MT6_QUIT_AFTER_FIRST_PAINT=1 "$build/mt6" >/dev/null 2>&1
  t1=$(date +%s%N)
  times+=($(((t1 - t0) / 1000000)))
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | sed -n "$(((runs + 1) / 2))p")
echo "start-up to first paint: median ${median} ms over ${runs} runs (min $(echo "$sorted" | head -1), max $(echo "$sorted" | tail -1))"
