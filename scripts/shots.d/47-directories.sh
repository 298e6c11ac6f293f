# Sourced by screenshots.sh: directory windows on the full fixture, three cascaded, and ACTIONS.
stop_app
[ -f "$scratch/Mt6.dat" ] && cp "$scratch/Mt6.dat" "$scratch/Mt6.dat.before"
cp "$here/tests/fixtures/directories/odd_forms.dat" "$scratch/Mt6.dat"
start_app

menu_key alt+d a
focus "^DIRECTORY A$"
menu_key alt+d f
focus "^DIRECTORY F$"
menu_key alt+d c
focus "^DIRECTORY C$"; shot directories-cascaded
top_key Return
focus "EDITING DIRECTORY C - LINE 1"; shot directory-actions-dialog
# A refused OK: 911 on the DIAL row; back from row 1 to OK is two steps past Cancel.
top_key ctrl+a 9 1 1 5 5 5 1 shift+Tab shift+Tab shift+Tab Return
focus "Error"; shot directory-actions-refused
top_key Return
focus "EDITING DIRECTORY C - LINE 1"; shot directory-actions-after-refusal
top_key Escape
focus "WARNING"; top_key alt+y
for d in C F A; do focus "^DIRECTORY $d$"; top_key alt+c; done
stop_app

rm -f "$scratch/Mt6.dat"
[ -f "$scratch/Mt6.dat.before" ] && mv "$scratch/Mt6.dat.before" "$scratch/Mt6.dat"
start_app
