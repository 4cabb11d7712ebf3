# The commands around `doz run`: ops lists the table, demo draws the embedded script,
# help and version are clear, PNG shaping options give the promised sizes, options take
# their value after a blank or '=', mistakes exit non-zero, options without effect warn.
. "$(dirname "$0")/lib/common.sh"

"$doz" ops > "$tmp/ops"
[ "$(grep -cE '^ +[0-9]+  ' "$tmp/ops")" -eq 52 ] || fail "ops lists 52 operations"
grep -qE '^ +0  open_graphics +5  segment:word-out max_zoom status:status-out -> word$' "$tmp/ops" || fail "ops line 0"
grep -qE '^ +48  set_xor_mode +0  \(none\) -> -  \(the same routine as 46\)$' "$tmp/ops" || fail "ops line 48"
[ "$(grep -c 'the same routine' "$tmp/ops")" -eq 1 ] || fail "ops marks only 48 as another's routine"

"$doz" demo --print | cmp - "$src/examples/demo.doz" || fail "embedded demonstration differs from examples/demo.doz"
# A bare doz wrote demo.png into whatever folder it was started in; it prints the usage
# on standard error and exits 2, as any other wrong command line does.
set +e
(cd "$tmp" && "$doz" > "$tmp/bare.out" 2> "$tmp/bare")
status=$?
set -e
[ "$status" -eq 2 ] || fail "doz alone exited $status"
grep -q 'usage: doz run SCRIPT' "$tmp/bare" && [ ! -s "$tmp/bare.out" ] && [ ! -e "$tmp/demo.png" ] ||
  fail "doz alone: $(cat "$tmp/bare.out" "$tmp/bare")"
for v in --version version; do
  "$doz" $v | grep -qxE 'doz [0-9]+\.[0-9]+\.[0-9]+' || fail "doz $v"
done
"$doz" help help | grep -q 'usage: doz help' || fail "help help"
"$doz" help demo | grep -q -- '--print' || fail "help demo names --print"

png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3*256+$4 "x" $7*256+$8}'; }
"$doz" demo --png "$tmp/s.png" --scale 3 > /dev/null
[ "$(png_size "$tmp/s.png")" = "2160x1044" ] || fail "scale 3 size $(png_size "$tmp/s.png")"
"$doz" demo --png "$tmp/m.png" --monitor > /dev/null
[ "$(png_size "$tmp/m.png")" = "720x540" ] || fail "monitor size $(png_size "$tmp/m.png")"
"$doz" demo --png="$tmp/e.png" --scale=2 --signature=0xA55A > /dev/null 2> "$tmp/err"
[ "$(png_size "$tmp/e.png")" = "1440x696" ] && [ ! -s "$tmp/err" ] || fail "--option=value: $(cat "$tmp/err")"

# Options that change nothing are warnings; the run goes on.
"$doz" demo --scale 2 --pbm "$tmp/w1.pbm" --pbm "$tmp/w2.pbm" > /dev/null 2> "$tmp/err" || fail "warnings failed the run"
grep -qx 'doz: warning: --scale has no effect without --png' "$tmp/err" || fail "--scale warning: $(cat "$tmp/err")"
grep -qx "doz: warning: --pbm is given more than once: only $tmp/w2.pbm is written" "$tmp/err" || fail "twice warning: $(cat "$tmp/err")"
[ ! -e "$tmp/w1.pbm" ] && [ -s "$tmp/w2.pbm" ] || fail "the last --pbm is the one written"
"$doz" demo --scanned --raw "$tmp/w.raw" > /dev/null 2> "$tmp/err" || fail "--scanned warning failed the run"
grep -qx 'doz: warning: --scanned has no effect without --png or --pbm' "$tmp/err" || fail "--scanned warning: $(cat "$tmp/err")"

# The monitor's view: the same picture as the screen after opening, dark once closed.
"$doz" demo --png "$tmp/d.png" --pbm "$tmp/d.pbm" > /dev/null
"$doz" demo --scanned --png "$tmp/v.png" --pbm "$tmp/v.pbm" > /dev/null
cmp -s "$tmp/d.png" "$tmp/v.png" && cmp -s "$tmp/d.pbm" "$tmp/v.pbm" || fail "scanned demonstration differs from its PNG"
printf 'open_graphics _ 1 _\nfill_rect 0 0 719 347\nclose_graphics\n' | "$doz" run - --scanned --pbm "$tmp/c.pbm" > /dev/null
[ "$(head -c 11 "$tmp/c.pbm" | sed -n 2p)" = "720 350" ] || fail "closed: text-mode geometry"
[ "$(tail -c +12 "$tmp/c.pbm" | tr -d '\0' | wc -c)" -eq 0 ] || fail "closed: the monitor is not dark"
"$doz" run --help | grep -q -- '--scanned' || fail "run help names --scanned"

"$doz" help | grep -q 'doz run SCRIPT' || fail "help"
"$doz" run --help | grep -q -- '--dos-memory' || fail "run help"
"$doz" help ops | grep -q 'usage: doz ops' || fail "ops help"

for bad in "bogus" "run" "run a b" "run x --scale 0" "run x --png" "ops extra" "demo script.doz" "run x --frobnicate" \
           "demo --monitor=yes" "demo --png= " "demo --png a --pbm a" "demo --png - --raw -" "version 2"; do
  set +e
  # shellcheck disable=SC2086
  "$doz" $bad > /dev/null 2> "$tmp/err"
  status=$?
  set -e
  [ "$status" -ne 0 ] || fail "'doz $bad' succeeded"
  [ "$(wc -l < "$tmp/err")" -eq 1 ] || fail "'doz $bad' error is not one line: $(cat "$tmp/err")"
done
echo ok
