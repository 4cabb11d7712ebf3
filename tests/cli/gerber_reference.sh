# doz gerber against an independent renderer: real boards from the examples that the
# Debian gerbv package ships, and the layer made here, drawn by doz and exported by
# gerbv on the same pixel grid; the set pixels' intersection over union is printed per
# board and must be at least 0.9. Skipped where gerbv or its examples are not
# installed, except under CI, where scripts/deps.sh installs them.
. "$(dirname "$0")/lib/common.sh"
examples=/usr/share/doc/gerbv/examples
if ! command -v gerbv > /dev/null || [ ! -d "$examples" ] || ! command -v python3 > /dev/null; then
  [ -z "${CI:-}" ] || fail "gerbv, its examples or python3 are missing (scripts/deps.sh installs them)"
  echo "skipped: no gerbv or no examples in $examples"
  exit 0
fi
compare() {  # NAME [doz gerber options] -- FILES...
  local name=$1; shift
  local opts=()
  while [ "$1" != "--" ]; do opts+=("$1"); shift; done
  shift
  "$doz" gerber "$@" "${opts[@]}" --pbm "$tmp/$name.pbm" --script "$tmp/$name.doz" 2> "$tmp/$name.err" \
    || fail "$name: $(cat "$tmp/$name.err")"
  read -r dpi ox oy < <(python3 "$src/tests/gerber/reference_view.py" "$tmp/$name.doz")
  gerbv -x png -o "$tmp/$name.png" -D "$dpi" -O "${ox}x${oy}" -w 720x348 -B 0 \
    -b '#000000' -f '#ffffffff' "$@" > /dev/null 2>&1 || fail "$name: gerbv failed"
  local iou
  iou=$(python3 "$src/tests/gerber/iou.py" "$tmp/$name.pbm" "$tmp/$name.png") || fail "$name: no figure"
  echo "$name: IoU $iou"
  python3 -c "import sys; sys.exit(0 if float('$iou') >= 0.9 else 1)" || fail "$name: IoU $iou is below 0.9"
}
compare features -- "$src/tests/gerber/features.gbr"
compare hellboard.front -- "$examples/hellboard/hellboard.front.gbr"
compare hellboard.back -- "$examples/hellboard/hellboard.back.gbr"
compare dan.top --zoom 2 -- "$examples/dan/top.gbx"
compare jj.l1 --zoom 2 -- "$examples/jj/l1-orig.grb"
echo ok
