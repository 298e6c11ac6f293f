# Sourced by screenshots.sh: the calibration dialog of the full fixture's analog point 5 with
# the program started under a locale with a decimal comma, in volts, 2.5 typed as the binary
# maximum and the first OK pressed: every number keeps its decimal point.
stop_app
for f in Mt6.dat Mt6.cfg; do [ -f "$scratch/$f" ] && cp "$scratch/$f" "$scratch/$f.before"; done
cp "$here/tests/fixtures/summary/full_advanced.dat" "$scratch/Mt6.dat"
LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 start_app

points="^ALARM AND CONTROL POINT SUMMARY$"
menu_key alt+p
focus "$points"; top_key Down Down Down Down Return
focus "ALARM POINT  5  - ANALOG"; top_key alt+a
# The mode button to volts, back to the binary maximum, 2.5 typed, OK once.
focus "ANALOG POINT CALIBRATION"; top_key Tab Tab space shift+Tab
xdotool type --delay 80 "2.5"; top_key Return
focus "ANALOG POINT CALIBRATION"; shot calibration-comma-locale
top_key Escape
focus "WARNING"; top_key alt+y
focus "ALARM POINT  5  - ANALOG"; top_key Escape
focus "$points"; top_key alt+c
stop_app

rm -f "$scratch/Mt6.dat" "$scratch/Mt6.cfg"
for f in Mt6.dat Mt6.cfg; do [ -f "$scratch/$f.before" ] && mv "$scratch/$f.before" "$scratch/$f"; done
start_app
