# Sourced by screenshots.sh: the Basic directory editor and its phone number dialog on the full
# Basic fixture, then Clear Data in Basic mode and several questions of the setup wizard.
fixtures="$here/tests/fixtures/summary"
stop_app
[ -f "$scratch/Mt6.dat" ] && cp "$scratch/Mt6.dat" "$scratch/Mt6.dat.before"
cp "$fixtures/full_basic.dat" "$scratch/Mt6.dat"
start_app

menu_key alt+d
focus "^DIRECTORIES$"; shot basic-directories
top_key alt+i
focus "^PHONE NUMBER$"; top_key 5 5 5 minus 1 2 3 4; shot basic-phone-number
top_key 9 1 1 Home
top_key Return; focus "Error"; shot basic-phone-number-refused
top_key Return
focus "^PHONE NUMBER$"; top_key Escape
focus "WARNING"; top_key alt+y
focus "^DIRECTORIES$"; top_key Escape
sleep 0.3

# File, up to "&Clear Data": the two questions, then the wizard.
menu_key alt+f Up Return
focus "Query"; top_key alt+y
focus "Query"; shot basic-clear-data-wizard-offer
top_key alt+y
focus "BASIC SETUP WIZARD"; shot basic-wizard-alarm-count
top_key Up Up Up Up Up Return
focus "BASIC SETUP WIZARD"; shot basic-wizard-alarm-directories
top_key space
focus "BASIC SETUP WIZARD"; shot basic-wizard-alarm-directory
top_key Return Return Return
focus "BASIC SETUP WIZARD"; shot basic-wizard-input-format
top_key Return
focus "BASIC SETUP WIZARD"; shot basic-wizard-debounce-scale
top_key Return
focus "BASIC SETUP WIZARD"; shot basic-wizard-debounce-time
top_key Return Return
focus "BASIC SETUP WIZARD"; shot basic-wizard-phone-number
top_key 2 1 1 5 5 5 1 2 3 4 Return
focus "Error"; shot basic-wizard-phone-refused
top_key Return
focus "BASIC SETUP WIZARD"; top_key Escape
focus "Exit the Basic Wizard"; shot basic-wizard-exit-question
top_key alt+y
sleep 0.3
stop_app

rm -f "$scratch/Mt6.dat"
[ -f "$scratch/Mt6.dat.before" ] && mv "$scratch/Mt6.dat.before" "$scratch/Mt6.dat"
start_app
