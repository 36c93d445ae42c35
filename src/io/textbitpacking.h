#ifndef VARNEL_TEXTBITPACKING_H
#define VARNEL_TEXTBITPACKING_H

#include <QtGlobal>

// Packs text at "Bit:" 1 into words (see bitpacking.h) while its bytes are
// plain ASCII as plainAsciiPrefix() decides, a character being 1 exactly
// when it is '1', as convertAsciiGroups() reads it. Returns how many
// characters it packed; the bits of the last word past them are 0.
qint64 packPlainAsciiBits(const char *text, qint64 size, quint64 *words);

#endif // VARNEL_TEXTBITPACKING_H
