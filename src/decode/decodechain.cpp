/*
 * Builds a chain from comma-joined step names, writes it back, and streams packed bits through its
 * steps. Within a feed each step decodes the whole piece before the next one starts, and the last
 * step writes straight into the caller's bits. Errors travel along, restated as positions in each
 * later step's output. ChainState carries the step states and running totals from one feed to the
 * next, so pieces must come in input order.
 */
#include "decodechain.h"

#include <QStringList>

#include <algorithm>

bool DecodeChain::parse(const QString &text, DecodeChain &chain, QString *error)
{
    std::vector<DecodeStep> steps;
    if (!text.trimmed().isEmpty()) {
        for (const QString &word : text.split(QLatin1Char(','))) {
            DecodeStep step;
            QString why;
            if (word.trimmed().isEmpty())
                why = QStringLiteral("empty decode step in '%1'").arg(text);
            // A blank word keeps its own message because the test stops before DecodeStep::parse;
            // a trailing comma therefore fails too.
            if (!why.isEmpty() || !DecodeStep::parse(word, step, &why)) {
                if (error)
                    *error = why + QStringLiteral("; the steps are, joined by commas:\n") + decodeStepList();
                return false;
            }
            steps.push_back(std::move(step));
        }
    }
    // Assigned only once every word has parsed, so a failure leaves the caller's chain as it was.
    chain = DecodeChain(std::move(steps));
    return true;
}

QString DecodeChain::format() const
{
    QStringList names;
    for (const DecodeStep &step : chainSteps)
        names << step.name();
    return names.join(QLatin1Char(','));
}

ChainDecoder::ChainDecoder(DecodeChain chain)
    : decodeChain(std::move(chain))
{
    current.steps.resize(decodeChain.steps().size());
}

ChainDecoder::ChainDecoder(DecodeChain chain, ChainState state)
    : decodeChain(std::move(chain))
    , current(std::move(state))
{
    current.steps.resize(decodeChain.steps().size());
}

void ChainDecoder::feed(const quint64 *in, qint64 from, qint64 count, PackedBits &out, std::vector<DecodeError> *errors)
{
    if (count <= 0)
        return;
    current.input += count;
    const std::vector<DecodeStep> &steps = decodeChain.steps();
    const qint64 outStart = out.count;
    if (steps.empty()) {
        copyBits(in, from, count, out.reserve(count), outStart);
        out.count += count;
        current.output += count;
        return;
    }
    const quint64 *source = in;
    qint64 sourceFrom = from;
    qint64 length = count;
    pending.clear();
    for (size_t s = 0; s < steps.size(); ++s) {
        const bool last = s + 1 == steps.size();
        quint64 *target = nullptr;
        qint64 at = 0;
        if (last) {
            target = out.reserve(length + decodeSlack);
            at = outStart;
        } else {
            // Step s reads the buffer that step s - 1 filled and writes the other, so growing the
            // target never moves the source.
            std::vector<quint64> &buffer = buffers[s % 2];
            buffer.resize(std::max(buffer.size(), size_t(wordsFor(length + decodeSlack) + 1)));
            target = buffer.data();
        }
        // The errors of the steps before sit between this step's input
        // bits; they move to where this step's output then stands.
        next.clear();
        qint64 written = 0;
        qint64 done = 0;
        size_t e = 0;
        for (;;) {
            // The input is cut at each earlier error: with one at bit 10 of 50, bits 0 to 9 are
            // decoded first, giving say 5 bits, the error is put at 5, and bits 10 to 49 follow. A
            // last round takes the rest.
            const qint64 to = e < pending.size() ? pending[e].position : length;
            const size_t before = next.size();
            const qint64 made = decodeBits(steps[s], current.steps[s], source, sourceFrom + done, to - done, target,
                                           at + written, next);
            // decodeBits counts from this stretch's start; the shift makes it count from the
            // step's first bit in this feed.
            for (size_t k = before; k < next.size(); ++k)
                next[k].position += written;
            written += made;
            done = to;
            if (e == pending.size())
                break;
            next.push_back({written, pending[e].kind});
            ++e;
        }
        pending.swap(next);
        source = target;
        sourceFrom = 0;
        length = written;
    }
    out.count += length;
    if (errors) {
        // current.output does not include this feed yet, so the sum is a position in the whole
        // output.
        for (const DecodeError &error : pending)
            errors->push_back({error.position + current.output, error.kind});
    }
    current.output += length;
    current.errors += qint64(pending.size());
}

void ChainDecoder::feed(const quint8 *in, qint64 count, std::vector<quint8> &out, std::vector<DecodeError> *errors)
{
    if (count <= 0)
        return;
    packedIn.resize(std::max(packedIn.size(), size_t(wordsFor(count))));
    packBits(in, count, packedIn.data());
    packedOut.clear();
    feed(packedIn.data(), 0, count, packedOut, errors);
    const size_t start = out.size();
    out.resize(start + size_t(packedOut.count));
    unpackBits(packedOut.words.data(), 0, packedOut.count, out.data() + start);
}
