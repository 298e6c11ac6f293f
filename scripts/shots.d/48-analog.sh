# Sourced by screenshots.sh: the analog point dialog, its calibration in counts and in volts,
# and the spoken units, on the full fixture's analog point 5.
stop_app
[ -f "$scratch/Mt6.dat" ] && cp "$scratch/Mt6.dat" "$scratch/Mt6.dat.before"
cp "$here/tests/fixtures/summary/full_advanced.dat" "$scratch/Mt6.dat"
start_app

points="^ALARM AND CONTROL POINT SUMMARY$"
menu_key alt+p
focus "$points"; top_key Down Down Down Down Return
focus "ALARM POINT  5  - ANALOG"; shot analog-point-dialog
top_key alt+a
focus "ANALOG POINT CALIBRATION"; shot analog-calibration-counts
# The mode button follows the binary maximum; switched back before leaving.
top_key Tab Tab space
focus "ANALOG POINT CALIBRATION"; shot analog-calibration-volts
top_key space Escape
focus "ALARM POINT  5  - ANALOG"; top_key alt+u
focus "SPOKEN UNITS"; shot analog-units-dialog
top_key Escape
focus "ALARM POINT  5  - ANALOG"; top_key Escape
focus "$points"; top_key alt+c
stop_app

rm -f "$scratch/Mt6.dat"
[ -f "$scratch/Mt6.dat.before" ] && mv "$scratch/Mt6.dat.before" "$scratch/Mt6.dat"
start_app
