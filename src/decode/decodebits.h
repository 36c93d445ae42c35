#ifndef VARNEL_DECODEBITS_H
#define VARNEL_DECODEBITS_H

#include "decodestep.h"

#include <QtGlobal>

#include <vector>

// Where a step is between two pieces of its input: small and copyable, so a
// decode can resume from any checkpoint.
struct DecodeState
{
    // Input bits taken so far, modulo what the step needs (xor mask index,
    // unrepeat phase, Manchester pairing).
    qint64 counter = 0;
    // Input bits taken but not yet decoded (a half pair, a partial group or
    // character), the first in bit 0.
    quint32 held = 0;
    int heldCount = 0;
    // The previous bit (nrzi, nrzs) or the last half of the previous pair
    // (diff-manchester).
    quint8 last = 0;

    bool operator==(const DecodeState &other) const
    {
        return counter == other.counter && held == other.held && heldCount == other.heldCount && last == other.last;
    }
};

// Output bits one call may write beyond its input count (bits held from
// earlier calls).
constexpr qint64 decodeSlack = 32;

// Decodes `count` input bits from bit `from` of the packed words `in` (see
// bitpacking.h) with `step`, going on from `state`. Writes the output from
// bit `at` of `out` on, keeping the bits before it, at most count +
// decodeSlack bits, and returns how many; the rest of the last word written
// is 0. Appends each error to `errors` with its position counted from `at`.
// The bits of a pair or character in error give no output.
qint64 decodeBits(const DecodeStep &step, DecodeState &state, const quint64 *in, qint64 from, qint64 count,
                  quint64 *out, qint64 at, std::vector<DecodeError> &errors);

#endif // VARNEL_DECODEBITS_H
