#!/usr/bin/env bash
# Fails when program code writes a file other than through the safe writer
# (src/database/safe_file.*, on src/database/platform_file*): a rename, an fopen or open for
# writing, a C++ output file stream, a file copy, QSaveFile, or a printer told to write a file
# itself. The simulator's own log files (tools/mt6sim) are not the program's. A line that hands
# a file name to something that then writes through the safe writer says so with "one-writer:".
set -u
root=${1:?usage: check_one_writer.sh SOURCE_DIR}
cd "$root" || exit 2
pattern='\brename *\(|\bfopen *\(.*"[a-z+]*[wa+][a-z+]*"|\bopen *\([^;]*\bO_(WRONLY|RDWR|CREAT|TRUNC)\b|std::(o|)fstream\b|\bcopy_file\b|\bfs::copy\b|QFile::(copy|rename)|QSaveFile|setOutputFileName'
hits=$(find src tools -path tools/mt6sim -prune -o \( -name '*.h' -o -name '*.cpp' \) -print |
  grep -vE '^src/database/(safe_file|platform_file)' |
  xargs grep -nE "$pattern" 2>/dev/null | grep -v 'one-writer:')
if [ -n "$hits" ]; then
  echo "files written outside the safe writer:"; echo "$hits"; exit 1
fi
echo "every file is written through the safe writer"
