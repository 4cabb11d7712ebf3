# doz gerber: the small layers made for each construct draw, the script it writes draws
# the same picture under doz run, unsupported commands are warnings by line, and files
# that are not Gerber, or carry hostile numbers, are errors that write nothing.
. "$(dirname "$0")/lib/common.sh"
g="$src/tests/gerber"

"$doz" gerber "$g/features.gbr" "$g/holes.drl" --raw "$tmp/board.raw" --script "$tmp/board.doz" 2> "$tmp/err" \
  || fail "features: $(cat "$tmp/err")"
[ ! -s "$tmp/err" ] || fail "features warned: $(cat "$tmp/err")"
grep -q '^# Drawn by doz gerber. 1 world unit = ' "$tmp/board.doz" || fail "the script does not say its unit"
for op in thick_segment thick_arc obround fill_rect clear_rect; do
  grep -q "^$op " "$tmp/board.doz" || fail "the script has no $op"
done
"$doz" run "$tmp/board.doz" --raw "$tmp/run.raw" > /dev/null || fail "doz run of the script"
cmp -s "$tmp/board.raw" "$tmp/run.raw" || fail "the script draws another picture than doz gerber"

# A drill file drawn first shows its holes; drawn after a layer it clears them.
"$doz" gerber "$g/holes.drl" --raw "$tmp/holes.raw" || fail "drill file alone"
[ -n "$(tr -d '\000' < "$tmp/holes.raw" | head -c 1)" ] || fail "a drill file alone draws nothing"
"$doz" gerber "$g/features.gbr" --raw "$tmp/layer.raw" || fail "layer alone"
cmp -s "$tmp/layer.raw" "$tmp/board.raw" && fail "the holes cleared nothing"

# Unsupported commands: FILE:LINE warnings, the rest drawn.
"$doz" gerber "$g/unsupported.gbr" --pbm "$tmp/u.pbm" 2> "$tmp/err" || fail "unsupported: status $?"
grep -q "unsupported.gbr:4: warning: '%XYZ123' is not supported" "$tmp/err" || fail "no warning for line 4: $(cat "$tmp/err")"
grep -q "unsupported.gbr:8: warning: G99 is not supported" "$tmp/err" || fail "no warning for line 8"
[ -s "$tmp/u.pbm" ] || fail "unsupported: no picture"

# A view of part of the board, and a zoom, change the unit or the zoom.
"$doz" gerber "$g/features.gbr" --window 0 0 10 5 --script "$tmp/w.doz" || fail "--window"
"$doz" gerber "$g/features.gbr" --zoom 4 --script "$tmp/z.doz" || fail "--zoom"
[ "$(sed -n 4p "$tmp/w.doz")" != "$(sed -n 4p "$tmp/board.doz")" ] || fail "--window kept the view"
[ "$(head -4 "$tmp/z.doz")" != "$(head -4 "$tmp/board.doz")" ] || fail "--zoom kept the view"

# Not Gerber, broken, hostile: status 2, a message naming the file, nothing written.
expect_error() {  # NAME STATUS PATTERN: the file $tmp/NAME is refused
  set +e
  "$doz" gerber "$tmp/$1" --png "$tmp/out.png" --script "$tmp/out.doz" 2> "$tmp/err"
  local status=$?
  set -e
  [ "$status" -eq "$2" ] || fail "$1: status $status, not $2: $(cat "$tmp/err")"
  grep -q -- "$3" "$tmp/err" || fail "$1: message $(cat "$tmp/err")"
  [ ! -e "$tmp/out.png" ] && [ ! -e "$tmp/out.doz" ] || fail "$1: an output was written"
}
printf 'open_graphics _ 1 _\nfill_rect 0 0 9 9\n' > "$tmp/script.doz"
expect_error script.doz 2 "script.doz: error: not a Gerber (RS-274X) or Excellon drill file"
head -c 3000 /dev/urandom > "$tmp/noise.bin"
expect_error noise.bin 2 "noise.bin: error: not a Gerber"
printf '%%FSLAX26Y26*%%\n%%MOMM*%%\n%%ADD10C,0.1*%%\nD10*\nX99999999999999Y0D03*\nM02*\n' > "$tmp/far.gbr"
expect_error far.gbr 2 "far.gbr:5: error: a coordinate beyond 10 m"
printf '%%FSLAX26Y26*%%\n%%MOMM*%%\nD10*\nX1Y0D03*\nX1234567890123456789012Y0D03*\nM02*\n' > "$tmp/digits.gbr"
expect_error digits.gbr 2 "digits.gbr:5: error: a coordinate of more than 18 digits"
printf '%%FSLAX26Y26*%%\n%%MOMM*%%\n%%ADD10C,-0.5*%%\nM02*\n' > "$tmp/negative.gbr"
expect_error negative.gbr 2 "negative.gbr:3: error: aperture D10 has a negative size"
{ printf '%%FSLAX26Y26*%%\n%%MOMM*%%\n'; awk 'BEGIN { for (i = 10; i < 1000010; i++) printf "%%ADD%dC,0.1*%%\n", i }'; } > "$tmp/many.gbr"
expect_error many.gbr 2 "many.gbr:65539: error: more than 65536 aperture definitions"
# A screen-filling thermal flashed ten thousand times: refused once the drawing has
# cost its budget, in seconds, not after hours.
{ printf '%%FSLAX26Y26*%%\n%%MOMM*%%\n%%AMT*\n7,0,0,50,40,2,0*%%\n%%ADD10T*%%\nD10*\n'
  awk 'BEGIN { for (i = 0; i < 10000; i++) printf "X%dY0D03*\n", i % 7 }'; printf 'M02*\n'; } > "$tmp/costly.gbr"
expect_error costly.gbr 2 "costly.gbr:[0-9]*: error: too much to draw"
printf 'M48\nMETRIC\nT1C99999999999999999999\n%%\nM30\n' > "$tmp/tool.drl"
expect_error tool.drl 2 "tool.drl:3: error: a tool larger than 1 m"
expect_error missing.gbr 1 "doz: cannot read $tmp/missing.gbr"

# Standard input cannot be read twice; a wrong option is a usage error.
set +e
"$doz" gerber - < "$g/features.gbr" 2> "$tmp/err"; [ $? -eq 2 ] || fail "'-' as input"
"$doz" gerber "$g/features.gbr" --zoom 0 2> "$tmp/err"; [ $? -eq 2 ] || fail "--zoom 0"
"$doz" gerber "$g/features.gbr" --window 1 2 3 2> "$tmp/err"; [ $? -eq 2 ] || fail "--window with three numbers"
set -e
"$doz" help gerber | grep -q "usage: doz gerber FILE" || fail "help gerber"
echo ok
