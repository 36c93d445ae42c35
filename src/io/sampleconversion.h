#ifndef VARNEL_SAMPLECONVERSION_H
#define VARNEL_SAMPLECONVERSION_H

#include <QString>
#include <QtGlobal>

// Converts `groups` consecutive groups of `groupLength` characters from the
// start of `text`, each exactly as QString::toInt(nullptr, 2) converts it
// (white space at the ends ignored, one sign accepted, anything else 0), and
// stores the low 8 bits of each value. Groups of bit digits alone take a
// direct path; any other group goes through QStringRef::toInt, so no string
// is made per group. The text must hold groups * groupLength characters.
void convertGroups(const QString &text, int groupLength, quint8 *out, int groups);

// The same conversion over bytes that are the characters themselves (ASCII
// text decoded by a codec that maps ASCII to itself). Runs of bit digits are
// converted eight bytes at a time; any other group is converted as a string.
void convertAsciiGroups(const char *text, int groupLength, quint8 *out, int groups);

#endif // VARNEL_SAMPLECONVERSION_H
