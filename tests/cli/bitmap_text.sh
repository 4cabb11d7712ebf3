# Bitmap text and the banner by name in doz run: the glyph sheet renders, and the
# zero-terminated and relative forms draw what the counted form draws.
. "$(dirname "$0")/lib/common.sh"

"$doz" run "$src/examples/glyphs.doz" --raw "$tmp/sheet.raw" > /dev/null || fail "glyph sheet"
[ "$(wc -c < "$tmp/sheet.raw")" -eq 32768 ] || fail "raw size"
[ -n "$(tr -d '\000' < "$tmp/sheet.raw" | head -c 1)" ] || fail "the glyph sheet is blank"

head='open_graphics _ 1 _
set_clip_window 0 0 719 347
set_screen_offset 0 0
draw_banner'
printf '%s\nbitmap_text_z 3 "HELLO" 16 40\nbitmap_text_z_rel 0xFFFF "HELLO" 0 10\nbitmap_text_rel "\\xC1B" 0 10\n' "$head" \
  | "$doz" run - --raw "$tmp/z.raw" > /dev/null || fail "zero-terminated forms"
printf '%s\nbitmap_text "HELL" 16 40\nbitmap_text "\\xC1B" 16 60\n' "$head" \
  | "$doz" run - --raw "$tmp/c.raw" > /dev/null || fail "counted form"
cmp -s "$tmp/z.raw" "$tmp/c.raw" || fail "zero-terminated and counted forms differ"
echo ok
