# What a DOS program or a driver image prints is kept up to 1 MiB; one that prints more
# fails with a message instead of growing without end (a loop of int 21h function 40h
# grew doz dos by 300 MB a second, one of function 09h in an image by 60 MB a second).
# A DOS name never starts with a dot. Each run here has 20 s.
. "$(dirname "$0")/lib/common.sh"
image="$(dirname "$doz")/doz.drv"
if [ ! -e "$image" ]; then echo "skipped: no doz.drv (built without the image)"; exit 0; fi
command -v nasm > /dev/null || fail "nasm is needed to assemble the test programs"

# expect_failure WANT COMMAND...: status 1 and WANT in the last line of standard error.
expect_failure() {
  local want="$1" status
  shift
  set +e
  timeout 20 "$@" > "$tmp/out" 2> "$tmp/err"
  status=$?
  set -e
  [ "$status" -ne 124 ] || fail "did not end within 20 s: $*"
  [ "$status" -eq 1 ] || fail "$*: status $status, want 1 ($(tail -c 300 "$tmp/err"))"
  tail -n 1 "$tmp/err" | grep -qF "$want" || fail "$*: '$(tail -c 300 "$tmp/err")' does not say '$want'"
  [ "$(wc -c < "$tmp/out")" -le $((1024 * 1024)) ] || fail "$*: more than 1 MiB printed"
}
assemble() { nasm -f bin -i "$src/tests/cli/lib/" -o "$tmp/$1" "$tmp/$2" || fail "nasm $2"; }

# 64 KB at a time to standard output, for ever.
cat > "$tmp/write.asm" <<'ASM'
%include "mz.inc"
  mov bx, 1
  mov cx, 0xFFFF
  xor dx, dx
again:
  mov ah, 0x40
  int 0x21
  jmp again
file_end:
ASM
assemble WRITE.EXE write.asm
expect_failure "the program wrote more than 1 MiB to the console" "$doz" dos "$tmp/WRITE.EXE"

# A "$"-terminated string, for ever.
cat > "$tmp/print.asm" <<'ASM'
%include "mz.inc"
  push cs
  pop ds
  mov dx, text - code
again:
  mov ah, 0x09
  int 0x21
  jmp again
text: times 1000 db 'x'
  db '$'
file_end:
ASM
assemble PRINT.EXE print.asm
expect_failure "the program wrote more than 1 MiB to the console" "$doz" dos "$tmp/PRINT.EXE"

# A driver image whose init_driver prints the same way, on a stack in its own block.
cat > "$tmp/image.asm" <<'ASM'
%include "mz.inc"
  jmp near start
start:
  mov ax, cs
  mov ss, ax
  mov sp, 0x1000
  mov ds, ax
  mov dx, text - code
again:
  mov ah, 0x09
  int 0x21
  jmp again
text: times 1000 db 'x'
  db '$'
file_end:
ASM
assemble PRINTS.DRV image.asm
printf 'get_zoom\n' > "$tmp/s.doz"
expect_failure "the image printed more than 1 MiB to the console" "$doz" run "$tmp/s.doz" --image "$tmp/PRINTS.DRV"
# Opening ".HID", which is there: refused, as no DOS name starts with a dot. The exit
# status is the carry flag of the open.
cat > "$tmp/dot.asm" <<'ASM'
%include "mz.inc"
  push cs
  pop ds
  mov dx, name - code
  mov ax, 0x3D00
  int 0x21
  mov ax, 0x4C00
  adc al, 0
  int 0x21
name: db ".HID", 0
file_end:
ASM
assemble DOT.EXE dot.asm
echo hidden > "$tmp/.HID"
status=0
doz_path="$(cd "$(dirname "$doz")" && pwd)/$(basename "$doz")"
(cd "$tmp" && timeout 20 "$doz_path" dos DOT.EXE > /dev/null 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "a DOS name starting with a dot was opened (status $status)"
echo ok
