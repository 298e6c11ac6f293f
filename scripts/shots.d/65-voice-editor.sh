# Sourced by screenshots.sh: the voice message editor on each tab, a message file loaded, text
# names on and a phrase file in point 4, on the full fixture's names.
stop_app
[ -f "$scratch/Mt6.dat" ] && cp "$scratch/Mt6.dat" "$scratch/Mt6.dat.before"
cp "$here/tests/fixtures/summary/full_advanced.dat" "$scratch/Mt6.dat"
voices="$scratch/voices"
mkdir -p "$voices"
for n in site g1 g2 g4 p1 p2 p3 p5 p8 p13 p21 door; do head -c 6000 /dev/urandom >"$voices/$n.vox"; done
"$MT6CTL" msg build "$voices/customer.msg" site="$voices/site.vox" group1="$voices/g1.vox" \
  group2="$voices/g2.vox" group4="$voices/g4.vox" point1="$voices/p1.vox" point2="$voices/p2.vox" \
  point3="$voices/p3.vox" point5="$voices/p5.vox" point8="$voices/p8.vox" point13="$voices/p13.vox" \
  point21="$voices/p21.vox" >/dev/null
start_app

type_path() { sleep 0.8; xdotool type --delay 15 "$1"; sleep 0.3; xdotool key Return; sleep 0.6; }

menu_key alt+f v
focus "VOICE MESSAGE EDITOR"; shot voice-editor-empty
# Tab order: tabs, list, Use Text Names, Read/Write to Quorvel, Com Port, then the .msg Load.
top_key Tab Tab Tab Tab Tab Tab space
focus "^Open$"; type_path "$voices/customer.msg"
focus "VOICE MESSAGE EDITOR"; top_key shift+Tab shift+Tab shift+Tab shift+Tab space
focus "File Error"; top_key alt+y
focus "VOICE MESSAGE EDITOR"; shot voice-editor-site
top_key shift+Tab shift+Tab Right
shot voice-editor-groups
top_key Right Tab Down Down Down Tab Tab space
focus "^Open$"; type_path "$voices/door.vox"
focus "VOICE MESSAGE EDITOR"; shot voice-editor-points
top_key shift+Tab shift+Tab End
shot voice-editor-points-scrolled
close_top
focus "^Warning$"; top_key alt+n
stop_app

rm -rf "$voices"
rm -f "$scratch/Mt6.dat"
[ -f "$scratch/Mt6.dat.before" ] && mv "$scratch/Mt6.dat.before" "$scratch/Mt6.dat"
start_app
