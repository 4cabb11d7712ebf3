/* The real driver image: the code part from offset 0 of the code segment (header first),
   then the data part from offset 0 of its own segment, starting on the next paragraph.
   Both parts are written out in full, the data part with its zero-filled variables and
   the driver's stack, so that the image needs no preparation by the host. */
OUTPUT_FORMAT("elf32-i386")
ENTRY(doz_image_start)

DOZ_STACK_BYTES = 0x1000;

SECTIONS
{
  .code 0 : AT(0)
  {
    doz_image_start = .;
    KEEP(*(.header))
    *(.text .text.*)
    . = ALIGN(16);
  }
  doz_code_bytes = SIZEOF(.code);

  .data 0 : AT(LOADADDR(.code) + SIZEOF(.code))
  {
    /* The entry stubs' words first: the stubs reach them through CS, past the code part. */
    KEEP(*header.o(.data))
    *(.rodata .rodata.*)
    *(.data .data.*)
    *(.bss .bss.* COMMON)
    doz_constructors = .;
    *(.init_array* .ctors*)
    doz_constructors_end = .;
    . = ALIGN(4);
    doz_stack_bottom = .;
    . += DOZ_STACK_BYTES;
    doz_stack_top = .;
    . = ALIGN(16);
  }
  doz_data_bytes = SIZEOF(.data);

  doz_code_paragraphs = doz_code_bytes / 16;
  /* The entry stubs' words for the host's stack, as the stubs reach them through CS. */
  doz_host_esp_from_code = doz_code_bytes + doz_host_esp;
  doz_host_ss_from_code = doz_code_bytes + doz_host_ss;
  doz_gate_from_code = doz_code_bytes + doz_gate;
  doz_resume_from_code = doz_code_bytes + doz_resume;
  doz_probe_from_code = doz_code_bytes + doz_probe;
  doz_data_paragraphs = doz_data_bytes / 16;
  /* Display memory as the core sees it: offset 16 of FS (loaded with 0xAFFF). */
  doz_display_memory = 16;

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.fini_array*) *(.dtors*) }
}

ASSERT(doz_code_bytes < 0x10000, "the code part must stay under 64 KB")
ASSERT(doz_resume_from_code + 2 <= 0x10000 && doz_gate_from_code + 4 <= 0x10000 && doz_host_ss_from_code + 2 <= 0x10000, "the stubs must reach their words of the data part through CS")
ASSERT(doz_probe_from_code + 6 <= 0x10000, "the entry point must reach its words of the data part through CS")
ASSERT(doz_constructors_end == doz_constructors,
       "the image runs no constructors: every variable of the core must be constant-initialised")
ASSERT(doz_data_bytes < 0x10000, "the data part must stay under 64 KB")
