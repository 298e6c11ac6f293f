# Sourced by screenshots.sh: the File menu with its recent files, and the main window, the
# hardware inputs and points windows on a dark Fusion palette.
stop_app
mkdir -p "$scratch/plants"
"$MT6CTL" new "$scratch/plants/north.dat" >/dev/null
"$MT6CTL" new "$scratch/plants/south.dat" >/dev/null
start_app "$scratch/plants/north.dat"
sleep 0.5
menu_key ctrl+o; focus "Open"; sleep 0.3
xdotool type --delay 20 "$scratch/plants/south.dat"; top_key Return
shot main-opened-from-recent
menu_key alt+f; shot menu-file-recent; close_top
stop_app
export MT6_DARK_PALETTE=1
start_app "$scratch/plants/north.dat"
sleep 0.5
shot main-dark
menu_key alt+f; shot menu-file-recent-dark; close_top
menu_key alt+h i; focus "INPUTS"; shot inputs-dark; top_key alt+c
menu_key alt+p; focus "POINTS"; shot points-dark; top_key alt+c
stop_app
unset MT6_DARK_PALETTE
start_app
