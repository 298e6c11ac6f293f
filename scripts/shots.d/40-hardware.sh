# Sourced by screenshots.sh: the hardware windows on the full fixture and every slot dialog.
stop_app
[ -f "$scratch/Mt6.dat" ] && cp "$scratch/Mt6.dat" "$scratch/Mt6.dat.before"
cp "$here/tests/fixtures/summary/full_advanced.dat" "$scratch/Mt6.dat"
start_app

menu_key alt+w i
focus "^INPUTS$"; shot hardware-inputs
# Edit each kind of input: 1 digital, 2 watchdog, 3 totalizer, 4 interval, 5 analog.
for n in 1 2 3 4 5; do
  focus "^INPUTS$"; top_key Return
  focus "INPUT  $n"; shot "hardware-input-$n-dialog"
  close_top
  focus "^INPUTS$"; top_key Down
done
focus "^INPUTS$"; top_key alt+c
focus "^INPUTS$"; top_key alt+c

menu_key alt+w o
focus "^OUTPUTS$"; shot hardware-outputs
focus "^OUTPUTS$"; top_key Return
focus "OUTPUT  1"; shot hardware-output-onoff-dialog; close_top
focus "^OUTPUTS$"; top_key Down Return
focus "OUTPUT  2"; shot hardware-output-timed-dialog; close_top
focus "^OUTPUTS$"; top_key Down Down Down Return
focus "OUTPUT  5"; shot hardware-output-ring-dialog; close_top
# A refused time: 0.01 seconds.
focus "^OUTPUTS$"; top_key Up Up Up Return
focus "OUTPUT  2"; top_key ctrl+a 0 period 0 1 Return; focus "Error"; shot hardware-refused-time
top_key Return; close_top
focus "^OUTPUTS$"; top_key alt+x
stop_app

rm -f "$scratch/Mt6.dat"
[ -f "$scratch/Mt6.dat.before" ] && mv "$scratch/Mt6.dat.before" "$scratch/Mt6.dat"
start_app
