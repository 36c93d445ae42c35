#include "decodechain.h"

#include <QStringList>

#include <cstring>

bool DecodeChain::parse(const QString &text, DecodeChain &chain, QString *error)
{
    std::vector<DecodeStep> steps;
    if (!text.trimmed().isEmpty()) {
        for (const QString &word : text.split(QLatin1Char(','))) {
            DecodeStep step;
            QString why;
            if (word.trimmed().isEmpty())
                why = QStringLiteral("empty decode step in '%1'").arg(text);
            if (!why.isEmpty() || !DecodeStep::parse(word, step, &why)) {
                if (error)
                    *error = why + QStringLiteral("; the steps are, joined by commas:\n") + decodeStepList();
                return false;
            }
            steps.push_back(std::move(step));
        }
    }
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

void ChainDecoder::feed(const quint8 *in, qint64 count, std::vector<quint8> &out, std::vector<DecodeError> *errors)
{
    if (count <= 0)
        return;
    current.input += count;
    const std::vector<DecodeStep> &steps = decodeChain.steps();
    const size_t outStart = out.size();
    if (steps.empty()) {
        out.insert(out.end(), in, in + count);
        current.output += count;
        return;
    }
    const quint8 *source = in;
    qint64 length = count;
    pending.clear();
    for (size_t s = 0; s < steps.size(); ++s) {
        const bool last = s + 1 == steps.size();
        quint8 *target = nullptr;
        if (last) {
            out.resize(outStart + size_t(length + decodeSlack));
            target = out.data() + outStart;
        } else {
            std::vector<quint8> &buffer = buffers[s % 2];
            buffer.resize(size_t(length + decodeSlack));
            target = buffer.data();
        }
        // The errors of the steps before sit between this step's input
        // bits; they move to where this step's output then stands.
        next.clear();
        qint64 written = 0;
        qint64 from = 0;
        size_t e = 0;
        for (;;) {
            const qint64 to = e < pending.size() ? pending[e].position : length;
            const size_t before = next.size();
            const qint64 made =
                decodeBits(steps[s], current.steps[s], source + from, to - from, target + written, next);
            for (size_t k = before; k < next.size(); ++k)
                next[k].position += written;
            written += made;
            from = to;
            if (e == pending.size())
                break;
            next.push_back({written, pending[e].kind});
            ++e;
        }
        pending.swap(next);
        source = target;
        length = written;
    }
    out.resize(outStart + size_t(length));
    if (errors) {
        for (const DecodeError &error : pending)
            errors->push_back({error.position + current.output, error.kind});
    }
    current.output += length;
    current.errors += qint64(pending.size());
}
