# What doz run cannot read gets one line "doz: cannot read FILE: why" and status 1: a
# directory, a file whose reading fails, input past the stated limits (256 MiB of
# script, 1 MiB of image) from a pipe that would go on; and no exception leaves main.
. "$(dirname "$0")/lib/common.sh"

# expect_unreadable FILE WHY DOZ_ARGUMENTS...
expect_unreadable() {
  local file="$1" why="$2"
  shift 2
  set +e
  "$doz" "$@" > "$tmp/out" 2> "$tmp/err"
  local status=$?
  set -e
  [ "$status" -eq 1 ] || fail "$*: status $status, want 1 ($(head -c 300 "$tmp/err"))"
  [ "$(cat "$tmp/err")" = "doz: cannot read $file: $why" ] || fail "$*: got '$(head -c 300 "$tmp/err")'"
  [ ! -s "$tmp/out" ] || fail "$*: something ran"
}

printf 'get_zoom\n' > "$tmp/good.doz"
mkdir "$tmp/folder"
# A directory ran as an empty script (status 0); as an image it ended in an exception.
expect_unreadable "$tmp/folder" "Is a directory" run "$tmp/folder"
expect_unreadable "$tmp/folder" "Is a directory" run "$tmp/good.doz" --image "$tmp/folder"
# Reading this file fails at its first byte (nothing is mapped at address 0).
expect_unreadable /proc/self/mem "Input/output error" run /proc/self/mem
if [ "$(id -u)" -ne 0 ]; then
  cp "$tmp/good.doz" "$tmp/locked.doz" && chmod 000 "$tmp/locked.doz"
  expect_unreadable "$tmp/locked.doz" "Permission denied" run "$tmp/locked.doz"
fi

# A pipe that delivers more than the limit is refused once the limit is passed (a pipe
# that never ends is refused the same way); its writer then stops on a broken pipe.
mkfifo "$tmp/pipe.doz" "$tmp/pipe.drv"
head -c $((256 * 1024 * 1024 + 100000)) /dev/zero > "$tmp/pipe.doz" 2> /dev/null &
expect_unreadable "$tmp/pipe.doz" "larger than 256 MiB, the most doz reads" run "$tmp/pipe.doz"
wait || true
head -c $((2 * 1024 * 1024)) /dev/zero > "$tmp/pipe.drv" 2> /dev/null &
expect_unreadable "$tmp/pipe.drv" "larger than 1 MiB, the most doz reads" run "$tmp/good.doz" --image "$tmp/pipe.drv"
wait || true
# A FIFO that no process writes (as a script, an image or a file of doz dos) is refused
# after a few seconds; opening it once waited for a writer for ever.
mkfifo "$tmp/silent.doz"
set +e
timeout 20 "$doz" run "$tmp/silent.doz" > /dev/null 2> "$tmp/err"
status=$?
set -e
[ "$status" -eq 1 ] && [ "$(cat "$tmp/err")" = "doz: cannot read $tmp/silent.doz: a FIFO that no process writes" ] ||
  fail "a FIFO without a writer: status $status, '$(cat "$tmp/err")'"
# A regular file over the limit is refused without being read.
truncate -s $((256 * 1024 * 1024 + 1)) "$tmp/sparse.doz"
expect_unreadable "$tmp/sparse.doz" "larger than 256 MiB, the most doz reads" run "$tmp/sparse.doz"

# The last handler: an exception becomes one line and status 1.
set +e
DOZ_TEST_THROW=1 "$doz" run "$tmp/good.doz" > /dev/null 2> "$tmp/err"
status=$?
set -e
[ "$status" -eq 1 ] || fail "an exception: status $status, want 1"
[ "$(wc -l < "$tmp/err")" -eq 1 ] && grep -q '^doz: internal error: ' "$tmp/err" || fail "an exception: $(cat "$tmp/err")"
echo ok
