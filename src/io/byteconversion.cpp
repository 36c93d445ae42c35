/*
 * Expands packed bits to one byte per group, and separately judges whether a file's start reads as
 * bit text. convertBitGroups chooses the path: single bits are spread eight at a time from a
 * table, aligned whole bytes are copied or bit-reversed, and other shapes go through
 * convertAnyGroups, which also takes the ragged ends of the single-bit path. The tables are built
 * on first use and only read afterwards.
 */
#include "byteconversion.h"

#include <QString>
#include <QTextCodec>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

struct Tables
{
    std::array<quint8, 256> reversed{};
    // The eight bits of a byte, most significant first, as eight bytes of
    // 0 or 1 in memory order.
    std::array<std::uint64_t, 256> spreadMsb{};
    std::array<std::uint64_t, 256> spreadLsb{};

    Tables()
    {
        for (int b = 0; b < 256; ++b) {
            quint8 r = 0;
            quint8 msb[8];
            quint8 lsb[8];
            for (int j = 0; j < 8; ++j) {
                // Bit 0 enters first and is shifted up highest: b = 0x01 gives r = 0x80.
                r = quint8((r << 1) | ((b >> j) & 1));
                msb[j] = quint8((b >> (7 - j)) & 1);
                lsb[j] = quint8((b >> j) & 1);
            }
            reversed[size_t(b)] = r;
            std::memcpy(&spreadMsb[size_t(b)], msb, 8);
            std::memcpy(&spreadLsb[size_t(b)], lsb, 8);
        }
    }
};

const Tables &tables()
{
    // A function-local static is initialised once even when several threads arrive together.
    static const Tables t;
    return t;
}

// Any group length and bit offset: each group from a 16-bit window.
void convertAnyGroups(const uchar *bytes, int firstBit, int groupLength, bool lsbFirst, quint8 *out, qint64 groups)
{
    const auto &reversed = tables().reversed;
    const unsigned mask = (1u << groupLength) - 1;
    qint64 bit = firstBit;
    for (qint64 i = 0; i < groups; ++i, bit += groupLength) {
        const qint64 byte = bit >> 3;
        const int offset = int(bit & 7);
        unsigned first = bytes[byte];
        // The next byte is touched only when the group crosses into it, so a group ending in the
        // last byte reads nothing past it.
        unsigned second = offset + groupLength > 8 ? bytes[byte + 1] : 0;
        if (lsbFirst) {
            first = reversed[first];
            second = reversed[second];
        }
        const unsigned window = (first << 8) | second;
        // With offset 6 and groupLength 5 the shift is 5, which keeps the first byte's last two
        // bits and the second's top three.
        out[i] = quint8((window >> (16 - offset - groupLength)) & mask);
    }
}

} // namespace

void convertBitGroups(const uchar *bytes, int firstBit, int groupLength, bool lsbFirst, quint8 *out, qint64 groups)
{
    if (groups <= 0)
        return;
    const Tables &t = tables();
    if (groupLength == 1) {
        // Up to the next byte boundary bit by bit, then whole bytes at once.
        const qint64 head = std::min<qint64>((8 - firstBit) & 7, groups);
        // firstBit 3 gives a head of 5 bits, firstBit 0 none. If groups run out inside the head,
        // the whole bytes and the tail below are both zero.
        convertAnyGroups(bytes, firstBit, 1, lsbFirst, out, head);
        const uchar *from = bytes + (firstBit + head) / 8;
        quint8 *to = out + head;
        const qint64 wholeBytes = (groups - head) / 8;
        const auto &spread = lsbFirst ? t.spreadLsb : t.spreadMsb;
        for (qint64 k = 0; k < wholeBytes; ++k)
            std::memcpy(to + 8 * k, &spread[from[k]], 8);
        convertAnyGroups(from + wholeBytes, 0, 1, lsbFirst, to + 8 * wholeBytes, groups - head - 8 * wholeBytes);
        return;
    }
    if (groupLength == 8 && firstBit == 0) {
        if (!lsbFirst) {
            std::memcpy(out, bytes, size_t(groups));
        } else {
            for (qint64 i = 0; i < groups; ++i)
                out[i] = t.reversed[bytes[i]];
        }
        return;
    }
    convertAnyGroups(bytes, firstBit, groupLength, lsbFirst, out, groups);
}

bool looksBinary(const QByteArray &head)
{
    const QTextCodec *utf = QTextCodec::codecForUtfText(head, nullptr);
    const QString text = utf ? utf->toUnicode(head) : QString::fromLatin1(head);
    if (text.isEmpty())
        return false;
    qint64 other = 0;
    for (const QChar c : text) {
        if (c != QLatin1Char('0') && c != QLatin1Char('1') && !c.isSpace())
            ++other;
    }
    // Of 100 characters, 5 others still pass as bit text and 6 do not.
    return other * 20 > text.size();
}
