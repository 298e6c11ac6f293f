#!/usr/bin/env bash
# Installs what is missing, builds, and starts the Mt6 Programmer in the current folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/bootstrap.sh" --run
"$here/scripts/build.sh" --target mt6 mt6sim >/dev/null
exec "${BUILD_DIR:-$here/build}/mt6" "$@"
