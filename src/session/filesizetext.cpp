/*
 * Divides the byte count by 1024 until it prints below 1024.0 or the units run out, so that sizes
 * past TiB stay in TiB.
 */
#include "filesizetext.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

QString fileSizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QCoreApplication::translate("Session", "%1 bytes").arg(std::max<qint64>(bytes, 0));
    const std::array<const char *, 4> units = {"KiB", "MiB", "GiB", "TiB"};
    double value = double(bytes) / 1024;
    size_t unit = 0;
    // 1023.95 and more would round to "1024.0": the next unit says it.
    while (value >= 1023.95 && unit + 1 < units.size()) {
        // 1048575 bytes are 1023.999 KiB, divided once more into "1.0 MiB".
        value /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(QString::number(value, 'f', 1), QLatin1String(units[unit]));
}
