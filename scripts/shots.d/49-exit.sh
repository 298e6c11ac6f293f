# Sourced by screenshots.sh: File, Exit with a directory window holding an edit asks the
# window's own question first; No keeps the program and the window.
stop_app
[ -f "$scratch/Mt6.dat" ] && cp "$scratch/Mt6.dat" "$scratch/Mt6.dat.before"
cp "$here/tests/fixtures/directories/odd_forms.dat" "$scratch/Mt6.dat"
start_app

menu_key alt+d c
focus "^DIRECTORY C$"; top_key Delete
menu_key alt+f x
# The question belongs to the main frame, which the window manager raises with it: bring the
# directory window up and the question below it, so that both are seen.
focus "WARNING"
xdotool search --onlyvisible --name "^DIRECTORY C$" windowraise 2>/dev/null || true
xdotool search --onlyvisible --name "^WARNING$" windowmove 488 540 2>/dev/null || true
shot exit-with-directory
top_key alt+n
focus "^DIRECTORY C$"; shot exit-kept-directory
top_key alt+c
focus "WARNING"; top_key alt+y
stop_app

rm -f "$scratch/Mt6.dat"
[ -f "$scratch/Mt6.dat.before" ] && mv "$scratch/Mt6.dat.before" "$scratch/Mt6.dat"
start_app
