# The wave file converter, opened from the File menu.
menu_key alt+f w
sleep 1
shot wave-converter
close_top
sleep 0.5
