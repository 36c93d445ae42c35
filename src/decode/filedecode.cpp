#include "filedecode.h"
#include "bitpacking.h"
#include "indexpass.h"
#include "plainascii.h"
#include "readahead.h"
#include "sourceopen.h"
#include "textbitpacking.h"

#include <QFileInfo>

#include <vector>

namespace {

// Input bits decoded at a time: large enough for the loops, small enough
// that a piece and its decode stay in the caches.
constexpr qint64 pieceBits = qint64(1) << 18;

// The samples of a text file ("Bit:" 1) from its start while its bytes are
// its characters, as a mapped text source reads them: no index pass needed.
// Read, not mapped, and read ahead on a thread of its own: a piece read
// lands in the cache it is packed from, with no page faults on the way, and
// the copy out of the page cache runs beside the decode. Returns the
// samples decoded.
qint64 decodePlainText(const QString &path, ChainDecoder &decoder, const PackedPiece &sink, bool &stopped)
{
    ReadAhead file(path, pieceBits);
    if (!file.isOpen())
        return 0;
    std::vector<quint64> in(static_cast<size_t>(wordsFor(pieceBits)));
    PackedBits out;
    qint64 at = 0;
    for (ReadAhead::Piece piece = file.next(); piece.size > 0; piece = file.next()) {
        if (at == 0 && !mapsAsciiToItself(textFileCodec(QByteArray(piece.data, int(std::min<qint64>(piece.size, 4))))))
            return 0;
        const qint64 plain = packPlainAsciiBits(piece.data, piece.size, in.data());
        out.clear();
        decoder.feed(in.data(), 0, plain, out);
        at += plain;
        if (out.count > 0 && !sink(out.words.data(), out.count)) {
            stopped = true;
            break;
        }
        if (plain < piece.size)
            break;
    }
    return at;
}

} // namespace

FileDecode decodeFile(const QString &path, InputMode mode, const DecodeChain &chain, const PackedPiece &sink)
{
    FileDecode result;
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return result;
    result.opened = true;
    if (info.size() == 0)
        return result;
    ChainDecoder decoder(chain);
    const auto finished = [&]() {
        result.inputBits = decoder.state().input;
        result.outputBits = decoder.state().output;
        result.errors = decoder.state().errors;
        return result;
    };
    // Past the plain bytes (if any) the text's own reader takes over.
    qint64 at = mode == InputMode::Text ? decodePlainText(path, decoder, sink, result.stopped) : 0;
    if (at == info.size() || result.stopped)
        return finished();
    // A threshold below any size: always mapped, never read into memory.
    OpenedSource opened = openSampleSource(path, mode, 1, 0, -1);
    if (opened.status != LoadStatus::Loaded || !opened.source) {
        result.opened = false;
        return result;
    }
    SampleSnapshot source = opened.source;
    IndexPass *pass = opened.indexJob.get();
    std::vector<quint8> in(static_cast<size_t>(pieceBits));
    std::vector<quint64> packed(static_cast<size_t>(wordsFor(pieceBits)));
    PackedBits out;
    bool last = pass == nullptr;
    for (;;) {
        for (const qint64 ready = source->readySamples(); at < ready;) {
            const qint64 got = source->read(at, std::min(pieceBits, ready - at), in.data());
            if (got <= 0)
                break;
            at += got;
            packBits(in.data(), got, packed.data());
            out.clear();
            decoder.feed(packed.data(), 0, got, out);
            if (out.count > 0 && !sink(out.words.data(), out.count)) {
                result.stopped = true;
                last = true;
                break;
            }
        }
        if (last)
            break;
        pass->step(pass->runStep());
        source = pass->snapshot();
        last = pass->isComplete();
    }
    return finished();
}

FileDecode decodeFile(const QString &path, InputMode mode, const DecodeChain &chain, const DecodedPiece &sink)
{
    std::vector<quint8> bits;
    return decodeFile(path, mode, chain, PackedPiece([&](const quint64 *words, qint64 count) {
                          bits.resize(size_t(count));
                          unpackBits(words, 0, count, bits.data());
                          return sink(bits.data(), count);
                      }));
}
