#include "inputmode.h"

QString inputModeName(InputMode mode)
{
    switch (mode) {
    case InputMode::BytesMsbFirst:
        return QStringLiteral("bytes-msb");
    case InputMode::BytesLsbFirst:
        return QStringLiteral("bytes-lsb");
    case InputMode::Text:
        break;
    }
    return QStringLiteral("text");
}

bool inputModeFromName(const QString &name, InputMode &mode)
{
    for (const InputMode candidate : {InputMode::Text, InputMode::BytesMsbFirst, InputMode::BytesLsbFirst}) {
        if (name == inputModeName(candidate)) {
            mode = candidate;
            return true;
        }
    }
    return false;
}
