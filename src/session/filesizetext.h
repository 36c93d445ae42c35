#ifndef VARNEL_FILESIZETEXT_H
#define VARNEL_FILESIZETEXT_H

#include <QString>
#include <QtGlobal>

// A file's size for the status bar: bytes below a KiB, else KiB, MiB, GiB
// or TiB with one decimal ("1.5 GiB").
QString fileSizeText(qint64 bytes);

#endif // VARNEL_FILESIZETEXT_H
