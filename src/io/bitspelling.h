#ifndef VARNEL_BITSPELLING_H
#define VARNEL_BITSPELLING_H

#include <QtGlobal>

// How bits are written as text: '0' and '1', as a text file of samples
// holds them, a copy gives them and a search of a byte file reads them.

// The character of the lowest bit of `bit`.
constexpr char bitCharacter(unsigned bit)
{
    return char('0' + (bit & 1));
}

// Writes the low `count` bits of `value`, highest first, and returns the
// end of what it wrote. Char is char or QChar.
template<typename Char>
Char *spellBits(unsigned value, int count, Char *out)
{
    for (int b = count - 1; b >= 0; --b)
        *out++ = Char(ushort(bitCharacter(value >> b)));
    return out;
}

#endif // VARNEL_BITSPELLING_H
