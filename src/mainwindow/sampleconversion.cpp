/*
 * Turns fixed-length groups of binary digits into one byte each; `text` must hold at least
 * `groups` times `groupLength` characters.
 */
#include "sampleconversion.h"

#include <QStringRef>

void convertGroups(const QString &text, int groupLength, quint8 *out, int groups)
{
    const QChar *chars = text.constData();
    for (int i = 0; i < groups; ++i) {
        const QChar *group = chars + qsizetype(i) * groupLength;
        unsigned value = 0;
        bool plainBits = true;
        for (int j = 0; j < groupLength; ++j) {
            // Characters below '0' wrap to huge unsigned values, so one comparison catches
            // everything but 0 and 1.
            const unsigned digit = unsigned(group[j].unicode()) - '0';
            if (digit > 1) {
                plainBits = false;
                break;
            }
            // "101" goes 1, 2, 5.
            value = value * 2 + digit;
        }
        if (!plainBits)
            value = unsigned(QStringRef(&text, i * groupLength, groupLength).toInt(nullptr, 2));
        out[i] = quint8(value);
    }
}
