#ifndef VARNEL_PALETTE_H
#define VARNEL_PALETTE_H

#include <QRgb>
#include <QString>
#include <QVector>

// The colour maps of the raster. The view and anything else that draws the
// raster (an exported image) take their tables from here.
enum class Palette {
    HueWheel, // hues spread over the colour circle, the default
    GreyRamp, // black to white
    Viridis,  // perceptually uniform and colour-blind safe, dark blue to yellow
};

// Both tables of one palette: `count` opaque colours each, indexed by sample
// value; the selected colours are paler and darker than the plain ones.
struct PaletteTables
{
    QVector<QRgb> plain;
    QVector<QRgb> selected;
};

PaletteTables paletteTables(Palette palette, int count);

// Samples not read yet (a text index still under way) in every palette: a
// mid grey, never a sample's colour in the hue wheel or viridis, and apart
// from the black background.
constexpr QRgb pendingColor = 0xff707070;

// The selection colour of a plain colour in the palettes after the hue
// wheel: the hue wheel's rule (saturation 100/250, value 170/250 of the
// plain colour), with dark colours lifted so that they stay apart.
QRgb selectedColorOf(QRgb plain);

// Names as stored in the settings; an unknown name gives the hue wheel.
QString paletteName(Palette palette);
Palette paletteFromName(const QString &name);

#endif // VARNEL_PALETTE_H
