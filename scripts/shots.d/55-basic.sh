# Sourced by screenshots.sh: the mode change on the full Advanced fixture (the incompatibility
# dialog with its rows, a detail box, the rules, the conversion), then the Basic editors on
# the full Basic fixture and the way back to Advanced.
fixtures="$here/tests/fixtures/summary"
stop_app
[ -f "$scratch/Mt6.dat" ] && cp "$scratch/Mt6.dat" "$scratch/Mt6.dat.before"
cp "$fixtures/full_advanced.dat" "$scratch/Mt6.dat"
start_app

# File, up to "Go to Basic Mode".
menu_key alt+f Up Up Return
focus "INCOMPATIBLE ITEMS"; shot basic-incompatible
top_key Down Down alt+d
focus "Basic Configuration Infomation"; shot basic-incompatible-detail
top_key Return
focus "INCOMPATIBLE ITEMS"; top_key End Return
focus "Basic Configuration Infomation"; shot basic-incompatible-detail-directories
top_key Return
focus "INCOMPATIBLE ITEMS"; top_key alt+w
focus "BASIC CONFIGURATION DESCRIPTION"; shot basic-rules
close_top
focus "INCOMPATIBLE ITEMS"; top_key alt+a
sleep 0.5
shot basic-main-converted
stop_app

cp "$fixtures/full_basic.dat" "$scratch/Mt6.dat"
start_app
shot basic-main
menu_key alt+a
focus "^ALARMS$"; shot basic-alarms
close_top
menu_key alt+c
focus "^OUTPUTS$"; shot basic-controls
close_top
menu_key alt+e
focus "^GENERAL$"; shot basic-general
close_top
# File, up to "Go to Advanced mode": the question, then its rules.
menu_key alt+f Up Up Return
focus "Changing Mode"; shot basic-to-advanced-question
top_key alt+y
focus "CHANGING TO ADVANCED"; shot basic-advanced-rules
close_top
stop_app

rm -f "$scratch/Mt6.dat"
[ -f "$scratch/Mt6.dat.before" ] && mv "$scratch/Mt6.dat.before" "$scratch/Mt6.dat"
start_app
