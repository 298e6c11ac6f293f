# Sourced by screenshots.sh: the points window on the full fixture and every point dialog.
stop_app
[ -f "$scratch/Mt6.dat" ] && cp "$scratch/Mt6.dat" "$scratch/Mt6.dat.before"
cp "$here/tests/fixtures/summary/full_advanced.dat" "$scratch/Mt6.dat"
start_app

points="^ALARM AND CONTROL POINT SUMMARY$"
menu_key alt+p
focus "$points"; shot points-window
# 1 digital, 2 watchdog, 3 totalizer, 4 interval (5 is analog: nothing opens yet).
focus "$points"; top_key Return; focus "ALARM POINT  1  - DIGITAL"; shot points-digital-dialog; close_top
focus "$points"; top_key Down Return; focus "ALARM POINT  2"; shot points-watchdog-dialog; close_top
focus "$points"; top_key Down Return; focus "ALARM POINT  3"; shot points-totalizer-dialog; close_top
focus "$points"; top_key Down Return; focus "ALARM POINT 4"; shot points-interval-dialog; close_top
# 8 is group 1's acknowledge input, 10 an on/off output, 11 a timed output, 25 unused.
focus "$points"; top_key Down Down Down Down Return; focus "POINT 8"; shot points-ack-input-dialog; close_top
focus "$points"; top_key Down Down Return; focus "ALARM POINT  10"; shot points-onoff-output-dialog; close_top
focus "$points"; top_key Down Return; focus "ALARM POINT  11"; shot points-timed-output-dialog; close_top
focus "$points"; top_key Down Down Down Down Down Down Down Down Down Down Down Down Down Down Return
focus "SELECT A NEW"; shot points-new-point-dialog; close_top
# Point 1 again: a tag with E refused, then the port question.
focus "$points"; top_key Home Return
focus "ALARM POINT  1"; top_key Tab Tab Tab Tab ctrl+a E Return; focus "Error"; shot points-refused-tag
top_key Return; focus "ALARM POINT  1"; top_key Escape; focus "WARNING"; shot points-discard-digital; top_key alt+y
focus "$points"; top_key Return
focus "ALARM POINT  1"; top_key Tab Tab Tab Down; focus "Warning"; shot points-port-question
top_key alt+n; focus "ALARM POINT  1"; close_top
focus "$points"; top_key alt+c; focus "WARNING"; shot points-discard-points; top_key alt+y
stop_app

rm -f "$scratch/Mt6.dat"
[ -f "$scratch/Mt6.dat.before" ] && mv "$scratch/Mt6.dat.before" "$scratch/Mt6.dat"
start_app
