/* PACLOOK.EXE: an MZ executable of the small model, with no relocations.
     file 0      header, 32 bytes
     file 32     code segment: offsets from 0, the start-up first
     paragraph   data segment: offsets from 0, read-only data, data, then bss and stack
   The stack segment is the data segment; DOS loads both from the header. */
ENTRY(_start)

/* The deepest chain, a feed writing a BMP file, takes about 12 KiB. */
stack_bytes = 0x6000;

SECTIONS
{
  .header 0 : AT(0) {
    SHORT(0x5A4D)                        /* "MZ" */
    SHORT(__file_bytes % 512)            /* bytes in the last 512-byte page */
    SHORT((__file_bytes + 511) / 512)    /* pages in the file */
    SHORT(0)                             /* relocations */
    SHORT(2)                             /* header paragraphs */
    SHORT(__extra_paragraphs)            /* memory beyond the image: bss and stack */
    SHORT(__extra_paragraphs)            /* and no more, so that DOS keeps the rest free */
    SHORT(__data_paragraph)              /* SS, relative to the image */
    SHORT(__stack_top)                   /* SP */
    SHORT(0)                             /* checksum */
    SHORT(_start)                        /* IP */
    SHORT(0)                             /* CS, relative to the image */
    SHORT(0x1C)                          /* relocation table offset */
    SHORT(0)                             /* overlay */
    LONG(0)                              /* up to the two paragraphs */
  }

  .text 0 : AT(32) {
    *(.text.start)
    *(.text .text.*)
  }
  __code_bytes = SIZEOF(.text);
  __data_paragraph = (__code_bytes + 15) / 16;

  .data 0 : AT(32 + __data_paragraph * 16) {
    LONG(0)                              /* no object at offset 0, the null pointer */
    *(.rodata .rodata.*)
    *(.data .data.*)
    . = ALIGN(4);
    __init_array_start = .;
    *(.init_array .init_array.*)
    __init_array_end = .;
  }
  __data_bytes = SIZEOF(.data);

  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
  }
  /* A little room stays below 64 KiB: the code forms stack addresses in 32 bits. */
  __stack_top = ALIGN(__bss_end, 16) + stack_bytes;
  __file_bytes = 32 + __data_paragraph * 16 + __data_bytes;
  __extra_paragraphs = (__stack_top - __data_bytes + 15) / 16;

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.llvm_addrsig) *(.debug*) }
}

ASSERT(__code_bytes <= 0x10000, "the code segment is over 64 KiB")
ASSERT(__stack_top <= 0xFFF0, "data, bss and stack are over 64 KiB")
