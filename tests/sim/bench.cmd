/* The test bench's memory. Nothing lies at 0 and the sections lie on different pages, so that a
   null pointer or a wrong data page faults. */

-stack 0x10000

MEMORY
{
    CODE:   origin = 0x010100, length = 0x100000
    TABLES: origin = 0x200000, length = 0x100000
    STACK:  origin = 0x400000, length = 0x100000
    DATA:   origin = 0x800000, length = 0x400000
}

SECTIONS
{
    .text:  > CODE
    .const: > TABLES
    .cinit: > TABLES
    .data:  > TABLES
    .stack: > STACK
    .bss:   > DATA
}
