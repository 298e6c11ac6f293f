# Sourced by screenshots.sh: the modem dialog before a call, the phone number dialog, the call
# ringing and connected, and a database write over it, against mt6sim modem.
stop_app
modem_out="$scratch/mt6sim-modem.out"
"$MT6SIM" modem --ringing --result-delay 3000 --reply-delay 600 --idle-exit 90 >"$modem_out" 2>/dev/null &
modem_pid=$!
for _ in $(seq 50); do [ -s "$modem_out" ] && break; sleep 0.1; done
printf '[Modem]\nPort=%s\n[Location]\nCountryCode=1\nAreaCode=613\n' "$(head -n 1 "$modem_out")" >"$scratch/mt6.ini"
start_app

menu_key alt+a t
focus "PROGRAMMING"; top_key alt+m
sleep 0.5
focus "PROGRAMMING"; shot modem-dialog
top_key alt+d
if xdotool search --onlyvisible --name "^Warning$" >/dev/null 2>&1; then focus "^Warning$"; top_key alt+n; fi
focus "^Question$"; top_key alt+n
sleep 0.8
focus "Phone Number"; xdotool type --delay 60 "555-CALL"; shot phone-number
top_key Return
sleep 1.8
focus "PROGRAMMING"; SHOT_WAIT=0 shot modem-calling
sleep 2.5
focus "PROGRAMMING"; shot modem-connected
top_key alt+w
sleep 3.2
SHOT_WAIT=0 shot modem-progress
sleep 6
focus "PROGRAMMING"; shot modem-done
focus "PROGRAMMING"; top_key alt+x
sleep 3

kill "$modem_pid" 2>/dev/null || true
wait "$modem_pid" 2>/dev/null || true
rm -f "$scratch/mt6.ini" "$modem_out"
