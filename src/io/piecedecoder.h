#ifndef VARNEL_PIECEDECODER_H
#define VARNEL_PIECEDECODER_H

#include <QString>
#include <QTextCodec>
#include <QtGlobal>

// Decodes a text file one piece of the text stream at a time, exactly as a
// load's stream decodes it (carriage returns dropped), given the decoder
// state the stream had before the piece. A whole piece of ASCII in a codec
// that maps ASCII to itself needs no decoding: its characters are its
// bytes, and the state changes as the codec is found to change it.
class PieceDecoder
{
public:
    explicit PieceDecoder(QTextCodec *codec);

    QTextCodec *codec() const { return textCodec; }
    bool mapsAsciiToItself() const { return asciiIsItself; }

    // Decodes `length` bytes (one piece, or the file's last bytes) and
    // returns how many characters they give; appends those to `out` if given.
    qint64 decode(const char *piece, qint64 length, QTextCodec::ConverterState &state, QString *out) const;

private:
    QTextCodec *const textCodec;
    bool asciiIsItself = false;
    QTextCodec::ConversionFlags asciiPieceFlags;
};

#endif // VARNEL_PIECEDECODER_H
