/* CRC-32, bit by bit and by table, against its well-known check value. */
#include "check.h"

/* Computes CRC-32 a byte at a time from a table, which main must fill using crc_bits before the
   first call of crc32. */
unsigned table[256];

unsigned crc_bits(unsigned crc)
{
    int bit;
    for (bit = 0; bit < 8; bit++)
        crc = crc & 1 ? crc >> 1 ^ 0xEDB88320 : crc >> 1;
    return crc;
}

unsigned crc32(const char *data, int length)
{
    unsigned crc = 0xFFFFFFFF;
    int i;
    /* The mask keeps the index within 0 to 255 even if data[i] is negative. */
    for (i = 0; i < length; i++)
        crc = table[(crc ^ data[i]) & 0xFF] ^ crc >> 8;
    return ~crc;
}

int main(void)
{
    int i;
    for (i = 0; i < 256; i++)
        table[i] = crc_bits(i);
    CHECK(crc32("123456789", 9) == 0xCBF43926);
    CHECK(crc32("The quick brown fox jumps over the lazy dog", 43) == 0x414FA339);
    return 0;
}
