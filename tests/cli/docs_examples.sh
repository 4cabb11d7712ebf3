# Every script shown in the documentation runs: ```doz blocks must succeed, ```doz-error
# blocks must be refused with a FILE:LINE:COLUMN error and exit 2.
. "$(dirname "$0")/lib/common.sh"
count=0
for doc in "$src/README.md" "$src"/docs/*.md; do
  awk -v dir="$tmp" -v base="$(basename "$doc" .md)" '
    /^```doz(-error)?$/ { n++; kind = ($0 ~ /error/) ? "error" : "ok"; file = dir "/" base "-" n "." kind ".doz"; next }
    /^```/ { file = ""; next }
    file != "" { print > file }
  ' "$doc"
done
for script in "$tmp"/*.doz; do
  [ -e "$script" ] || continue
  count=$((count + 1))
  case "$script" in
    *.ok.doz)
      "$doz" run "$script" --png "$tmp/out.png" > /dev/null || { echo "FAIL: $script" >&2; cat "$script" >&2; exit 1; } ;;
    *.error.doz)
      set +e
      "$doz" run "$script" 2> "$tmp/err" > /dev/null
      status=$?
      set -e
      [ "$status" -eq 2 ] && grep -q ':[0-9]*:[0-9]*: error: ' "$tmp/err" || { echo "FAIL: $script should be refused" >&2; exit 1; } ;;
  esac
done
[ "$count" -gt 0 ] || { echo "FAIL: no examples found" >&2; exit 1; }
echo "ok: $count examples"
