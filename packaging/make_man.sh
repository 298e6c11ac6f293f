#!/bin/sh
# Writes the manual page of PROGRAM from its own --help and --version, gzipped:
#   make_man.sh PROGRAM NAME OUT.1.gz
# The help text is the one source: its first line "usage: ..." is the synopsis, the second the
# summary, the rest the description, kept as laid out. A help section headed "exit status:",
# "files:", "environment:" or "examples:" becomes that section of the page; a program whose
# help has none gets the ones below, which say what its help says elsewhere. mt6ctl's page
# also holds every command's own --help.
set -eu
prog=$1 name=$2 out=$3
help=$("$prog" --help)
version=$("$prog" --version)
synopsis=$(printf '%s\n' "$help" | sed -n '1s/^usage: //p')
summary=$(printf '%s\n' "$help" | sed -n '2{s/\.$//;p}')
# roff: backslashes and minus signs escaped, a leading dot or quote made harmless.
esc() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }
upper=$(printf '%s' "$name" | tr '[:lower:]' '[:upper:]')
heading='^(exit status|files|environment|examples):$'
# The help's own section TITLE ("exit status"), without its heading line; empty when absent.
section() {
  printf '%s\n' "$help" | awk -v want="$1:" -v re="$heading" '
    $0 == want { on = 1; next }
    $0 ~ re { on = 0 }
    on && /^[^ ]/ { on = 0 }
    on { print }'
}
# What the programs without such sections in their help have in common.
fallback() {
  case "$name:$1" in
    mt6:exit\ status) printf '  0  the main window was closed, or --help or --version printed\n  1  the help or version could not be written\n' ;;
    mt6sim:exit\ status) printf '  0  the role ended as asked, or the help or version was printed\n  2  no role, or an unknown one\n  otherwise as the role says: see its options above\n' ;;
    *:files) printf '  Mt6.dat    the working data file, in the current folder\n  Mt6.cfg    the settings record (port, display)\n  mt6.ini    optional settings ([Ports], [Modem], [Location], ...)\n  voice.tmp  the voices of a voice read are gathered here first\n' ;;
    mt6:environment) printf '  XDG_DOCUMENTS_DIR  where "mt6 --desktop" makes its folder Mt6\n  DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM  the display, as for every Qt program\n' ;;
    mt6sim:environment) printf '  mt6sim reads no variable of its own\n' ;;
    mt6:examples) printf '  mt6                 in a folder with Mt6.dat\n  mt6 --desktop       as the menu entry starts it\n' ;;
    mt6sim:examples) printf '  mt6sim unit --db unit.dat     then: mt6ctl read-db out.dat --port DEVICE\n' ;;
  esac
}
{
  printf '.TH %s 1 "" "%s" "User Commands"\n' "$upper" "$version"
  printf '.SH NAME\n%s \\- %s\n' "$name" "$(printf '%s\n' "$summary" | esc)"
  printf '.SH SYNOPSIS\n.nf\n%s\n.fi\n' "$(printf '%s\n' "$synopsis" | esc)"
  printf '.SH DESCRIPTION\n.nf\n'
  printf '%s\n' "$help" | sed -n '3,$p' | awk -v re="$heading" '
    $0 ~ re { on = 1; next }
    on && /^[^ ]/ { on = 0 }
    !on { print }' | sed '1{/^$/d}' | esc
  printf '.fi\n'
  if [ "$name" = mt6ctl ]; then
    printf '.SH COMMANDS\n.nf\n'
    for verb in $(printf '%s\n' "$help" | sed -n '/^commands:$/,/^$/{s/^  \([a-z][a-z0-9-]*\) .*/\1/p}'); do
      own=$("$prog" "$verb" --help)
      printf '%s\n\n' "$own" | esc
      # A command of several (cell, msg): each one's own help too.
      for sub in $(printf '%s\n' "$own" | sed -n '/^subcommands:$/,/^$/{s/^  \([a-z][a-z0-9-]*\) .*/\1/p}'); do
        "$prog" "$verb" "$sub" --help | esc
        printf '\n'
      done
    done
    printf '.fi\n'
  fi
  for title in "exit status" files environment examples; do
    text=$(section "$title")
    [ -n "$text" ] || text=$(fallback "$title")
    [ -n "$text" ] || continue
    printf '.SH %s\n.nf\n%s\n.fi\n' "$(printf '%s' "$title" | tr '[:lower:]' '[:upper:]')" "$(printf '%s\n' "$text" | esc)"
  done
  printf '.SH SEE ALSO\n'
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
