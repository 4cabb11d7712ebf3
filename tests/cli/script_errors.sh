#!/usr/bin/env bash
# doz run answers every mistake clearly: a bad script gives one
# "FILE:LINE:COLUMN: error: MESSAGE" line and exit status 2, runs nothing and writes no
# output file; unreadable scripts, bad options and unwritable outputs fail cleanly.
# Usage: bash script_errors.sh DOZ_BINARY SOURCE_DIR
set -u
doz="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_error NAME SCRIPT_TEXT LINE COLUMN MESSAGE_PART
expect_error() {
  local name="$1" text="$2" line="$3" column="$4" part="$5"
  local script="$work/$name.doz"
  printf '%s' "$text" > "$script"
  rm -f "$work/out".*
  "$doz" run "$script" --png "$work/out.png" --pbm "$work/out.pbm" --raw "$work/out.raw" \
    > "$work/stdout" 2> "$work/stderr"
  local rc=$?
  [ "$rc" -eq 2 ] || fail "$name: exit status $rc, want 2"
  local want="$script:$line:$column: error: "
  local got
  got="$(cat "$work/stderr")"
  [ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "$name: want one line on stderr, got: $got"
  case "$got" in
    "$want"*"$part"*) ;;
    *) fail "$name: got '$got', want '$want...$part...'" ;;
  esac
  [ -s "$work/stdout" ] && fail "$name: something ran: $(cat "$work/stdout")"
  for f in "$work/out".*; do [ -e "$f" ] && fail "$name: wrote $f"; done
}

expect_error unknown-operation $'open_graphics _ 1 _\nfrobnicate 1 2\n' 2 1 "unknown operation 'frobnicate'"
expect_error too-few-arguments $'fill_rect 1 2 3\n' 1 1 "takes 4 arguments (x1, y1, x2, y2), got 3"
expect_error too-many-arguments $'close_graphics 0\n' 1 1 "takes 0 arguments, got 1"
expect_error string-for-integer $'  line 1 2 "x" 4\n' 1 12 "argument 3 of 'line' (x2) must be an integer"
expect_error integer-for-string $'bitmap_text 5 0 0\n' 1 13 "argument 1 of 'bitmap_text' (text) must be"
expect_error integer-for-written-word $'get_screen_extent 0 _\n' 1 19 "must be '_' or a far address"
expect_error out-of-range $'set_zoom 65536\n' 1 10 "integer out of range"
expect_error too-negative $'move_to -32769 0\n' 1 9 "integer out of range"
expect_error bad-integer $'move_to 12ab 0\n' 1 9 "bad integer '12ab'"
expect_error unterminated-string $'bitmap_text "abc 1 2\n' 1 13 "unterminated string"
expect_error bad-escape $'bitmap_text "a\\q" 1 2\n' 1 15 "bad escape"
expect_error unterminated-bytes $'draw_bitmap_rel {FF 1 1 0 0 0 0 0\n' 1 17 "unterminated byte list"
expect_error bad-byte $'draw_bitmap_rel {FFF} 1 1 0 0 0 0 0\n' 1 18 "too many digits in byte"
expect_error bad-word-list $'plot_points 1 [1 x]\n' 1 18 "expected an integer"
expect_error long-address $'get_screen_extent 12345:0 _\n' 1 19 "too many digits in far address"
expect_error stray-character $'fill_rect 1 2 3 @\n' 1 17 "unexpected '@'"
expect_error missing-name $'  "text"\n' 1 3 "expected an operation name"
expect_error counted-too-long "bitmap_text \"$(printf 'x%.0s' $(seq 256))\" 0 0"$'\n' 1 13 "at most 255 characters"
expect_error init-without-signature $'init_driver\n' 1 1 "'init_driver' takes 1 argument"
expect_error error-after-comments $'# a comment\n\n   # another\nset_colour 1 # fine\nset_colour x\n' 5 12 "unexpected 'x'"
expect_error no-final-newline $'set_colour 1\nset_colour "1"' 2 12 "must be an integer"
# Every bad number is pointed at its first character ("1.5" was pointed at the dot).
expect_error decimal-point $'move_to 1.5 0\n' 1 9 "bad integer"
expect_error number-suffix $'move_to 1x 0\n' 1 9 "bad integer '1x'"
expect_error exponent $'move_to 1e5 0\n' 1 9 "bad integer"
expect_error near-name $'fill_rec 1 2 3 4\n' 1 1 "unknown operation 'fill_rec'; did you mean 'fill_rect'?"
expect_error capital-name $'FILL_RECT 1 2 3 4\n' 1 1 "unknown operation 'FILL_RECT'; did you mean 'fill_rect'?"
expect_error byte-order-mark-then-mistake $'\xEF\xBB\xBFfill_rect 1 2 3\n' 1 1 "'fill_rect' takes 4 arguments"
expect_error long-token "$(printf 'z%.0s' $(seq 5000)) 1"$'\n' 1 1 "unknown operation '$(printf 'z%.0s' $(seq 40))...'"
[ "$(wc -c < "$work/stderr")" -lt 200 ] || fail "long-token: the error line quotes the whole token"
expect_error line-too-long "fill_rect$(head -c 1100000 /dev/zero | tr '\0' ' ')"$'\n' 1 1 "the line is longer than 1048576 bytes"

# A script that starts with a UTF-8 byte-order mark runs.
printf '\xEF\xBB\xBFget_zoom\n' > "$work/mark.doz"
[ "$("$doz" run "$work/mark.doz" 2>&1)" = "get_zoom: result=1" ] || fail "byte-order mark: $("$doz" run "$work/mark.doz" 2>&1)"

# Standard input is named <stdin>.
printf 'set_colour\n' | "$doz" run - > /dev/null 2> "$work/stderr"
rc=$?
[ "$rc" -eq 2 ] || fail "stdin: exit status $rc, want 2"
grep -q '^<stdin>:1:1: error: ' "$work/stderr" || fail "stdin: got '$(cat "$work/stderr")'"

# A script that cannot be read.
"$doz" run "$work/missing.doz" > /dev/null 2> "$work/stderr"
rc=$?
[ "$rc" -eq 1 ] || fail "missing script: exit status $rc, want 1"
grep -q "^doz: cannot read $work/missing.doz" "$work/stderr" || fail "missing script: got '$(cat "$work/stderr")'"

# Options: unknown, missing values, out of range.
for args in "--frob" "--png" "--dos-memory 70000" "--signature x" "--dos-memory"; do
  # shellcheck disable=SC2086
  "$doz" run "$work/unknown-operation.doz" $args > /dev/null 2> "$work/stderr"
  rc=$?
  [ "$rc" -eq 2 ] || fail "option '$args': exit status $rc, want 2"
  grep -q '^doz: ' "$work/stderr" || fail "option '$args': got '$(cat "$work/stderr")'"
done

# More free memory than the arena has is refused before anything runs.
printf 'open_graphics _ 1 _\n' > "$work/good.doz"
"$doz" run "$work/good.doz" --dos-memory 65535 --png "$work/big.png" > "$work/stdout" 2> "$work/stderr"
rc=$?
[ "$rc" -eq 1 ] || fail "dos-memory too large: exit status $rc, want 1"
grep -q '^doz: --dos-memory: the DOS arena cannot leave 65535 paragraphs free: at most [0-9]* are free' "$work/stderr" || fail "dos-memory too large: got '$(cat "$work/stderr")'"
[ -e "$work/big.png" ] && fail "dos-memory too large: wrote a picture"

# An output that cannot be written fails with a message and leaves nothing behind.
"$doz" run "$work/good.doz" --pbm "$work/no-such-dir/out.pbm" > /dev/null 2> "$work/stderr"
rc=$?
[ "$rc" -eq 1 ] || fail "unwritable output: exit status $rc, want 1"
grep -q '^doz: ' "$work/stderr" || fail "unwritable output: got '$(cat "$work/stderr")'"

# A good script still runs and writes every picture it is asked for.
"$doz" run "$work/good.doz" --png "$work/ok.png" --pbm "$work/ok.pbm" --raw "$work/ok.raw" > /dev/null 2>&1 \
  || fail "good script: exit status $?"
for f in ok.png ok.pbm ok.raw; do [ -s "$work/$f" ] || fail "good script: no $f"; done
ls "$work" | grep -q 'doz-tmp' && fail "a temporary file was left behind"

# A NUL or another control byte is shown escaped, never raw: the message was cut at a
# NUL, and an escape byte reached the terminal as it stood.
printf 'fill_rect 1 2 \0003 4\n' > "$work/nul.doz"
printf 'fill_rect 1 2 \0333 4\n' > "$work/escape.doz"
for name in nul:x00 escape:x1B; do
  "$doz" run "$work/${name%%:*}.doz" > /dev/null 2> "$work/stderr"
  [ "$(cat "$work/stderr")" = "$work/${name%%:*}.doz:1:15: error: unexpected '\\${name#*:}'" ] ||
    fail "${name%%:*}: got '$(od -c "$work/stderr" | head -n 3)'"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all script error checks passed"
