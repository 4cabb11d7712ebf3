; The start of the DOS host program dozhost.exe: one segment holds its code, data and
; stack. Tests the processor first (the program is a 386's), sets the segment registers
; to it, gives DOS back the memory past the program, calls host_main(prefix segment) and
; exits with its result. Also the far call into the driver and the built-in
; demonstration script.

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
    ; The usual processor test, in 8086 instructions only, on the stack DOS set up: an
    ; 8086 keeps bits 12 to 15 of the flags set, a 286 in real mode keeps them clear,
    ; a 386 lets a program change them. Anything older ends here with status 1.
    pushf
    pop bx                             ; the flags as they came
    mov ax, bx
    and ah, 0x0F
    push ax
    popf
    pushf
    pop ax
    and ah, 0xF0
    cmp ah, 0xF0
    je short .older                    ; an 8086: they stayed set
    mov ax, bx
    or ah, 0xF0
    push ax
    popf
    pushf
    pop ax
    push bx
    popf                               ; the flags back as they came
    test ah, 0xF0
    jnz short .at_least_386            ; a 286 in real mode: they stayed clear
.older:
    push cs
    pop ds
    mov dx, needs_386
    mov ah, 0x09
    int 0x21
    mov ax, 0x4C01
    int 0x21
.at_least_386:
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
needs_386:
    db "DOZHOST needs a 386 or later", 13, 10, "$"
host_demo_script:
    incbin DEMO_SCRIPT
    db 0
