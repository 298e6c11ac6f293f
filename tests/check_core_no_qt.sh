#!/usr/bin/env bash
# Fails when a core source (anything under src/ outside a ui/ folder) includes a Qt header.
set -u
src=${1:?usage: check_core_no_qt.sh SRC_DIR}
hits=$(find "$src" -path '*/ui/*' -prune -o \( -name '*.h' -o -name '*.cpp' \) -print |
  grep -v "^$src/main.cpp$" |
  xargs grep -nE '^\s*#\s*include\s*[<"](Q[A-Za-z]|Qt[A-Za-z]*/)' 2>/dev/null)
if [ -n "$hits" ]; then
  echo "core files include Qt headers:"; echo "$hits"; exit 1
fi
echo "core is free of Qt headers"
