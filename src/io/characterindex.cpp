/*
 * Reads characters from the middle of a load by seeking to a known point and decoding forward from
 * there. Without points, the character number itself serves as the byte offset.
 */
#include "characterindex.h"

#include <QFile>
#include <QString>
#include <QTextStream>

#include <algorithm>

CharacterIndex::Point CharacterIndex::before(qint64 character) const
{
    // The points must be sorted by character. With points at 0 and 2000000, character 1500000
    // finds the second, and the one before it is the answer.
    const auto after = std::upper_bound(points.cbegin(), points.cend(), character,
                                        [](qint64 c, const Point &p) { return c < p.character; });
    return after == points.cbegin() ? points.value(0) : *(after - 1);
}

QString readLoadedCharacters(QFile &file, const CharacterIndex &index, qint64 loadStart, qint64 first, qint64 count)
{
    QTextStream stream(&file);
    if (index.codec) {
        stream.setCodec(index.codec);
        stream.setAutoDetectUnicode(false);
    }
    if (index.isEmpty()) {
        if (!stream.seek(loadStart + first))
            return {};
        return stream.read(count);
    }
    const CharacterIndex::Point point = index.before(first);
    if (!stream.seek(point.byte))
        return {};
    // At most one spacing of characters lies between the point and the
    // selection; read it in pieces so no large string is made.
    for (qint64 skip = first - point.character; skip > 0;) {
        const qint64 piece = std::min<qint64>(skip, 65536);
        const QString skipped = stream.read(piece);
        if (skipped.isEmpty())
            return {};
        // A read may deliver less than asked, so only what arrived is counted.
        skip -= skipped.size();
    }
    return stream.read(count);
}
