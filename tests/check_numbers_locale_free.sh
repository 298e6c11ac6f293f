#!/usr/bin/env bash
# Fails when the program's sources (src/, mt6ctl) read or write a floating-point number with
# the C library's or Qt's locale-following calls; database/numbers.* does it without a locale.
set -u
root=${1:?usage: check_numbers_locale_free.sh SOURCE_DIR}
hits=$(find "$root/src" "$root/tools/mt6ctl" \( -name '*.h' -o -name '*.cpp' \) -print |
  grep -v '/database/numbers\.\(h\|cpp\)$' |
  xargs grep -nE '\b(strto(d|f|ld)|atof|sto(d|f|ld)|sscanf|toDouble|toFloat|QDoubleValidator|QDoubleSpinBox)\b|printf.*%[-+ #0-9.*]*[eEfFgGaA]' \
    2>/dev/null | grep -vE '^[^:]+:[0-9]+:\s*//')
if [ -n "$hits" ]; then
  echo "numbers that follow the locale (use database/numbers.h):"; echo "$hits"; exit 1
fi
echo "numbers are read and written without the locale"
