# doz run --image: the real driver image (doz.drv beside doz) draws every example as the
# native driver does, with the same output lines and trace; --instructions counts each
# operation; a file that is not a driver image is refused.
. "$(dirname "$0")/lib/common.sh"
image="$(dirname "$doz")/doz.drv"
if [ ! -e "$image" ]; then echo "skipped: no doz.drv (built without the image)"; exit 0; fi

for script in "$src"/examples/*.doz; do
  "$doz" run "$script" --raw "$tmp/native.raw" --trace > "$tmp/native.out" 2> "$tmp/native.err"
  "$doz" run "$script" --image "$image" --raw "$tmp/real.raw" --trace > "$tmp/real.out" 2> "$tmp/real.err"
  cmp -s "$tmp/native.raw" "$tmp/real.raw" || fail "$script: display memory differs"
  cmp -s "$tmp/native.out" "$tmp/real.out" || fail "$script: output differs"
  # The images differ in size, and so do the DOS arenas after loading them (the
  # differential tests load both into equal blocks): here the BIOS and port calls agree.
  grep -v 'trace: dos' "$tmp/native.err" > "$tmp/n" || true
  grep -v 'trace: dos' "$tmp/real.err" > "$tmp/r" || true
  cmp -s "$tmp/n" "$tmp/r" || fail "$script: BIOS and port calls differ"
done

# The emulator host feeds the same adapter: the monitor shows the demonstration.
"$doz" demo --png "$tmp/native.png" > /dev/null
"$doz" demo --image "$image" --scanned --png "$tmp/real.png" > /dev/null
cmp -s "$tmp/native.png" "$tmp/real.png" || fail "the image's scanned demonstration differs"

# doz dos: the DOS host program beside doz.drv shows the demonstration; a script of the
# current directory is found by its DOS name; doz.drv on its own ends with status 1.
host="$(dirname "$doz")/dozhost.exe"
"$doz" dos "$host" --png "$tmp/host.png" > "$tmp/out" || fail "doz dos dozhost.exe"
cmp -s "$tmp/native.png" "$tmp/host.png" || fail "the DOS host program's demonstration differs"
printf 'fill_rect 10 10 200 100\n' > "$tmp/box.doz"
printf 'open_graphics _ 1 _\nfill_rect 10 10 200 100\n' | "$doz" run - --png "$tmp/box_native.png" > /dev/null
(cd "$tmp" && "$doz" dos "$host" BOX.DOZ --png "$tmp/box.png") || fail "doz dos with a script"
cmp -s "$tmp/box_native.png" "$tmp/box.png" || fail "the DOS host program's script differs"
# DOS names have no case, either way: a name in lower case finds a file in capitals, and
# one in mixed case a file in another mix (board2.doz once missed BOARD2.DOZ).
mkdir "$tmp/names"
cp "$tmp/box.doz" "$tmp/names/BOARD2.DOZ"
cp "$tmp/box.doz" "$tmp/names/Mixed.Doz"
for name in board2.doz Board2.Doz mIXED.dOZ; do
  (cd "$tmp/names" && "$doz" dos "$host" "$name" --png "$tmp/names/shot.png") || fail "doz dos did not find $name"
  cmp -s "$tmp/box_native.png" "$tmp/names/shot.png" || fail "doz dos $name drew something else"
done
# A program that ends before waiting for a key takes no picture: doz says so, writes no
# file and ends with the program's own status (2 for a script it refused), not 1.
printf 'fill_rect 1 2 3\n' > "$tmp/names/bad.doz"
set +e
(cd "$tmp/names" && "$doz" dos "$host" BAD.DOZ --png "$tmp/names/bad.png" > "$tmp/out" 2> "$tmp/err")
status=$?
set -e
[ "$status" -eq 2 ] && [ ! -e "$tmp/names/bad.png" ] || fail "dos of a refused script: status $status"
grep -q '^BAD.DOZ:1:16: error: ' "$tmp/out" || fail "dos of a refused script printed: $(cat "$tmp/out")"
grep -qx "doz: $host ended with status 2 without waiting for a key: no picture was taken" "$tmp/err" ||
  fail "dos of a refused script: $(cat "$tmp/err")"
# Its outputs go through doz run's writer: '-' and --png=FILE work, what the program
# prints moves to standard error beside a picture on standard output, and a run that
# cannot write one output leaves none (the PNG was once kept when the PBM failed).
"$doz" dos "$host" --png=- > "$tmp/host_stdout.png" || fail "doz dos --png=-"
cmp -s "$tmp/native.png" "$tmp/host_stdout.png" || fail "doz dos --png - differs"
set +e
(cd "$tmp" && "$doz" dos "$host" NONE.DOZ --png - > "$tmp/out" 2> "$tmp/err")
[ $? -eq 1 ] && [ ! -s "$tmp/out" ] && grep -q 'cannot open NONE.DOZ' "$tmp/err" || fail "dos console beside --png -"
"$doz" dos "$host" --png "$tmp/kept.png" --pbm "$tmp/no/such/dir.pbm" 2> "$tmp/err"
[ $? -eq 1 ] && [ ! -e "$tmp/kept.png" ] || fail "dos left a partial output: $(cat "$tmp/err")"
"$doz" dos "$host" --pbm - > /dev/full 2> "$tmp/err"
[ $? -eq 1 ] && grep -q 'cannot write standard output' "$tmp/err" || fail "dos on a full stdout: $(cat "$tmp/err")"
"$doz" dos "$host" --png - --pbm - > /dev/null 2>&1
[ $? -eq 2 ] || fail "dos with two outputs on standard output"
mkdir "$tmp/adir"
"$doz" dos "$tmp/adir" 2> "$tmp/err"
[ $? -eq 1 ] && grep -qx "doz: cannot read $tmp/adir: .*" "$tmp/err" || fail "dos of a directory: $(cat "$tmp/err")"
"$doz" dos /dev/zero 2> "$tmp/err"
[ $? -eq 1 ] && grep -qx "doz: cannot read /dev/zero: .*" "$tmp/err" || fail "dos of an endless file: $(cat "$tmp/err")"
"$doz" dos "$image" > "$tmp/out"
status=$?
set -e
[ "$status" -eq 1 ] || fail "doz.drv started on its own: status $status"
grep -q 'loaded and called by a host program' "$tmp/out" || fail "doz.drv on its own: $(cat "$tmp/out")"

printf 'open_graphics _ 1 _\nfill_rect 0 0 719 347\nget_zoom\n' |
  "$doz" run - --image "$image" --instructions > "$tmp/out" 2> "$tmp/err"
grep -qx 'get_zoom: result=1' "$tmp/out" || fail "result line"
grep -q '^instructions: fill_rect [0-9][0-9]*$' "$tmp/err" || fail "instruction count: $(cat "$tmp/err")"

printf 'not an image' > "$tmp/bad.drv"
set +e
"$doz" run "$src/examples/first.doz" --image "$tmp/bad.drv" > /dev/null 2> "$tmp/err"
[ $? -eq 1 ] || fail "a bad image was run"
grep -q 'not an MZ executable' "$tmp/err" || fail "bad image message: $(cat "$tmp/err")"
"$doz" run "$src/examples/first.doz" --instructions > /dev/null 2>&1
[ $? -eq 2 ] || fail "--instructions without --image"
set -e
echo ok
