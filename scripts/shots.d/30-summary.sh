# Sourced by screenshots.sh: the summary window on the full fixture configuration, on several
# categories in both modes, and every printed page of both fixtures as PNGs of the PDF.
fixtures="$here/tests/fixtures/summary"
stop_app
[ -f "$scratch/Mt6.dat" ] && cp "$scratch/Mt6.dat" "$scratch/Mt6.dat.before"
cp "$fixtures/full_advanced.dat" "$scratch/Mt6.dat"
start_app

menu_key alt+s
focus "^SUMMARY$"; shot summary-hardware
top_key alt+m r; shot summary-groups
top_key alt+m o; shot summary-points-1
top_key Next; shot summary-points-2
top_key alt+m d; shot summary-directories
top_key alt+w; shot summary-warnings
top_key alt+m a; top_key Next Next; shot summary-all-groups-2
top_key alt+f x
stop_app

cp "$fixtures/full_basic.dat" "$scratch/Mt6.dat"
start_app
menu_key alt+s
focus "^SUMMARY$"; shot summary-basic-alarms
top_key alt+m o; shot summary-basic-outputs
top_key alt+w; shot summary-basic-warnings
top_key alt+f x
stop_app

# Print to PDF exactly as Print does, then every sheet as a PNG.
for mode in advanced basic; do
  if "$MT6CTL" summary "$fixtures/full_$mode.dat" --pdf "$OUT/summary-$mode.pdf" 2>/dev/null; then
    pdftoppm -r 60 -png "$OUT/summary-$mode.pdf" "$OUT/summary-pdf-$mode" && echo "saved summary-pdf-$mode-*.png"
  else
    echo "mt6ctl summary --pdf failed for the $mode fixture" >&2
  fi
done

rm -f "$scratch/Mt6.dat"
[ -f "$scratch/Mt6.dat.before" ] && mv "$scratch/Mt6.dat.before" "$scratch/Mt6.dat"
start_app
