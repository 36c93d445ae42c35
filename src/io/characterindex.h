#ifndef VARNEL_CHARACTERINDEX_H
#define VARNEL_CHARACTERINDEX_H

#include <QVector>
#include <QtGlobal>

class QFile;
class QString;
class QTextCodec;

// Where the characters of a load lie in its file, for files whose
// characters are not their bytes (carriage returns dropped by text mode,
// multi-byte encodings): sparse points, each a character counted from the
// load's start and the byte position at which the text stream delivers it.
// Empty while every character is one byte: then character c of the load
// lies at byte start + c.
struct CharacterIndex
{
    struct Point
    {
        qint64 character = 0;
        qint64 byte = 0;
    };

    // Points lie at least this many characters apart (few points, a short
    // skip from one to any character), each on a boundary of the stream's
    // pieces where no character is half decoded.
    static constexpr qint64 spacing = qint64(1) << 20;

    QVector<Point> points;
    // How the load's stream decoded the characters, once it has read some:
    // a stream starting at a point must not look for a byte-order mark there.
    QTextCodec *codec = nullptr;

    bool isEmpty() const { return points.isEmpty(); }
    void clear()
    {
        points.clear();
        codec = nullptr;
    }
    // The last point at or before `character` (the first point if none).
    Point before(qint64 character) const;
};

// Reads `count` characters of a load from its character `first` on through
// a text stream of its own on `file` (the load's file, open in text mode):
// a direct seek to byte `loadStart` + `first` where the index is empty, else
// a seek to the nearest point before and a skip. Fewer characters at the
// end of the text.
QString readLoadedCharacters(QFile &file, const CharacterIndex &index, qint64 loadStart, qint64 first, qint64 count);

#endif // VARNEL_CHARACTERINDEX_H
