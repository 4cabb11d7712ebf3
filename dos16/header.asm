; The start of the real driver image and its entry stubs. The host finds the near jump
; to init_driver, the far pointer to DeviceName (its segment word relocated at load),
; the ownership notice and the EntryTable; each entry stub switches to the driver's own
; stack and segments, copies the host's word arguments and calls doz_entry.
;
; Calling convention (docs/image.md): far call; the host pushes the words in the order
; the table lists them (a far address as its offset, then its segment); the routine
; removes them (retf 2n); a word result in AX, a byte in AL (AH 0), a far address in
; DX:AX; every other register, the upper halves of the 32-bit registers, the segment
; registers and the flags are kept.

bits 16
cpu 386

%include "ops.inc"

extern doz_entry
extern doz_stack_top
extern doz_code_paragraphs
extern doz_host_esp_from_code
extern doz_host_ss_from_code
extern doz_probe_from_code
extern _ZN3doz4text10DeviceNameE         ; doz::text::DeviceName
%define DOZ_DEVICE_NAME _ZN3doz4text10DeviceNameE

global doz_entry_table
global doz_notice

KIND_NONE equ 0
KIND_WORD equ 1
KIND_BYTE equ 2
KIND_FAR  equ 3
INIT_INDEX equ 0xFF
; FS holds the paragraph below display memory, so that its offset 16 is B000:0000.
DISPLAY_FS equ 0xB000 - 1

section .header progbits alloc exec nowrite align=1

    jmp near init_driver_entry
device_name_pointer:
    dw DOZ_DEVICE_NAME                 ; offset within the data part
data_segment:
    dw doz_code_paragraphs             ; the data part's paragraph: relocated to its segment
doz_notice:
    db DOZ_NOTICE_BYTES
doz_entry_table:
%macro OPERATION 3
    dw entry_%1
%endmacro
%macro ALIAS 2
    dw entry_%2
%endmacro
    DOZ_OPERATIONS

section .text progbits alloc exec nowrite align=1

; One stub per routine. The descriptor pushed for `enter_driver` holds the index (byte 0),
; the number of words (byte 1) and the result kind (byte 2).
%macro STUB 3
    mov [cs:doz_host_ss_from_code], ss
    mov [cs:doz_host_esp_from_code], esp
    mov ss, [cs:data_segment]          ; no interrupt between these two
    mov esp, doz_stack_top
    push dword (%1) | ((%2) << 8) | ((%3) << 16)
    call enter_driver
    mov ss, [cs:doz_host_ss_from_code]
    mov esp, [cs:doz_host_esp_from_code]
    retf 2 * (%2)
%endmacro

; The image's entry point serves two callers. A host far-calls it as init_driver; DOS
; jumps to it when doz.drv is started as a program, with DS and ES addressing the program
; segment prefix (int 20h at offset 0) just below the image. The test keeps every register
; and the flags (mov, not, lea and jcxz leave them), so a host's call goes on unchanged.
init_driver_entry:
    mov [cs:doz_probe_from_code], bx
    mov [cs:doz_probe_from_code + 2], cx
    mov cx, ds
    mov bx, cs
    not bx
    lea cx, [ebx + ecx + 0x11]         ; DS - (CS - 0x10)
    jcxz .prefix_below
.host_call:
    mov bx, [cs:doz_probe_from_code]
    mov cx, [cs:doz_probe_from_code + 2]
    STUB INIT_INDEX, 2, KIND_WORD
.prefix_below:
    mov cx, [0]
    lea cx, [ecx - 0x20CD]             ; the prefix's int 20h
    jcxz started_by_dos
    jmp .host_call

; Started as a program: say what the file is and end with status 1.
started_by_dos:
    mov ax, [cs:data_segment]
    mov ss, ax
    mov sp, doz_stack_top
    push cs
    pop ds
    mov dx, doz_notice
    mov ah, 0x09
    int 0x21
    mov dx, not_a_program
    mov ah, 0x09
    int 0x21
    mov ax, 0x4C01
    int 0x21
not_a_program:
    db "doz.drv is a display driver: it is loaded and called by a host program and does not run on its own.", 13, 10, "$"

%unmacro OPERATION 3
%unmacro ALIAS 2
%macro OPERATION 3
entry_%1:
    STUB %1, %2, %3
%endmacro
%macro ALIAS 2
%endmacro
    DOZ_OPERATIONS

; Saves the host's registers on the driver's stack, loads the driver's segments, copies
; the arguments into a word array in table order and calls doz_entry(index, words); puts
; the result into the saved AX (and DX) and restores everything else.
;   [esp] gs, fs, es, ds (8 bytes); pushad (32); eflags (4); return (2); descriptor (4)
SAVED_EDX equ 8 + 20
SAVED_EAX equ 8 + 28
DESCRIPTOR equ 8 + 32 + 4 + 2
ARGUMENTS equ 20                       ; room for the largest operation's nine words

enter_driver:
    pushfd
    pushad
    push ds
    push es
    push fs
    push gs
    mov ax, ss
    mov ds, ax
    mov es, ax
    mov ax, DISPLAY_FS
    mov fs, ax
    cld
    sub esp, ARGUMENTS
    mov edi, esp
    movzx ecx, byte [esp + ARGUMENTS + DESCRIPTOR + 1]
    jcxz .called
    ; The host pushed word 0 first: it lies highest, just under the return address.
    mov gs, [doz_host_ss]
    movzx esi, word [doz_host_esp]
    lea si, [si + 2]
    add si, cx
    add si, cx
.copy:
    mov ax, [gs:si]
    mov [edi], ax
    add edi, 2
    sub si, 2
    loop .copy
.called:
    mov edi, esp
    movzx eax, byte [esp + ARGUMENTS + DESCRIPTOR]
    push edi
    push eax
    call dword doz_entry
    add esp, 8 + ARGUMENTS
    mov cl, [esp + DESCRIPTOR + 2]
    cmp cl, KIND_WORD
    je .word
    cmp cl, KIND_BYTE
    je .byte
    cmp cl, KIND_FAR
    jne .restore
    mov [esp + SAVED_EAX], ax
    shr eax, 16
    mov [esp + SAVED_EDX], ax
    jmp .restore
.byte:
    mov ah, 0
.word:
    mov [esp + SAVED_EAX], ax
.restore:
    pop gs
    pop fs
    pop es
    pop ds
    popad
    popfd
    ret

; The host's stack while an operation runs, kept in the data part because nothing may
; be written on the host's stack. Before the stub has loaded its own segments it reaches
; them through CS: the data part follows the code part, so data offset x is code offset
; code part + x (image.ld defines those addresses and checks that they stay under 64 KB).
section .data progbits alloc noexec write align=4
global doz_host_esp
global doz_host_ss
doz_host_esp: dd 0
doz_host_ss:  dw 0
; BX and CX of the entry point's test for a start by DOS, while it runs.
global doz_probe
doz_probe:    dw 0, 0
