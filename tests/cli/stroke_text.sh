# Stroke text by name in doz run: the glyph sheets render, the command string {00 FF}
# selects the alternate index for the next call, and the zero-terminated and relative
# forms draw what the counted form draws.
. "$(dirname "$0")/lib/common.sh"

for sheet in stroke stroke_sizes; do
  "$doz" run "$src/examples/$sheet.doz" --raw "$tmp/$sheet.raw" > /dev/null || fail "$sheet sheet"
  [ "$(wc -c < "$tmp/$sheet.raw")" -eq 32768 ] || fail "$sheet raw size"
  [ -n "$(tr -d '\000' < "$tmp/$sheet.raw" | head -c 1)" ] || fail "the $sheet sheet is blank"
done

head='open_graphics _ 1 _
set_clip_window 0 0 719 347
set_screen_offset 0 0'
# The alternate 0x16 at size 2 from (100, 100): M(0,-1) D(4,0) M(0,-1) D(-4,-2) D(4,-2).
printf '%s\nstroke_text {00 FF} 0 0 0\nstroke_text "\\x16" 100 100 2\n' "$head" \
  | "$doz" run - --raw "$tmp/alt.raw" > /dev/null || fail "command"
printf '%s\nline 100 98 108 98\nline 108 96 100 92\nline 100 92 108 88\n' "$head" \
  | "$doz" run - --raw "$tmp/lines.raw" > /dev/null || fail "lines"
cmp -s "$tmp/alt.raw" "$tmp/lines.raw" || fail "the command did not select the alternate glyph"

printf '%s\nstroke_text_z 3 "HELLO" 16 40 2\nstroke_text_z_rel 0xFFFF "HELLO" 0 30 2\nstroke_text_rel "\\xC1B" 0 30 -3\n' "$head" \
  | "$doz" run - --raw "$tmp/z.raw" > /dev/null || fail "zero-terminated forms"
printf '%s\nstroke_text "HELL" 16 40 2\nstroke_text "\\xC1B" 16 100 -3\n' "$head" \
  | "$doz" run - --raw "$tmp/c.raw" > /dev/null || fail "counted form"
cmp -s "$tmp/z.raw" "$tmp/c.raw" || fail "zero-terminated and counted forms differ"
echo ok
