#ifndef VARNEL_INPUTMODE_H
#define VARNEL_INPUTMODE_H

#include <QString>

// How a file becomes bits: its characters "0"/"1" as text, or its bytes'
// bits, most or least significant bit of each byte first; its "0" and "1"
// characters alone, every other one skipped; or a byte a bit (the bit is
// byte & 1), as demodulators write them.
enum class InputMode {
    Text,
    BytesMsbFirst,
    BytesLsbFirst,
    TextBitsOnly,
    UnpackedBits,
};

// The names the settings file and varnel-cli use: "text", "bytes-msb",
// "bytes-lsb", "text-01", "unpacked".
QString inputModeName(InputMode mode);
// False for a name that is none of them; `mode` is then left as it is.
bool inputModeFromName(const QString &name, InputMode &mode);

#endif // VARNEL_INPUTMODE_H
