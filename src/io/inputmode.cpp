/*
 * Maps input modes to their names and back, with the switch as the single table for both
 * directions.
 */
#include "inputmode.h"

QString inputModeName(InputMode mode)
{
    switch (mode) {
    case InputMode::BytesMsbFirst:
        return QStringLiteral("bytes-msb");
    case InputMode::BytesLsbFirst:
        return QStringLiteral("bytes-lsb");
    case InputMode::TextBitsOnly:
        return QStringLiteral("text-01");
    case InputMode::UnpackedBits:
        return QStringLiteral("unpacked");
    // Leaving the switch here, without a default, lets Text share the final return.
    case InputMode::Text:
        break;
    }
    return QStringLiteral("text");
}

bool inputModeFromName(const QString &name, InputMode &mode)
{
    // A new mode must be added to this list too, or its name is written but not recognised when
    // read.
    for (const InputMode candidate : {InputMode::Text, InputMode::BytesMsbFirst, InputMode::BytesLsbFirst,
                                      InputMode::TextBitsOnly, InputMode::UnpackedBits}) {
        if (name == inputModeName(candidate)) {
            mode = candidate;
            return true;
        }
    }
    return false;
}
