#ifndef VARNEL_PLAINRASTER_H
#define VARNEL_PLAINRASTER_H

#include "palette.h"

#include <QImage>
#include <QVector>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

// The view's drawing rule written plainly, one setPixel per pixel, for the
// tests and benchmarks to hold the fast raster against. Values without a
// table entry are drawn white, as the view draws them.
struct PlainRasterCase
{
    int width = 0;
    int height = 0;
    double period = 2.0;
    int pointSize = 5;
    qint64 offsetX = 0;
    qint64 offsetY = 0;
    int cursor = 0;
    int anchor = 0;
    // Samples from here on are pending and drawn in pendingColor; none
    // when negative.
    qint64 ready = -1;
};

// `Samples` is any container of quint8 with size() and operator[].
template<class Samples>
inline void plainRaster(QImage &image, const PlainRasterCase &c, const Samples &samples, const QVector<QRgb> &colors,
                        const QVector<QRgb> &selectedColors, QRgb back = 0xff000000)
{
    image.fill(back);
    const int n = samples.size();
    const qint64 ox = c.offsetX > 0 ? c.offsetX : 0;
    const qint64 oy = c.offsetY > 0 ? c.offsetY : 0;
    const qint64 colLimit = qint64(c.pointSize * c.period);
    const qint64 rowCount = qint64(std::ceil(n / c.period));
    const qint64 rowLimit = c.pointSize * rowCount;
    const int first = std::min(c.cursor, c.anchor);
    const int last = std::max(c.cursor, c.anchor);
    const auto colorOf = [](const QVector<QRgb> &table, int v) { return v < table.size() ? table[v] : 0xffffffff; };
    // Row by row: the same pixels as column by column, but kind to the cache.
    for (int y = 0; y < std::min<qint64>(image.height(), rowLimit); ++y) {
        for (int x = 0; x < std::min<qint64>(image.width(), colLimit); ++x) {
            const qint64 row = (y + oy) / c.pointSize;
            const double position = double(row) * c.period + double(x + ox) / double(c.pointSize);
            if (!(n > position))
                continue;
            const int k = int(position);
            if (c.ready >= 0 && k >= c.ready) {
                image.setPixel(x, y, pendingColor);
                continue;
            }
            const int v = samples[k];
            image.setPixel(x, y, colorOf(colors, v));
            if (first <= k && k <= last)
                image.setPixel(x, y, colorOf(selectedColors, v));
        }
    }
}

#endif // VARNEL_PLAINRASTER_H
