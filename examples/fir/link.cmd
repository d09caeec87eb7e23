/* For kvbind: the board's memory, and what goes where. */

-stack 0x100

MEMORY
{
    ROM: origin = 0x001000, length = 0x1000
    RAM: origin = 0x800000, length = 0x0800
}

SECTIONS
{
    .text:  > ROM    /* code */
    .const: > ROM    /* constants and strings */
    .cinit: > ROM    /* the first values of variables */
    .data:  > ROM
    .bss:   > RAM    /* variables */
    .stack: > RAM
}
