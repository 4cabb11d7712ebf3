# The options of `doz serve`: help names it, wrong options are refused with one line
# and exit 2 before anything listens.
. "$(dirname "$0")/lib/common.sh"

"$doz" help | grep -q 'doz serve' || fail "help names serve"
"$doz" help serve | grep -q 'usage: doz serve' || fail "help serve"
"$doz" serve --help | grep -q -- '--time-limit' || fail "serve --help"
for bad in "--port" "--port 65536" "--port=65536" "--time-limit=0" "--port=1=2" "--port -1" "--port x" "--host" "--time-limit 0" "--time-limit 600001" "extra"; do
  set +e
  # shellcheck disable=SC2086
  "$doz" serve $bad > /dev/null 2> "$tmp/err"
  status=$?
  set -e
  [ "$status" -eq 2 ] || fail "'doz serve $bad' exited $status"
  [ "$(wc -l < "$tmp/err")" -eq 1 ] || fail "'doz serve $bad' error is not one line: $(cat "$tmp/err")"
done
# A value after '=' is taken as doz run takes it (it was once refused as an argument):
# the address given so reaches the listener.
set +e
"$doz" serve --port=0 --host=999.1.1.1 > /dev/null 2> "$tmp/err"
status=$?
set -e
[ "$status" -eq 1 ] && grep -q 'cannot listen on 999.1.1.1' "$tmp/err" || fail "--host=ADDR: $status $(cat "$tmp/err")"
echo ok
