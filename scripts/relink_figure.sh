#!/usr/bin/env bash
# How far one edit reaches: for every project source, the number of linked programs (programs
# and modules) whose link takes it in, from ninja's own graph. Prints the median and the worst
# sources; `--all` prints every source.
# Usage: scripts/relink_figure.sh [BUILD_DIR] [--all]
set -euo pipefail
build=${1:-build}
cd "$build"
# The tree the build folder was configured from, which need not be this script's.
src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' CMakeCache.txt)
mapfile -t programs < <(ninja -t targets all |
  awk -F': ' '$2 ~ /^CXX_(EXECUTABLE|MODULE_LIBRARY|SHARED_LIBRARY)_LINKER/ {print $1}')
for p in "${programs[@]}"; do
  ninja -t inputs "$p" | grep -E "^$src/(src|tools|tests|bench|fuzz|resources)/.*\.cpp$" | sort -u
done | sort | uniq -c | sort -k1,1n >relink_figure.txt
# The program's own sources (src/) are what an edit usually touches; a test's or a tool's own
# file reaches only its program.
figure() {
  awk '{print $1}' | sort -n | awk '{v[NR]=$1} END {printf "%d sources: median %d, max %d\n", NR, v[int((NR+1)/2)], v[NR]}'
}
echo "linked programs: ${#programs[@]}"
echo "programs relinked by one source, src/: $(grep " $src/src/" relink_figure.txt | figure)"
echo "programs relinked by one source, all: $(figure <relink_figure.txt)"
if [ "${2:-}" = --all ]; then
  sed "s|$src/||" relink_figure.txt
else
  echo "most reached:"; tail -5 relink_figure.txt | sed "s|$src/||"
fi
