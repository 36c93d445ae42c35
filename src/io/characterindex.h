#ifndef VARNEL_CHARACTERINDEX_H
#define VARNEL_CHARACTERINDEX_H

#include <QVector>
#include <QtGlobal>

class QString;
class QTextStream;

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

    // Points lie at least this many characters apart: finding the byte
    // position of a character in the stream costs a re-decode.
    static constexpr qint64 spacing = qint64(1) << 20;

    QVector<Point> points;

    bool isEmpty() const { return points.isEmpty(); }
    void clear() { points.clear(); }
    // The last point at or before `character` (the first point if none).
    Point before(qint64 character) const;
};

// Reads `count` characters of a load from its character `first` on through
// `stream` (open on the load's file): a direct seek to byte
// `loadStart` + `first` where the index is empty, else a seek to the
// nearest point before and a skip. Fewer characters at the end of the text.
QString readLoadedCharacters(QTextStream &stream, const CharacterIndex &index, qint64 loadStart, qint64 first,
                             qint64 count);

#endif // VARNEL_CHARACTERINDEX_H
