#include "filedecode.h"
#include "indexpass.h"
#include "mappedfile.h"
#include "plainascii.h"
#include "sampleconversion.h"
#include "sourceopen.h"

#include <QFileInfo>

#include <vector>

namespace {

// Input bits decoded at a time: large enough for the loops, small enough
// for the caches.
constexpr qint64 pieceBits = qint64(1) << 18;

// The samples of a text file ("Bit:" 1) from its start while its bytes are
// its characters, straight from the mapping, as a mapped text source reads
// them there: no index pass needed. Returns the samples decoded.
qint64 decodePlainText(const QString &path, ChainDecoder &decoder, const DecodedPiece &sink, bool &stopped)
{
    const MappedFile file(path);
    if (!file.isOpen())
        return 0;
    uchar head[4] = {0, 0, 0, 0};
    const qint64 headSize = file.copy(0, sizeof head, head);
    if (!mapsAsciiToItself(textFileCodec(QByteArray(reinterpret_cast<const char *>(head), int(headSize)))))
        return 0;
    std::vector<char> bytes(static_cast<size_t>(pieceBits));
    std::vector<quint8> in(static_cast<size_t>(pieceBits));
    std::vector<quint8> out;
    qint64 at = 0;
    while (at < file.size()) {
        const qint64 wanted = std::min(pieceBits, file.size() - at);
        const qint64 copied = file.copy(at, wanted, reinterpret_cast<uchar *>(bytes.data()));
        const qint64 plain = plainAsciiPrefix(bytes.data(), copied);
        convertAsciiGroups(bytes.data(), 1, in.data(), int(plain));
        out.clear();
        decoder.feed(in.data(), plain, out);
        at += plain;
        if (!out.empty() && !sink(out.data(), qint64(out.size()))) {
            stopped = true;
            break;
        }
        if (plain < wanted)
            break;
    }
    return at;
}

} // namespace

FileDecode decodeFile(const QString &path, InputMode mode, const DecodeChain &chain, const DecodedPiece &sink)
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
    std::vector<quint8> out;
    bool last = pass == nullptr;
    for (;;) {
        for (const qint64 ready = source->readySamples(); at < ready;) {
            const qint64 got = source->read(at, std::min(pieceBits, ready - at), in.data());
            if (got <= 0)
                break;
            at += got;
            out.clear();
            decoder.feed(in.data(), got, out);
            if (!out.empty() && !sink(out.data(), qint64(out.size()))) {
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
