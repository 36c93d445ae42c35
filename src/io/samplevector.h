#ifndef VARNEL_SAMPLEVECTOR_H
#define VARNEL_SAMPLEVECTOR_H

#include <QVector>
#include <QtGlobal>

// One byte per sample, read as unsigned 0..255. The main window owns the one
// vector; the view only reads it through a pointer.
using SampleVector = QVector<quint8>;

#endif // VARNEL_SAMPLEVECTOR_H
