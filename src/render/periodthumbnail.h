#ifndef VARNEL_PERIODTHUMBNAIL_H
#define VARNEL_PERIODTHUMBNAIL_H

#include <QImage>
#include <QSize>
#include <QtGlobal>

struct ColorLookup;

// The raster of samples [first, count) at `period`, drawn by the view's own
// raster code into an image of `size`, with points just large enough to
// show one frame across.
QImage periodThumbnail(const quint8 *samples, qint64 count, qint64 first, double period, const ColorLookup &colors,
                       QSize size);

#endif // VARNEL_PERIODTHUMBNAIL_H
