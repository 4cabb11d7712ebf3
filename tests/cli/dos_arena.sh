# A script or a program that writes over the DOS arena's control blocks: the next
# request is refused with error 7 (memory control blocks destroyed) and the run ends.
# Five script lines once set a free block's size to 0xFFFF through open_graphics's
# segment word, the chain arithmetic wrapped in 16 bits onto the block itself, and
# doz run, doz run --image and doz dos never returned. Each run here has 20 s.
. "$(dirname "$0")/lib/common.sh"

# run_bounded OUT COMMAND...: the command's status, or a failure when it does not end.
run_bounded() {
  local out="$1" status
  shift
  set +e
  timeout 20 "$@" > "$out" 2>&1
  status=$?
  set -e
  [ "$status" -ne 124 ] || fail "did not end within 20 s: $*"
  return "$status"
}

# The filler block of the first open_graphics is freed again; its control block is the
# paragraph below the segment the trace shows the filler allocated at.
broken_arena_script() {  # broken_arena_script [--image FILE]
  local filler mcb
  printf 'open_graphics _ 1 _\n' | "$doz" run - "$@" --trace > /dev/null 2> "$tmp/trace"
  filler="$(sed -n 's/^trace: dos 48h allocate 0x[0-9A-F]* -> 0x\([0-9A-F]*\)$/\1/p' "$tmp/trace" | head -n 1)"
  mcb="$(printf '%04X' $((0x$filler - 1)))"
  printf 'open_graphics _ 1 _\nopen_graphics %s:0003 1 _\nopen_graphics %s:0004 1 _\nclose_graphics\nopen_graphics _ 1 _\n' \
    "$mcb" "$mcb" > "$tmp/broken.doz"
}

broken_arena_script
run_bounded "$tmp/out" "$doz" run "$tmp/broken.doz" || fail "doz run: status $?: $(cat "$tmp/out")"
[ "$(tail -n 1 "$tmp/out")" = "open_graphics: result=0 segment=0x0000 status=7" ] ||
  fail "doz run: the broken chain is not error 7: $(tail -n 1 "$tmp/out")"

image="$(dirname "$doz")/doz.drv"
if [ ! -e "$image" ]; then echo "ok (without the image: doz run --image and doz dos skipped)"; exit 0; fi
broken_arena_script --image "$image"
run_bounded "$tmp/out" "$doz" run "$tmp/broken.doz" --image "$image" || fail "doz run --image: status $?: $(cat "$tmp/out")"
[ "$(tail -n 1 "$tmp/out")" = "open_graphics: result=0 segment=0x0000 status=7" ] ||
  fail "doz run --image: the broken chain is not error 7: $(tail -n 1 "$tmp/out")"

# A DOS program that shrinks its block, sets its own control block's size to 0xFFFF,
# frees the block and asks for one paragraph; it exits with what the request answered.
command -v nasm > /dev/null || fail "nasm is needed to assemble the test programs"
cat > "$tmp/mcb.asm" <<'ASM'
%include "mz.inc"
  mov ax, ds
  mov es, ax
  mov ah, 0x4A
  mov bx, 0x100
  int 0x21
  mov ax, ds
  dec ax
  mov es, ax
  mov word [es:3], 0xFFFF
  mov ax, ds
  mov es, ax
  mov ah, 0x49
  int 0x21
  mov ah, 0x48
  mov bx, 1
  int 0x21
  mov ah, 0x4C
  int 0x21
file_end:
ASM
nasm -f bin -i "$src/tests/cli/lib/" -o "$tmp/MCB.EXE" "$tmp/mcb.asm" || fail "nasm"
status=0
run_bounded "$tmp/out" "$doz" dos "$tmp/MCB.EXE" || status=$?
[ "$status" -eq 7 ] || fail "doz dos: the request after the broken block answered $status, not error 7: $(cat "$tmp/out")"
echo ok
