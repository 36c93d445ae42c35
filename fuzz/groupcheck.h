#ifndef VARNEL_GROUPCHECK_H
#define VARNEL_GROUPCHECK_H

// One fuzz input checked against the rule: every group converts exactly as
// QString::toInt(nullptr, 2) converts it, low 8 bits kept. Shared by the
// fuzz target and by the test that replays the inputs kept in fuzz/.

#include "sampleconversion.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Input layout: byte 0 picks the group length (low 3 bits, plus 1) and how
// the remaining bytes become characters (bit 3): Latin-1 bytes, or UTF-16
// code units in little-endian pairs, so any QChar (surrogates, other
// scripts' digits and spaces) reaches the conversion.
inline QString checkGroupInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return {};
    const int groupLength = (data[0] & 7) + 1;
    const bool wide = data[0] & 8;
    const char *rest = reinterpret_cast<const char *>(data + 1);
    const int restSize = int(size - 1);

    QString text;
    if (wide) {
        text.resize(restSize / 2);
        for (int i = 0; i < text.size(); ++i)
            text[i] = QChar(char16_t(std::uint8_t(rest[2 * i]) | std::uint8_t(rest[2 * i + 1]) << 8));
    } else {
        text = QString::fromLatin1(rest, restSize);
    }
    const int groups = text.size() / groupLength;
    const auto expected = [&](int i) { return quint8(text.mid(i * groupLength, groupLength).toInt(nullptr, 2)); };

    // One spare byte past the groups: nothing may be written there.
    std::vector<quint8> out(std::size_t(groups) + 1, 0xa5);
    convertGroups(text, groupLength, out.data(), groups);
    for (int i = 0; i < groups; ++i) {
        if (out[std::size_t(i)] != expected(i))
            return QStringLiteral("convertGroups: group %1 gives %2, toInt %3")
                .arg(i)
                .arg(out[std::size_t(i)])
                .arg(expected(i));
    }
    if (out.back() != 0xa5)
        return QStringLiteral("convertGroups wrote past its groups");

    // The byte path takes ASCII text only: the same bytes with the high bit
    // cleared, seen as the characters they are.
    if (!wide) {
        QByteArray ascii(rest, restSize);
        for (char &c : ascii)
            c = char(c & 0x7f);
        text = QString::fromLatin1(ascii.constData(), ascii.size());
        std::fill(out.begin(), out.end(), 0xa5);
        convertAsciiGroups(ascii.constData(), groupLength, out.data(), groups);
        for (int i = 0; i < groups; ++i) {
            if (out[std::size_t(i)] != expected(i))
                return QStringLiteral("convertAsciiGroups: group %1 gives %2, toInt %3")
                    .arg(i)
                    .arg(out[std::size_t(i)])
                    .arg(expected(i));
        }
        if (out.back() != 0xa5)
            return QStringLiteral("convertAsciiGroups wrote past its groups");
    }
    return {};
}

#endif // VARNEL_GROUPCHECK_H
