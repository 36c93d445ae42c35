#include "sampleconversion.h"

#include <QStringRef>

#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint64_t zeroDigits = 0x3030303030303030ULL;
// After xor with zeroDigits a byte of '0' or '1' is 0 or 1: nothing else may remain.
constexpr std::uint64_t notABit = 0xfefefefefefefefeULL;

std::uint64_t loadWord(const char *bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// A group that is not all bit digits: the string rule decides. It takes
// nothing but bit digits, one sign and white space, so any other character
// makes the group 0 without a string (NUL bytes of a sparse file, binary
// junk read as text).
quint8 convertOtherGroup(const char *group, int groupLength)
{
    for (int j = 0; j < groupLength; ++j) {
        const char c = group[j];
        if (c != '0' && c != '1' && c != '+' && c != '-' && !QChar(uchar(c)).isSpace())
            return 0;
    }
    return quint8(QString::fromLatin1(group, groupLength).toInt(nullptr, 2));
}

quint8 convertAsciiGroup(const char *group, int groupLength)
{
    unsigned value = 0;
    for (int j = 0; j < groupLength; ++j) {
        const unsigned digit = unsigned(uchar(group[j])) - '0';
        if (digit > 1)
            return convertOtherGroup(group, groupLength);
        value = value * 2 + digit;
    }
    return quint8(value);
}

void convertSingles(const char *text, quint8 *out, int groups)
{
    int i = 0;
    for (; i + 8 <= groups; i += 8) {
        const std::uint64_t word = loadWord(text + i) ^ zeroDigits;
        if (word & notABit) {
            for (int j = i; j < i + 8; ++j)
                out[j] = convertAsciiGroup(text + j, 1);
        } else {
            // Byte order does not matter: each byte maps to its own byte.
            std::memcpy(out + i, &word, sizeof word);
        }
    }
    for (; i < groups; ++i)
        out[i] = convertAsciiGroup(text + i, 1);
}

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
void convertOctets(const char *text, quint8 *out, int groups)
{
    for (int i = 0; i < groups; ++i) {
        const char *group = text + qsizetype(i) * 8;
        const std::uint64_t word = loadWord(group) ^ zeroDigits;
        if (word & notABit) {
            out[i] = convertAsciiGroup(group, 8);
            continue;
        }
        // Bit 8j holds character j; the product gathers character j into
        // bit 63 - j with no two terms on the same bit, so no carries.
        out[i] = quint8((word * 0x8040201008040201ULL) >> 56);
    }
}
#endif

} // namespace

void convertGroups(const QString &text, int groupLength, quint8 *out, int groups)
{
    const QChar *chars = text.constData();
    for (int i = 0; i < groups; ++i) {
        const QChar *group = chars + qsizetype(i) * groupLength;
        unsigned value = 0;
        bool plainBits = true;
        for (int j = 0; j < groupLength; ++j) {
            const unsigned digit = unsigned(group[j].unicode()) - '0';
            if (digit > 1) {
                plainBits = false;
                break;
            }
            value = value * 2 + digit;
        }
        if (!plainBits)
            value = unsigned(QStringRef(&text, i * groupLength, groupLength).toInt(nullptr, 2));
        out[i] = quint8(value);
    }
}

void convertAsciiGroups(const char *text, int groupLength, quint8 *out, int groups)
{
    if (groupLength == 1) {
        convertSingles(text, out, groups);
        return;
    }
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    if (groupLength == 8) {
        convertOctets(text, out, groups);
        return;
    }
#endif
    for (int i = 0; i < groups; ++i)
        out[i] = convertAsciiGroup(text + qsizetype(i) * groupLength, groupLength);
}
