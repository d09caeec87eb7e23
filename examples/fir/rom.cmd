/* For kvrom: the 32-bit ROM is four 8-bit devices, programmed from Intel hex files. */

-i -image -zero

ROMS
{
    ROM: origin = 0x001000, length = 0x1000, width = 8, fill = 0xFFFFFFFF,
         files = { rom0.hex, rom1.hex, rom2.hex, rom3.hex }
}
