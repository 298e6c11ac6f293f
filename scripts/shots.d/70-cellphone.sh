# Sourced by screenshots.sh: the cellphone dialog after a read from a simulated cellular
# module on COM 1. The read takes about 21 one-second steps.
stop_app
cell_out="$scratch/mt6sim-cell.out"
"$MT6SIM" cell --exit-with-parent >"$cell_out" 2>/dev/null &
cell_pid=$!
for _ in $(seq 50); do [ -s "$cell_out" ] && break; sleep 0.1; done
printf '[Ports]\nCOM1=%s\n' "$(head -n 1 "$cell_out")" >"$scratch/mt6.ini"
start_app

menu_key alt+a c
focus "CELLPHONE PROGRAMMING"; shot cellphone-dialog
# "Read from Cellphone" has the focus when the dialog opens.
top_key space
sleep 24
focus "CELLPHONE PROGRAMMING"; shot cellphone-read
close_top
sleep 1.5

kill "$cell_pid" 2>/dev/null || true
wait "$cell_pid" 2>/dev/null || true
rm -f "$scratch/mt6.ini" "$cell_out"
