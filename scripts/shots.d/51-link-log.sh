# Sourced by screenshots.sh: Help, Link Log open while a database read runs against a simulated
# unit on COM 1.
stop_app
sim_out="$scratch/mt6sim.out"
"$MT6SIM" unit --baud 9600 --idle-exit 60 >"$sim_out" 2>/dev/null &
sim_pid=$!
for _ in $(seq 50); do [ -s "$sim_out" ] && break; sleep 0.1; done
printf '[Ports]\nCOM1=%s\n' "$(head -n 1 "$sim_out")" >"$scratch/mt6.ini"
start_app

menu_key alt+h l
menu_key alt+a t
focus "PROGRAMMING"; top_key alt+r
# A read of an unchanged database asks nothing; it takes the link's two seconds and the packets.
sleep 6
# The log beside the dialog, both seen.
xdotool search --onlyvisible --name "^PROGRAMMING$" windowmove 40 120 2>/dev/null || true
xdotool search --onlyvisible --name "^Link Log$" windowraise windowmove 560 300 2>/dev/null || echo "no Link Log window" >&2
shot link-log
focus "PROGRAMMING"; close_top

kill "$sim_pid" 2>/dev/null || true
wait "$sim_pid" 2>/dev/null || true
rm -f "$scratch/mt6.ini" "$sim_out"
