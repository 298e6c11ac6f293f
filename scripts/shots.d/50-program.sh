# Sourced by screenshots.sh: the programming dialog, and the progress dialog while a database
# write runs against a simulated unit on COM 1 (slowed so the transfer can be caught), and the
# link log of that write.
stop_app
sim_out="$scratch/mt6sim.out"
"$MT6SIM" unit --baud 9600 --reply-delay 900 --idle-exit 60 >"$sim_out" 2>/dev/null &
sim_pid=$!
for _ in $(seq 50); do [ -s "$sim_out" ] && break; sleep 0.1; done
printf '[Ports]\nCOM1=%s\n' "$(head -n 1 "$sim_out")" >"$scratch/mt6.ini"
start_app

# The link log, open through the transfer, shows its packets afterwards.
menu_key alt+h l
menu_key alt+a t
focus "PROGRAMMING"; shot program-dialog
top_key alt+w
# The questions before a write: keep the access code, skip the summary.
if xdotool search --onlyvisible --name "^Warning$" >/dev/null 2>&1; then focus "^Warning$"; top_key alt+n; fi
focus "^Question$"; top_key alt+n
# Two seconds after opening the port, then the slowed replies of the version query and start.
sleep 4.2
SHOT_WAIT=0 shot program-progress
sleep 7
focus "PROGRAMMING"; shot program-done
close_top
focus "^Link Log$"; shot link-log
close_top

kill "$sim_pid" 2>/dev/null || true
wait "$sim_pid" 2>/dev/null || true
rm -f "$scratch/mt6.ini" "$sim_out"
