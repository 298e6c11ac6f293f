#!/usr/bin/env bash
# Starts mt6 under Xvfb in a scratch folder and saves PNGs of what the user sees into DIR:
# the main window in both modes, the start-up message boxes, the About box, the help window,
# and the windows that the snippets in scripts/shots.d/ open (SHOTS=PATTERN: only those).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
OUT=$(mkdir -p "${1:?usage: screenshots.sh DIR}" && cd "$1" && pwd)
build=${BUILD_DIR:-$here/build}
"$here/scripts/bootstrap.sh"
"$here/scripts/build.sh" --target mt6 mt6ctl mt6sim >/dev/null

export DISPLAY=:${SHOT_DISPLAY:-97}
Xvfb "$DISPLAY" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
scratch=$(mktemp -d)
# The program's own settings (recent files, geometry) stay in the scratch folder.
export XDG_CONFIG_HOME="$scratch/config"
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  for p in $(jobs -p); do kill "$p" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# A window manager draws the captions and maximises the main window as on a desktop.
openbox >/dev/null 2>&1 &
sleep 0.5


MT6CTL="$build/mt6ctl"
MT6SIM="$build/mt6sim"

shot() { sleep "${SHOT_WAIT:-0.6}"; import -window root "$OUT/$1.png"; echo "saved $1.png"; }
# The window that has the keyboard: the topmost one whose title matches, or the main frame.
focus() {
  local w
  w=$(xdotool search --onlyvisible --name "${1:-Quorvel Mt6 Programmer}" 2>/dev/null | tail -n 1 || true)
  if [ -n "$w" ]; then xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus "$w" 2>/dev/null || true; fi
}
menu_key() { focus; xdotool key --delay 150 "$@"; sleep 0.4; }
top_key() { xdotool key --delay 100 "$@"; sleep 0.3; }
close_top() { xdotool key Escape; sleep 0.4; }
start_app() {
  (cd "$scratch" && exec "$build/mt6" "$@") >/dev/null 2>&1 &
  app=$!
  for _ in $(seq 50); do xdotool search --onlyvisible --name "Quorvel Mt6 Programmer" >/dev/null 2>&1 && break; sleep 0.1; done; sleep 0.5
}
stop_app() { [ -n "$app" ] && kill "$app" 2>/dev/null; wait "$app" 2>/dev/null || true; app=""; }

# 1. An empty folder: both files are created and reported a second later.
start_app
sleep 1.5
focus "File Error"; shot startup-cfg-created
top_key Return
focus "File Error"; shot startup-dat-created
top_key Return
shot main-advanced
menu_key alt+f; shot menu-file-advanced; close_top
menu_key alt+a Right a; focus "About"; shot about; top_key Return
menu_key F1; focus "Help"; shot help-contents
xdotool search --name "Mt6 Programmer Help" windowclose 2>/dev/null || true

# SHOTS=PATTERN runs only the snippets whose names match (e.g. SHOTS='90-*').
for snippet in "$here"/scripts/shots.d/${SHOTS:-*}.sh; do
  [ -e "$snippet" ] || continue
  # shellcheck source=/dev/null
  source "$snippet" || echo "snippet $(basename "$snippet") failed" >&2
done
stop_app

# 2. A Basic-mode data file starts with the Basic menus and tool bar.
"$MT6CTL" new --basic "$scratch/Mt6.dat" >/dev/null
start_app
sleep 1.5
shot main-basic
menu_key alt+f; shot menu-file-basic; close_top
stop_app
