#include "piecedecoder.h"
#include "plainascii.h"
#include "textstreampiece.h"

#include <QByteArray>

PieceDecoder::PieceDecoder(QTextCodec *codec)
    : textCodec(codec)
    , asciiIsItself(::mapsAsciiToItself(codec))
{
    if (!asciiIsItself)
        return;
    // Whether a decoder still drops a byte-order mark after a piece of
    // ASCII depends on how it went through it (Qt's UTF-8 decoder keeps
    // expecting one after whole blocks taken at once): ask it.
    const QByteArray ascii(int(textStreamPiece), '0');
    QTextCodec::ConverterState probe;
    textCodec->toUnicode(ascii.constData(), ascii.size(), &probe);
    asciiPieceFlags = probe.flags;
}

qint64 PieceDecoder::decode(const char *piece, qint64 length, QTextCodec::ConverterState &state, QString *out) const
{
    if (asciiIsItself && length == textStreamPiece && state.remainingChars == 0) {
        const AsciiCount count = countAsciiReturns(piece, length);
        if (count.ascii) {
            state.flags |= asciiPieceFlags;
            const qint64 characters = length - count.returns;
            if (out) {
                const int from = out->size();
                out->resize(from + int(characters));
                QChar *to = out->data() + from;
                for (qint64 i = 0; i < length; ++i) {
                    if (piece[i] != '\r')
                        *to++ = QLatin1Char(piece[i]);
                }
            }
            return characters;
        }
    }
    QString decoded = textCodec->toUnicode(piece, int(length), &state);
    decoded.remove(QLatin1Char('\r'));
    if (out)
        out->append(decoded);
    return decoded.size();
}
