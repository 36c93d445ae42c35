#ifndef VARNEL_INPUTMODE_H
#define VARNEL_INPUTMODE_H

#include <QString>

// How a file becomes bits: its characters "0"/"1" as text, or its bytes'
// bits, most or least significant bit of each byte first.
enum class InputMode {
    Text,
    BytesMsbFirst,
    BytesLsbFirst,
};

// The names the settings file and varnel-cli use: "text", "bytes-msb",
// "bytes-lsb".
QString inputModeName(InputMode mode);
// False for a name that is none of them; `mode` is then left as it is.
bool inputModeFromName(const QString &name, InputMode &mode);

#endif // VARNEL_INPUTMODE_H
