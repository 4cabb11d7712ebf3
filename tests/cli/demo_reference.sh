# The demonstration is drawn exactly as the stored picture: any change to a drawing
# routine that alters it shows here. After an intended change, regenerate with
#   doz demo --pbm tests/data/demo.pbm
. "$(dirname "$0")/lib/common.sh"
"$doz" demo --pbm "$tmp/demo.pbm" > "$tmp/out"
grep -qx 'open_graphics: result=0 segment=0x9A94 status=0' "$tmp/out" || fail "demo output: $(cat "$tmp/out")"
if ! cmp -s "$tmp/demo.pbm" "$src/tests/data/demo.pbm"; then
  echo "FAIL: the demonstration differs from tests/data/demo.pbm" >&2
  cmp "$tmp/demo.pbm" "$src/tests/data/demo.pbm" | head -3 >&2 || true
  exit 1
fi
echo ok
