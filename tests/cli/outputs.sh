# Where doz run writes: a regular file is replaced whole, a symlink is followed and its
# target written, a FIFO, a device or '-' (standard output) is written straight
# through; a run that cannot write one output leaves none of them, and a failure to
# write standard output is an error too.
. "$(dirname "$0")/lib/common.sh"

printf 'open_graphics _ 1 _\nfill_rect 10 10 200 100\n' > "$tmp/s.doz"
"$doz" run "$tmp/s.doz" --pbm "$tmp/want.pbm" > "$tmp/want.out"
run_ok() { "$doz" run "$tmp/s.doz" "$@" > "$tmp/out" 2> "$tmp/err" || fail "$*: status $? ($(cat "$tmp/err"))"; }
run_fails() {
  set +e
  "$doz" run "$tmp/s.doz" "$@" > "$tmp/out" 2> "$tmp/err"
  local status=$?
  set -e
  [ "$status" -eq 1 ] || fail "$*: status $status, want 1"
  [ "$(wc -l < "$tmp/err")" -eq 1 ] && grep -q '^doz: cannot write ' "$tmp/err" || fail "$*: got '$(cat "$tmp/err")'"
}

# A symlink was replaced by a regular file; now its target is written, also when the
# target does not exist yet.
mkdir "$tmp/d"
echo old > "$tmp/d/target.pbm"
ln -s target.pbm "$tmp/d/link.pbm"
ln -s "$tmp/d/new.pbm" "$tmp/dangling.pbm"
run_ok --pbm "$tmp/d/link.pbm" --raw "$tmp/dangling.pbm"
[ -L "$tmp/d/link.pbm" ] && [ -L "$tmp/dangling.pbm" ] || fail "a symlink was replaced"
cmp -s "$tmp/d/target.pbm" "$tmp/want.pbm" || fail "the symlink's target was not written"
[ "$(wc -c < "$tmp/d/new.pbm")" -eq 32768 ] || fail "the dangling symlink's target was not made"

# A FIFO was renamed over; now the picture goes through it.
mkfifo "$tmp/pipe.pbm"
cat "$tmp/pipe.pbm" > "$tmp/piped.pbm" &
reader=$!
run_ok --pbm "$tmp/pipe.pbm"
[ -p "$tmp/pipe.pbm" ] || { kill "$reader"; fail "the FIFO was replaced"; }
wait "$reader"
cmp -s "$tmp/piped.pbm" "$tmp/want.pbm" || fail "the FIFO did not carry the picture"

# '-' is standard output, then holding only the picture: the result lines go to standard error.
run_ok --pbm -
cmp -s "$tmp/out" "$tmp/want.pbm" || fail "--pbm - is not the picture alone"
cmp -s "$tmp/err" "$tmp/want.out" || fail "with --pbm -, the result lines belong on standard error"
[ ! -e ./- ] || fail "a file named - was written"

# A device is written straight through (as root, the null device itself was replaced;
# these are device nodes of our own).
if mknod "$tmp/null" c 1 3 2> /dev/null && mknod "$tmp/full" c 1 7 2> /dev/null; then
  run_ok --raw "$tmp/null"
  [ -c "$tmp/null" ] || fail "the device was replaced"
  # A device that is full: the other outputs are not left behind, an old file keeps its bytes.
  echo before > "$tmp/kept.png"
  run_fails --png "$tmp/kept.png" --pbm "$tmp/fresh.pbm" --raw "$tmp/full"
  [ "$(cat "$tmp/kept.png")" = before ] && [ ! -e "$tmp/fresh.pbm" ] || fail "a failed run left an output behind"
  [ -c "$tmp/full" ] || fail "the full device was replaced"
fi
# An output in a missing folder: the one before it is not left behind either.
run_fails --png "$tmp/first.png" --pbm "$tmp/no-such-dir/second.pbm"
[ ! -e "$tmp/first.png" ] || fail "the first output was left behind"

# Standard output on a full device: exit 1 and no picture. '-' on it fails the same way.
set +e
"$doz" run "$tmp/s.doz" --png "$tmp/full-out.png" > /dev/full 2> "$tmp/err"
status=$?
"$doz" run "$tmp/s.doz" --png - > /dev/full 2> "$tmp/err2"
status2=$?
set -e
[ "$status" -eq 1 ] && grep -qx 'doz: cannot write standard output: No space left on device' "$tmp/err" ||
  fail "a full standard output: status $status, '$(cat "$tmp/err")'"
[ ! -e "$tmp/full-out.png" ] || fail "a full standard output left the picture"
[ "$status2" -eq 1 ] && grep -q '^doz: cannot write standard output' "$tmp/err2" || fail "--png - on a full device: $(cat "$tmp/err2")"
for command in ops "demo --print" help version; do
  # shellcheck disable=SC2086
  if "$doz" $command > /dev/full 2> /dev/null; then fail "doz $command on a full standard output succeeded"; fi
done

# A file that cannot be replaced (immutable, where chattr works here): the run fails
# and every output keeps what it held; keep.png was once deleted by the undo.
echo before > "$tmp/keep.png"
echo locked > "$tmp/locked.pbm"
if chattr +i "$tmp/locked.pbm" 2> /dev/null; then
  set +e
  "$doz" run "$tmp/s.doz" --png "$tmp/keep.png" --pbm "$tmp/locked.pbm" > /dev/null 2> "$tmp/err"
  status=$?
  set -e
  chattr -i "$tmp/locked.pbm"
  [ "$status" -eq 1 ] || fail "an immutable output: status $status"
  [ "$(cat "$tmp/keep.png")" = before ] || fail "a failed run did not leave keep.png as it was"
  [ "$(cat "$tmp/locked.pbm")" = locked ] || fail "the immutable file changed"
fi
# One file through two spellings, or through a symlink: refused before the run.
ln -s keep.png "$tmp/keep-link.png"
for other in "$tmp/./keep.png" "$tmp/d/../keep.png" "$tmp/keep-link.png"; do
  set +e
  "$doz" run "$tmp/s.doz" --png "$tmp/keep.png" --pbm "$other" > /dev/null 2> "$tmp/err"
  status=$?
  set -e
  [ "$status" -eq 2 ] && grep -q 'are the same file, named by both --png and --pbm' "$tmp/err" ||
    fail "--png keep.png --pbm $other: status $status, '$(cat "$tmp/err")'"
  [ "$(cat "$tmp/keep.png")" = before ] || fail "--pbm $other wrote over keep.png"
done
rm "$tmp/keep-link.png"

# A planted temporary name (a symlink where the old temporary file went) does not
# redirect the write.
echo victim > "$tmp/victim"
ln -s "$tmp/victim" "$tmp/p.pbm.doz-tmp"
run_ok --pbm "$tmp/p.pbm"
[ "$(cat "$tmp/victim")" = victim ] || fail "the write went through a planted symlink"
cmp -s "$tmp/p.pbm" "$tmp/want.pbm" || fail "p.pbm"
ls "$tmp" "$tmp/d" | grep -v '^p.pbm.doz-tmp$' | grep -q 'doz-tmp\|doz-old' && fail "a temporary file was left behind"
echo ok
