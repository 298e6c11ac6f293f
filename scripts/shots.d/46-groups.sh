# Sourced by screenshots.sh: the group editor and the General editor on the full fixture, with
# a refused code, the discard question, the point question, the call progress warning and the
# ring / modem CD clash.
stop_app
[ -f "$scratch/Mt6.dat" ] && cp "$scratch/Mt6.dat" "$scratch/Mt6.dat.before"
cp "$here/tests/fixtures/summary/full_advanced.dat" "$scratch/Mt6.dat"
start_app

menu_key alt+g 1
focus "EDITING GROUP 1"; shot groups-group1-dialog
close_top

# Group 2 claims nothing: an invalid acknowledge code is refused and selected.
menu_key alt+g 2
focus "EDITING GROUP 2"; top_key Tab ctrl+a 1 2 X Return
focus "^Error$"; shot groups-refused-code
top_key Return
focus "EDITING GROUP 2"; shot groups-refused-code-focus
top_key Escape
focus "^WARNING$"; shot groups-discard
top_key alt+y

# Group 1's alarm output 6 carries a point: OK asks before removing it; No keeps the dialog.
menu_key alt+g 1
focus "EDITING GROUP 1"; top_key Return
focus "^Warning$"; shot groups-point-question
top_key alt+n
focus "EDITING GROUP 1"; close_top

menu_key alt+e
focus "^GENERAL$"; shot general-dialog
# Call progress off and on again: directories C and D have an ANSWER right after a DIAL.
top_key Tab Tab Tab Tab Tab Tab Tab space space
focus "^Warning$"; shot general-call-progress
top_key Return
# Modem CD on output 5, which is the ring output: OK and Escape both show the clash.
focus "^GENERAL$"; top_key Tab Down Down Down Down Down Return
focus "^Error$"; shot general-clash
top_key Return
focus "^GENERAL$"; shot general-clash-focus
top_key Escape
focus "^Error$"; top_key Return
# Ring to output 4 ends the clash; Escape then asks to discard.
focus "^GENERAL$"; top_key Up Escape
focus "^WARNING$"; top_key alt+y
stop_app

rm -f "$scratch/Mt6.dat"
[ -f "$scratch/Mt6.dat.before" ] && mv "$scratch/Mt6.dat.before" "$scratch/Mt6.dat"
start_app
