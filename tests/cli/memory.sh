# The peak memory of doz run stays within twice the script's size plus a few MB,
# however the script is shaped: a million short statements, or one line as long as a
# line may be. (The reader held about 19 times a script of short lines, and some 45
# bytes for each argument of a long line; and the trace of every DOS, BIOS and port
# call was kept without --trace, some 55 times a script of open/close pairs.) Needs /usr/bin/time; not in the sanitizer
# build, whose allocator keeps freed memory on purpose.
. "$(dirname "$0")/lib/common.sh"
if [ -n "${DOZ_SANITIZED:-}" ] || [ ! -x /usr/bin/time ]; then
  echo "skipped: sanitizer build or no /usr/bin/time"
  exit 0
fi

# peak_kb SCRIPT: the largest resident size of one run, in KB.
peak_kb() {
  /usr/bin/time -f '%M' -o "$tmp/peak" "$doz" run "$1" > /dev/null 2>&1 || true
  tail -n 1 "$tmp/peak"
}
within() {  # within NAME SCRIPT
  local size_kb=$(( $(wc -c < "$2") / 1024 )) peak
  peak="$(peak_kb "$2")"
  [ "$peak" -le $((base + 2 * size_kb + 8 * 1024)) ] ||
    fail "$1: peak $peak KB for a script of $size_kb KB (an empty run peaks at $base KB)"
}

printf 'get_zoom\n' > "$tmp/small.doz"
base="$(peak_kb "$tmp/small.doz")"
awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "fill_rect %d %d %d %d\n", i % 90, i % 70, i % 9 + 20, i % 8 + 2 }' > "$tmp/short.doz"
within "short statements" "$tmp/short.doz"
# Just under the limit of a line: half a million arguments, refused for their number.
awk 'BEGIN { printf "fill_rect"; for (i = 0; i < 524000; i++) printf " 1"; print "" }' > "$tmp/long.doz"
within "one long statement" "$tmp/long.doz"
# Far past it: refused for its length, without being held.
awk 'BEGIN { printf "fill_rect"; for (i = 0; i < 10000000; i++) printf " 1"; print "" }' > "$tmp/huge.doz"
within "one huge statement" "$tmp/huge.doz"
# Calls that each leave many trace lines, without --trace and with it (echoed, not kept).
awk 'BEGIN { for (i = 0; i < 50000; i++) printf "open_graphics _ 1 _\nclose_graphics\n" }' > "$tmp/pairs.doz"
within "open/close pairs" "$tmp/pairs.doz"
/usr/bin/time -f '%M' -o "$tmp/peak" "$doz" run "$tmp/pairs.doz" --trace > /dev/null 2>&1 || true
[ "$(tail -n 1 "$tmp/peak")" -le $((base + 2 * 1750 + 8 * 1024)) ] || fail "open/close pairs with --trace: peak $(tail -n 1 "$tmp/peak") KB"
echo ok
