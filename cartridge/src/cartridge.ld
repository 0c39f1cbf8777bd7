/* Memory layout of the cartridge program. The build runs this file through the C preprocessor
 * for the contract's addresses (host_contract.h).
 *
 * ROM: vectors at 0, header at 0x100, code from 0x200, the level address table at the fixed
 * address the host reads, then read-only data and the sound bank (32 KiB aligned, so that the
 * Z80 sees it whole through its bank window).
 *
 * Work RAM: below CONTRACT_RAM_END lie the crash report, the status block and the places that
 * the host save interface watches and copies; nothing the compiler places may land there. .data
 * and .bss start at CONTRACT_RAM_END; the stack grows down from 0xFFFE00;
 * above it sits the horizontal interrupt's next colour (hint.h). */

#include "host_contract.h"

OUTPUT_FORMAT("elf32-m68k")
OUTPUT_ARCH(m68k)
ENTRY(_start)

MEMORY
{
  rom (rx)  : ORIGIN = 0x000000, LENGTH = 0x400000
  ram (rwx) : ORIGIN = CONTRACT_RAM_END, LENGTH = 0xFFFE00 - CONTRACT_RAM_END
}

__stack_top = 0x00FFFE00;

SECTIONS
{
  .vectors 0x000000 : { KEEP(*(.vectors)) } > rom
  .header 0x000100 : { KEEP(*(.header)) } > rom
  .text 0x000200 : { *(.text.boot) *(.text .text.*) } > rom

  /* The linker stops with an overlap error if the code ever grows past the table. */
  .leveltable LEVEL_TABLE_ADDRESS : { KEEP(*(.leveltable)) } > rom

  .rodata : { *(.rodata .rodata.*) . = ALIGN(2); } > rom
  .soundbank ALIGN(0x8000) : { KEEP(*(.soundbank)) } > rom

  .data : ALIGN(2)
  {
    __data_start = .;
    *(.data .data.*)
    . = ALIGN(2);
    __data_end = .;
  } > ram AT > rom
  __data_load = LOADADDR(.data);

  .bss (NOLOAD) : ALIGN(2)
  {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(2);
    __bss_end = .;
  } > ram

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) }
}
