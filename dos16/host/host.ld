/* The DOS host program: one segment from offset 0 (the start code first), with its data,
   zero-filled variables and stack written out in full, so the MZ load module is the
   whole program. */
OUTPUT_FORMAT("elf32-i386")
ENTRY(start)

HOST_STACK_BYTES = 0x1000;

SECTIONS
{
  .program 0 : AT(0)
  {
    KEEP(*(.start))
    *(.text .text.*)
    *(.rodata .rodata.*)
    *(.data .data.*)
    *(.bss .bss.* COMMON)
    host_constructors = .;
    *(.init_array* .ctors*)
    host_constructors_end = .;
    . = ALIGN(4);
    . += HOST_STACK_BYTES;
    host_stack_top = .;
    . = ALIGN(16);
  }
  host_paragraphs = SIZEOF(.program) / 16;

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.fini_array*) *(.dtors*) }
}

ASSERT(SIZEOF(.program) < 0x10000, "the host program must fit one 64 KB segment")
ASSERT(host_constructors_end == host_constructors, "the host program runs no constructors")
