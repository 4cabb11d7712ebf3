#!/usr/bin/env bash
# doz run --capture FILE: the rows of the script's last capture_rows as a PBM, read right
# after that call; the descriptor line; no file when the script has a mistake or
# captures nothing. Run as: bash capture.sh DOZ_BINARY SOURCE_DIR
. "$(dirname "$0")/lib/common.sh"
set -o pipefail

cat > "$tmp/capture.doz" <<'SCRIPT'
open_graphics _ 1 _
set_clip_window 0 0 719 347
fill_rect 0 340 7 340
fill_rect 712 347 719 347
capture_rows 0 1 _
capture_rows 340 10 _
clear_rect 0 0 719 347
SCRIPT
out="$("$doz" run "$tmp/capture.doz" --capture "$tmp/rows.pbm")" || fail "doz run failed"
[ "$(grep -c '^capture_rows: rows=[0-9A-F]\{4\}:0000 bytes_per_row=90$' <<<"$out")" = 2 ] ||
  fail "descriptor lines: $out"

# Rows 340 to 347 and two rows past the bottom, which come out blank.
{
  printf 'P4\n720 10\n\377'
  head -c 718 /dev/zero
  printf '\377'
  head -c 180 /dev/zero
} > "$tmp/expected.pbm"
cmp "$tmp/rows.pbm" "$tmp/expected.pbm" || fail "captured rows differ"

# A mistake in the script: nothing runs and no file is written.
printf 'capture_rows 0 1 _\nno_such_operation 1\n' > "$tmp/bad.doz"
set +e
"$doz" run "$tmp/bad.doz" --capture "$tmp/bad.pbm" 2> "$tmp/err"
status=$?
set -e
[ "$status" = 2 ] || fail "script error gave status $status"
[ ! -e "$tmp/bad.pbm" ] || fail "script error left a capture file"

# No capture_rows call: reported, status 1, no file.
printf 'open_graphics _ 1 _\n' > "$tmp/none.doz"
set +e
"$doz" run "$tmp/none.doz" --capture "$tmp/none.pbm" > /dev/null 2> "$tmp/err"
status=$?
set -e
[ "$status" = 1 ] || fail "no capture gave status $status"
grep -q -- '--capture' "$tmp/err" || fail "no message: $(cat "$tmp/err")"
[ ! -e "$tmp/none.pbm" ] || fail "no capture left a file"

# A missing file name is a usage error.
set +e
"$doz" run "$tmp/none.doz" --capture > /dev/null 2>&1
status=$?
set -e
[ "$status" = 2 ] || fail "--capture without a file gave status $status"
echo "capture: ok"
