#include "palette.h"
#include "raster.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Viridis at ten evenly spaced stops, as published with the map; the
// table interpolates linearly between them.
constexpr std::array<QRgb, 10> viridisStops{0x440154, 0x482878, 0x3e4a89, 0x31688e, 0x26828e,
                                            0x1f9e89, 0x35b779, 0x6dcd59, 0xb4de2c, 0xfde725};

QRgb viridisAt(double t)
{
    const double place = std::clamp(t, 0.0, 1.0) * double(viridisStops.size() - 1);
    const auto low = std::min(size_t(place), viridisStops.size() - 2);
    const double f = place - double(low);
    const auto mix = [f](int a, int b) { return int(std::lround(a + (b - a) * f)); };
    const QRgb a = viridisStops[low];
    const QRgb b = viridisStops[low + 1];
    return qRgb(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)));
}

// Entry i of `count` as a place from 0 to 1, both ends included.
double placeOf(int i, int count)
{
    return count > 1 ? double(i) / (count - 1) : 0.0;
}

} // namespace

QRgb selectedColorOf(QRgb plain)
{
    const QColor c = QColor::fromRgb(plain);
    const int v = c.value();
    // Below the middle, a darker colour would come too close to black and
    // to its own plain colour; such colours are lifted instead.
    const int value = v * 170 / 250 + (v < 128 ? 85 : 0);
    return QColor::fromHsv(c.hsvHue(), c.hsvSaturation() * 100 / 250, value, 255).rgb();
}

PaletteTables paletteTables(Palette palette, int count)
{
    PaletteTables tables;
    const int n = std::max(count, 0);
    tables.plain.resize(n);
    tables.selected.resize(n);
    if (palette == Palette::HueWheel) {
        hueWheelColors(n, tables.plain.data(), tables.selected.data());
        return tables;
    }
    for (int i = 0; i < n; ++i) {
        const double t = placeOf(i, n);
        if (palette == Palette::GreyRamp) {
            const int grey = int(std::lround(255 * t));
            tables.plain[i] = qRgb(grey, grey, grey);
        } else {
            tables.plain[i] = viridisAt(t);
        }
        tables.selected[i] = selectedColorOf(tables.plain[i]);
    }
    return tables;
}

QString paletteName(Palette palette)
{
    switch (palette) {
    case Palette::GreyRamp:
        return QStringLiteral("grey");
    case Palette::Viridis:
        return QStringLiteral("viridis");
    case Palette::HueWheel:
        break;
    }
    return QStringLiteral("hue");
}

Palette paletteFromName(const QString &name)
{
    for (const Palette p : {Palette::GreyRamp, Palette::Viridis})
        if (name == paletteName(p))
            return p;
    return Palette::HueWheel;
}
