#!/usr/bin/env bash
# Start-up of mt6ctl against sox, side by side in one run: the median of several runs of
# "mt6ctl --version" and "sox --version", their ratio, and the libraries mt6ctl loads.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
runs=${RUNS:-41}
"$here/scripts/build.sh" --target mt6ctl >/dev/null
command -v sox >/dev/null || { echo "sox is not installed (scripts/bootstrap.sh)" >&2; exit 1; }

median() {  # COMMAND...: the median wall time in microseconds
  local times=() t0 t1
  "$@" >/dev/null 2>&1  # warm the page cache once
  for _ in $(seq "$runs"); do
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

# Interleaved, so that a busy machine slows both alike.
ctl=$(median "$build/mt6ctl" --version)
sox=$(median sox --version)
ctl2=$(median "$build/mt6ctl" --version)
sox2=$(median sox --version)
ctl=$(((ctl + ctl2) / 2))
sox=$(((sox + sox2) / 2))
libs=$(ldd "$build/mt6ctl" | wc -l)
qtlibs=$(ldd "$build/mt6ctl" | { grep -o 'libQt6[A-Za-z]*' || true; } | sort -u | tr '\n' ' ')
ratio=$(awk -v a="$ctl" -v b="$sox" 'BEGIN { printf "%.2f", a / b }')
echo "mt6ctl --version: median ${ctl} us; sox --version: median ${sox} us; ratio ${ratio}x (target <= 3x)"
echo "mt6ctl loads ${libs} libraries; Qt: ${qtlibs:-none}"
awk -v r="$ratio" 'BEGIN { exit !(r <= 3) }'
