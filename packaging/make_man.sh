#!/bin/sh
# Writes the manual page of PROGRAM from its own --help and --version, gzipped:
#   make_man.sh PROGRAM NAME OUT.1.gz
# The help text is the one source: its first line "usage: ..." is the synopsis, the second the
# summary, the rest the description, kept as laid out.
set -eu
prog=$1 name=$2 out=$3
help=$("$prog" --help)
version=$("$prog" --version)
synopsis=$(printf '%s\n' "$help" | sed -n '1s/^usage: //p')
summary=$(printf '%s\n' "$help" | sed -n '2{s/\.$//;p}')
# roff: backslashes and minus signs escaped, a leading dot or quote made harmless.
esc() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }
upper=$(printf '%s' "$name" | tr '[:lower:]' '[:upper:]')
{
  printf '.TH %s 1 "" "%s" "User Commands"\n' "$upper" "$version"
  printf '.SH NAME\n%s \\- %s\n' "$name" "$(printf '%s\n' "$summary" | esc)"
  printf '.SH SYNOPSIS\n.nf\n%s\n.fi\n' "$(printf '%s\n' "$synopsis" | esc)"
  printf '.SH DESCRIPTION\n.nf\n'
  printf '%s\n' "$help" | sed -n '3,$p' | sed '1{/^$/d}' | esc
  printf '.fi\n.SH SEE ALSO\n'
  first=1
  for o in mt6 mt6ctl mt6sim; do
    [ "$o" = "$name" ] && continue
    [ $first = 1 ] || printf ',\n'
    printf '.BR %s (1)' "$o"
    first=0
  done
  printf '\n'
} | gzip -9n >"$out.tmp"
mv "$out.tmp" "$out"
