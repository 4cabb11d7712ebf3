; The start of the real driver image and its entry stubs. The host finds the near jump
; to init_driver, the far pointer to DeviceName (its segment word relocated at load),
; the ownership notice and the EntryTable; each entry stub turns away a call that
; arrives while another runs, switches to the driver's own stack and segments, copies
; the host's word arguments and calls the operation's routine.
;
; Calling convention (docs/image.md): far call; the host pushes the words in the order
; the table lists them (a far address as its offset, then its segment); the routine
; removes them (retf 2n); a word result in AX, a byte in AL (AH 0), a far address in
; DX:AX; every other register, the upper halves of the 32-bit registers, the segment
; registers and the flags are kept.

bits 16
cpu 386

%include "ops.inc"

extern doz_operations
extern doz_init_entry
extern doz_stack_top
extern doz_code_paragraphs
extern doz_host_esp_from_code
extern doz_host_ss_from_code
extern doz_gate_from_code
extern doz_resume_from_code
extern doz_probe_from_code
extern _ZN3doz4text10DeviceNameE         ; doz::text::DeviceName
%define DOZ_DEVICE_NAME _ZN3doz4text10DeviceNameE

global doz_entry_table
global doz_notice

GATE_IDLE equ 0x6A5C93E1
GATE_BUSY equ 0
KIND_NONE equ 0
KIND_WORD equ 1
KIND_BYTE equ 2
KIND_FAR  equ 3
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

; Saved registers on the driver's stack, from ESP after the segment pushes:
;   gs, fs, es, ds (8 bytes), pushad (32), eflags (4)
SAVED_EDX equ 8 + 20
SAVED_EAX equ 8 + 28

; One stub per routine: index (-1 for init_driver), number of words, result kind.
;
; The gate. doz_gate holds GATE_IDLE while no call runs and GATE_BUSY while one does.
; A call that arrives while another runs (a host calling from an interrupt handler)
; finds it busy and returns at once, removing its words, with a result of 0 and every
; other register and the flags as they were; it writes nothing but puts the gate back.
; The test and the claim use only xchg, lea, jecxz and mov, which change no flag: the
; first xchg leaves the host's ECX in the gate until the second puts GATE_BUSY there,
; and a call arriving in between either returns at once or (when that ECX happens to
; be GATE_IDLE) runs and leaves the gate as it found it, before this call has written
; anything. The gate is opened again once the host's stack is back. What is not
; covered: a call nested two deep that arrives between the two xchg of a call being
; turned away whose ECX is GATE_IDLE; an unlikely value is chosen for it.
;
; Then the stub goes to enter_driver, which saves the host's SS:ESP in the data part
; (reached through CS), switches to the driver's own stack, saves the host's registers
; there, loads the driver's segments (FS the paragraph below display memory), clears DF
; and comes back. The stub pushes the host's words in table order from the host's stack (through
; GS:SI; word 0 lowest: the host pushed word 0 first, so it lies highest there), calls
; the operation's routine (doz_operations[index], the words' address in EAX) and goes
; on to the shared leave_KIND_WORDS, which puts the
; result into the saved AX (and DX), restores everything and returns.
%macro STUB 3
    xchg ecx, [cs:doz_gate_from_code]
    lea ecx, [ecx - GATE_IDLE]         ; 0 when the gate was idle
    jecxz %%enter
%ifndef HAVE_BUSY_%3_%2
%define HAVE_BUSY_%3_%2
    BUSY %3, %2
%else
    jmp busy_%3_%2
%endif
%%enter:
    mov ecx, GATE_BUSY
    xchg ecx, [cs:doz_gate_from_code]
    mov word [cs:doz_resume_from_code], %%entered
    jmp enter_driver
%%entered:
%if (%2) > 0
    mov gs, [doz_host_ss]
    mov si, [doz_host_esp]
%endif
%assign word_at 4
%rep (%2)
    push word [gs:si + word_at]
%assign word_at word_at + 2
%endrep
    mov eax, esp                       ; the words' address, the routine's argument
%if (%1) < 0
    call dword doz_init_entry
%else
    call near dword [doz_operations + 4 * (%1)]
%endif
%ifndef HAVE_LEAVE_%3_%2
%define HAVE_LEAVE_%3_%2
    LEAVE %3, %2
%else
    jmp leave_%3_%2
%endif
%endmacro

; A call turned away, with `words` words and a result of `kind`: the gate put back,
; a result of 0.
%macro BUSY 2
busy_%1_%2:
    lea ecx, [ecx + GATE_IDLE]
    xchg ecx, [cs:doz_gate_from_code]
%if (%1) != KIND_NONE
    mov ax, 0
%endif
%if (%1) == KIND_FAR
    mov dx, 0
%endif
    retf 2 * (%2)
%endmacro

; The end of every call with `words` words and a result of `kind`.
%macro LEAVE 2
leave_%1_%2:
%if (%2) > 0
    add esp, 2 * (%2)
%endif
%if (%1) == KIND_BYTE
    mov ah, 0
%endif
%if (%1) != KIND_NONE
    mov [esp + SAVED_EAX], ax
%endif
%if (%1) == KIND_FAR
    shr eax, 16
    mov [esp + SAVED_EDX], ax
%endif
    pop gs
    pop fs
    pop es
    pop ds
    popad
    popfd
    mov ss, [cs:doz_host_ss_from_code]
    mov esp, [cs:doz_host_esp_from_code]
    mov dword [cs:doz_gate_from_code], GATE_IDLE
    retf 2 * (%2)
%endmacro

; The image's entry point serves two callers. A host far-calls it as init_driver; DOS
; jumps to it when doz.drv is started as a program, with DS and ES addressing the program
; segment prefix (int 20h at offset 0) just below the image. The test keeps every register
; and the flags (mov, not, lea and jcxz leave them), so a host's call goes on unchanged,
; and it is made of 8086 instructions, so that a start on an older processor reaches the
; processor test below.
init_driver_entry:
    mov [cs:doz_probe_from_code], bx
    mov [cs:doz_probe_from_code + 2], cx
    mov [cs:doz_probe_from_code + 4], si
    mov si, ds
    mov bx, cs
    not bx
    lea cx, [bx + si + 0x11]           ; DS - (CS - 0x10)
    jcxz init_prefix_below
init_host_call:
    mov bx, [cs:doz_probe_from_code]
    mov cx, [cs:doz_probe_from_code + 2]
    mov si, [cs:doz_probe_from_code + 4]
    jmp init_call                      ; the stub lies beyond the reach of jcxz
init_prefix_below:
    mov si, [0]
    lea cx, [si - 0x20CD]              ; the prefix's int 20h
    jcxz started_by_dos
    jmp short init_host_call

; Started as a program: the notice, then what the file is (or, on a processor older than
; a 386, that it needs one), and an end with status 1. 8086 instructions only; the
; messages lie in the data part.
started_by_dos:
    mov ax, [cs:data_segment]
    mov ss, ax
    mov sp, doz_stack_top
    push cs
    pop ds
    mov dx, doz_notice
    mov ah, 0x09
    int 0x21
    mov ds, [cs:data_segment]
    mov dx, not_a_program
    ; The usual processor test: an 8086 keeps bits 12 to 15 of the flags set, a 286 in
    ; real mode keeps them clear, a 386 lets a program change them.
    pushf
    pop bx
    mov ax, bx
    and ah, 0x0F
    push ax
    popf
    pushf
    pop ax
    and ah, 0xF0
    cmp ah, 0xF0
    je short .older
    mov ax, bx
    or ah, 0xF0
    push ax
    popf
    pushf
    pop ax
    push bx
    popf
    test ah, 0xF0
    jnz short .say
.older:
    mov dx, needs_386
.say:
    mov ah, 0x09
    int 0x21
    mov ax, 0x4C01
    int 0x21

init_call:
    STUB -1, 2, KIND_WORD

; Saves the host's SS:ESP in the data part, switches to the driver's own stack, saves
; the host's registers there and loads the driver's segments; then goes back to the
; stub that came (doz_resume, written once the gate was taken).
enter_driver:
    mov [cs:doz_host_ss_from_code], ss
    mov [cs:doz_host_esp_from_code], esp
    mov ss, [cs:data_segment]          ; no interrupt between these two
    mov esp, doz_stack_top
    pushfd
    pushad
    push ds
    push es
    push fs
    push gs
    mov fs, [cs:display_fs]
    mov ds, [cs:data_segment]
    mov es, [cs:data_segment]
    cld
    jmp word [cs:doz_resume_from_code]

; The paragraph FS holds while the driver runs.
display_fs:
    dw DISPLAY_FS

%unmacro OPERATION 3
%unmacro ALIAS 2
%macro OPERATION 3
entry_%1:
    STUB %1, %2, %3
%endmacro
%macro ALIAS 2
%endmacro
    DOZ_OPERATIONS

; The host's stack while an operation runs, kept in the data part because nothing may
; be written on the host's stack. Before the stub has loaded its own segments it reaches
; them through CS: the data part follows the code part, so data offset x is code offset
; code part + x (image.ld defines those addresses and checks that they stay under 64 KB).
section .data progbits alloc noexec write align=4
global doz_host_esp
global doz_host_ss
global doz_gate
doz_host_esp: dd 0
doz_host_ss:  dw 0
doz_gate:     dd GATE_IDLE             ; GATE_BUSY while a call runs (see STUB)
global doz_resume
doz_resume:   dw 0                     ; where enter_driver goes back to
; BX, CX and SI of the entry point's test for a start by DOS, while it runs.
global doz_probe
doz_probe:    dw 0, 0, 0

; What doz.drv started as a program says after its notice.
section .rodata progbits alloc noexec nowrite align=1
not_a_program:
    db "doz.drv is a display driver: it is loaded and called by a host program and does not run on its own.", 13, 10, "$"
needs_386:
    db "doz.drv needs a 386 or later", 13, 10, "$"
