#ifndef VARNEL_DECODECHAIN_H
#define VARNEL_DECODECHAIN_H

#include "bitpacking.h"
#include "decodebits.h"
#include "decodestep.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// The steps between a file's bits and the raster, applied in order. Written
// as their names joined by commas: "manchester-ieee,uart:8n1". No steps is
// no decoding.
class DecodeChain
{
public:
    DecodeChain() = default;
    explicit DecodeChain(std::vector<DecodeStep> steps)
        : chainSteps(std::move(steps))
    {}

    // Parses `text` (empty text is the empty chain). On a bad step returns
    // false and sets `error` to what is wrong followed by the valid steps.
    static bool parse(const QString &text, DecodeChain &chain, QString *error = nullptr);
    QString format() const;

    const std::vector<DecodeStep> &steps() const { return chainSteps; }
    bool isEmpty() const { return chainSteps.empty(); }
    bool operator==(const DecodeChain &other) const { return format() == other.format(); }

private:
    std::vector<DecodeStep> chainSteps;
};

// Where a chain's decode is: every step's state, the input bits taken, the
// output bits given and the errors met so far. Copyable: a checkpoint.
struct ChainState
{
    std::vector<DecodeState> steps;
    qint64 input = 0;
    qint64 output = 0;
    qint64 errors = 0;
};

// Runs a chain over input given piece by piece; any cut of the input into
// pieces gives the same output and errors.
class ChainDecoder
{
public:
    explicit ChainDecoder(DecodeChain chain);
    // Goes on from `state`, taken from a decoder of the same chain.
    ChainDecoder(DecodeChain chain, ChainState state);

    // Decodes `count` input bits packed in `in` from its bit `from`,
    // appending the output bits to `out` and, when `errors` is given, each
    // error with its position in the whole output.
    void feed(const quint64 *in, qint64 from, qint64 count, PackedBits &out,
              std::vector<DecodeError> *errors = nullptr);
    // The same with the bits one a byte (0 or 1).
    void feed(const quint8 *in, qint64 count, std::vector<quint8> &out, std::vector<DecodeError> *errors = nullptr);

    const ChainState &state() const { return current; }
    const DecodeChain &chain() const { return decodeChain; }

private:
    const DecodeChain decodeChain;
    ChainState current;
    std::vector<quint64> buffers[2];
    std::vector<quint64> packedIn;
    PackedBits packedOut;
    std::vector<DecodeError> pending;
    std::vector<DecodeError> next;
};

#endif // VARNEL_DECODECHAIN_H
