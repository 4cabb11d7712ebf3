; The start of the DOS host program dozhost.exe: one segment holds its code, data and
; stack. Sets the segment registers to it, gives DOS back the memory past the program,
; calls host_main(prefix segment) and exits with its result. Also the far call into the
; driver and the built-in demonstration script.

bits 16
cpu 386

extern host_main
extern host_stack_top
extern host_paragraphs

global host_far_call
global host_demo_script

section .start progbits alloc exec nowrite align=1

global start
start:
    cld
    mov bx, es                         ; DS and ES hold the program segment prefix
    mov ax, cs
    mov ds, ax
    mov es, ax
    mov ss, ax                         ; no interrupt between these two
    mov esp, host_stack_top
    ; Keep the prefix and the program (it lies 0x10 paragraphs past the prefix).
    push bx
    mov ax, cs
    sub ax, bx
    add ax, host_paragraphs
    mov cx, es
    mov es, bx
    mov bx, ax
    mov ah, 0x4A
    int 0x21
    mov es, cx
    pop bx
    movzx eax, bx
    push eax
    call dword host_main
    add esp, 4
    mov ah, 0x4C
    int 0x21

section .text progbits alloc exec nowrite align=1

; uint32_t host_far_call(uint32_t entry, const uint16_t* words, uint32_t count):
; pushes the words in order, far-calls entry (offset in the low word, segment in the
; high word); the routine removes them. Returns DX:AX.
host_far_call:
    push ebp
    mov ebp, esp
    push ebx
    push esi
    push edi
    mov esi, [ebp + 12]
    mov ecx, [ebp + 16]
    jecxz .call
.push:
    push word [esi]
    add esi, 2
    loop .push
.call:
    call far [ebp + 8]
    movzx eax, ax
    shl edx, 16
    or eax, edx
    pop edi
    pop esi
    pop ebx
    pop ebp
    o32 ret

section .rodata progbits alloc noexec nowrite align=1
host_demo_script:
    incbin DEMO_SCRIPT
    db 0
