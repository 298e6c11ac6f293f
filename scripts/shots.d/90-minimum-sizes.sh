# Sourced by screenshots.sh: the voice editor, the Basic directory editor and the setup wizard
# shrunk as far as they go, to see that nothing overlaps at their minimum size; What's This on
# a menu command of an editor window and on a control of ALARMS.
shrink() {
  local w
  w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1 || true)
  [ -n "$w" ] && xdotool windowsize "$w" 10 10 2>/dev/null || true
  sleep 0.5
}
stop_app
[ -f "$scratch/Mt6.dat" ] && cp "$scratch/Mt6.dat" "$scratch/Mt6.dat.before"
cp "$here/tests/fixtures/summary/full_advanced.dat" "$scratch/Mt6.dat"
start_app
menu_key alt+f v
focus "VOICE MESSAGE EDITOR"; shot voice-editor-default
shrink "VOICE MESSAGE EDITOR"; shot voice-editor-minimum
w=$(xdotool search --onlyvisible --name "VOICE MESSAGE EDITOR" | tail -n 1)
eval "$(xdotool getwindowgeometry --shell "$w")"
# The "Points" tab, at the right end of the tab bar.
xdotool mousemove --window "$w" $((WIDTH - 100)) 25 click 1; sleep 0.4
shot voice-editor-minimum-points
close_top
# What's This on a menu command of the points window: Shift+F1, then a click on "E&xit and Save".
menu_key alt+p
w=$(xdotool search --onlyvisible --name "ALARM AND CONTROL POINT SUMMARY" | tail -n 1)
xdotool windowactivate --sync "$w" 2>/dev/null || true
xdotool key shift+F1; sleep 0.3
xdotool mousemove --window "$w" 30 10 click 1; sleep 0.3
shot whats-this-points-menu
xdotool key Escape; sleep 0.2
focus "ALARM AND CONTROL POINT SUMMARY"; top_key alt+c
stop_app

cp "$here/tests/fixtures/summary/full_basic.dat" "$scratch/Mt6.dat"
start_app
# What's This in ALARMS: Shift+F1, then a click on the first name.
menu_key alt+a
w=$(xdotool search --onlyvisible --name "^ALARMS$" | tail -n 1)
xdotool key shift+F1; sleep 0.3
xdotool mousemove --window "$w" 60 45 click 1; sleep 0.3
shot whats-this-alarms
xdotool key Escape; sleep 0.2
focus "^ALARMS$"; top_key Escape
sleep 0.3
menu_key alt+d
focus "^DIRECTORIES$"; shrink "^DIRECTORIES$"; shot basic-directories-minimum
top_key Escape
sleep 0.3
# Run Basic Wizard by its access key; the directories stay, so no phone numbers are asked.
menu_key alt+f r
focus "Warning"; top_key alt+y
focus "Information"; top_key Return
focus "BASIC SETUP WIZARD"; shrink "BASIC SETUP WIZARD"; shot basic-wizard-minimum
top_key Escape
focus "Exit the Basic Wizard"; top_key alt+y
stop_app
rm -f "$scratch/Mt6.dat"
[ -f "$scratch/Mt6.dat.before" ] && mv "$scratch/Mt6.dat.before" "$scratch/Mt6.dat"
start_app
