# doz run end to end: a script writes PNG, PBM and raw files; a bad script reports
# FILE:LINE:COLUMN, exits 2 and writes nothing; the notice reaches standard output.
. "$(dirname "$0")/lib/common.sh"

"$doz" run "$src/examples/first.doz" --png "$tmp/a.png" --pbm "$tmp/a.pbm" --raw "$tmp/a.raw" > "$tmp/out"
grep -qx 'open_graphics: result=0 segment=0x9BFF status=0' "$tmp/out" || fail "open_graphics line"
grep -qx 'get_screen_extent: column=719 row=347' "$tmp/out" || fail "extent line"
head -c 8 "$tmp/a.png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || fail "PNG signature"
[ "$(head -c 11 "$tmp/a.pbm")" = "$(printf 'P4\n720 348\n')" ] || fail "PBM header"
[ "$(wc -c < "$tmp/a.pbm")" -eq $((11 + 90 * 348)) ] || fail "PBM size"
[ "$(wc -c < "$tmp/a.raw")" -eq 32768 ] || fail "raw size"

printf 'open_graphics _ 1 _\nfill_rect 1 2 3\n' > "$tmp/bad.doz"
set +e
"$doz" run "$tmp/bad.doz" --png "$tmp/bad.png" 2> "$tmp/err" > /dev/null
status=$?
set -e
[ "$status" -eq 2 ] || fail "bad script exit status $status"
grep -q "^$tmp/bad.doz:2:1: error: 'fill_rect' takes 4 arguments" "$tmp/err" || fail "error message: $(cat "$tmp/err")"
[ ! -e "$tmp/bad.png" ] || fail "output written for a bad script"

printf 'get_zoom\n' | "$doz" run - --signature 0 --trace > "$tmp/out2" 2> "$tmp/err2"
grep -q 'V4.02' "$tmp/out2" || fail "notice not printed"
grep -qx 'get_zoom: result=1' "$tmp/out2" || fail "stdin script"
grep -q '^trace: dos 4Ah resize' "$tmp/err2" || fail "trace of the resize"

set +e
"$doz" run "$tmp/none.doz" 2> /dev/null; [ $? -ne 0 ] || fail "missing script succeeded"
"$doz" run "$src/examples/first.doz" --dos-memory 0x99999 2> /dev/null; [ $? -eq 2 ] || fail "bad option"
set -e
echo ok
