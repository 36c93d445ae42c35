#include "palette.h"
#include "raster.h"

#include <QColor>
#include <QtTest>

#include <cstdlib>

// The colour tables of the palettes: the hue wheel as it always was, the
// others with far-apart ends for every "Bit:" and selection colours apart
// from the plain ones.

Q_DECLARE_METATYPE(Palette)

namespace {

// Sum of the channel differences of two colours.
int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

} // namespace

class TestPalette : public QObject
{
    Q_OBJECT

private slots:
    void hueWheelUnchanged_data();
    void hueWheelUnchanged();
    void tables_data();
    void tables();
    void names_data();
    void names();
    void marksStandOut_data();
    void marksStandOut();
};

void TestPalette::hueWheelUnchanged_data()
{
    QTest::addColumn<int>("count");
    for (int bits = 1; bits <= 8; ++bits)
        QTest::addRow("bit %d", bits) << (1 << bits);
}

void TestPalette::hueWheelUnchanged()
{
    QFETCH(int, count);
    const PaletteTables tables = paletteTables(Palette::HueWheel, count);
    QCOMPARE(tables.plain.size(), count);
    QCOMPARE(tables.selected.size(), count);
    for (int i = 0; i < count; ++i) {
        const int hue = int(i * (360.0 / count));
        QCOMPARE(tables.plain[i], QColor::fromHsv(hue, 250, 250).rgb());
        QCOMPARE(tables.selected[i], QColor::fromHsv(hue, 100, 170).rgb());
    }
}

void TestPalette::tables_data()
{
    QTest::addColumn<Palette>("palette");
    QTest::addColumn<int>("count");
    QTest::addColumn<QRgb>("first");
    QTest::addColumn<QRgb>("last");

    for (int bits = 1; bits <= 8; ++bits) {
        QTest::addRow("grey, bit %d", bits) << Palette::GreyRamp << (1 << bits) << qRgb(0, 0, 0) << qRgb(255, 255, 255);
        QTest::addRow("viridis, bit %d", bits)
            << Palette::Viridis << (1 << bits) << qRgb(0x44, 0x01, 0x54) << qRgb(0xfd, 0xe7, 0x25);
    }
}

void TestPalette::tables()
{
    QFETCH(Palette, palette);
    QFETCH(int, count);

    const PaletteTables tables = paletteTables(palette, count);
    QCOMPARE(tables.plain.size(), count);
    QCOMPARE(tables.selected.size(), count);
    QTEST(tables.plain.first(), "first");
    QTEST(tables.plain.last(), "last");
    // The ends lie far apart, whatever the count.
    QVERIFY(distance(tables.plain.first(), tables.plain.last()) > 300);
    for (int i = 0; i < count; ++i) {
        QCOMPARE(qAlpha(tables.plain[i]), 255);
        QCOMPARE(qAlpha(tables.selected[i]), 255);
        // A selected point stands out from a plain one of the same value.
        QVERIFY2(distance(tables.plain[i], tables.selected[i]) >= 40, qPrintable(QString::number(i)));
        // The lightness only grows; up to six bits neighbouring values
        // differ too (at 256 levels, 8-bit channels can repeat a colour).
        if (i > 0) {
            QVERIFY(qGray(tables.plain[i]) >= qGray(tables.plain[i - 1]));
            if (count <= 64)
                QVERIFY(tables.plain[i] != tables.plain[i - 1]);
        }
    }
}

void TestPalette::marksStandOut_data()
{
    QTest::addColumn<Palette>("palette");
    QTest::addColumn<int>("count");
    for (const Palette palette : {Palette::HueWheel, Palette::GreyRamp, Palette::Viridis}) {
        for (int bits = 1; bits <= 8; ++bits)
            QTest::addRow("%s, bit %d", qPrintable(paletteName(palette)), bits) << palette << (1 << bits);
    }
}

// The match marks stand apart from every colour a palette draws, plain or
// selected, from the background and from each other.
void TestPalette::marksStandOut()
{
    QFETCH(Palette, palette);
    QFETCH(int, count);
    constexpr int apart = 120;
    const PaletteTables tables = paletteTables(palette, count);
    QVector<QRgb> drawn = tables.plain + tables.selected;
    drawn << viewBackground << outOfTableColor;
    for (const QRgb mark : {markColor, selectedMarkColor}) {
        for (const QRgb colour : qAsConst(drawn)) {
            QVERIFY2(distance(mark, colour) >= apart, qPrintable(QStringLiteral("mark %1 near %2")
                                                                     .arg(mark, 8, 16, QLatin1Char('0'))
                                                                     .arg(colour, 8, 16, QLatin1Char('0'))));
        }
    }
    QVERIFY(distance(markColor, selectedMarkColor) >= apart);
}

void TestPalette::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Palette>("palette");

    QTest::newRow("hue") << "hue" << Palette::HueWheel;
    QTest::newRow("grey") << "grey" << Palette::GreyRamp;
    QTest::newRow("viridis") << "viridis" << Palette::Viridis;
    QTest::newRow("empty") << "" << Palette::HueWheel;
    QTest::newRow("garbage") << "@Rect(1 2 3 4)" << Palette::HueWheel;
    QTest::newRow("other case") << "Viridis" << Palette::HueWheel;
}

void TestPalette::names()
{
    QFETCH(QString, name);
    QFETCH(Palette, palette);
    QCOMPARE(paletteFromName(name), palette);
    QCOMPARE(paletteFromName(paletteName(palette)), palette);
}

QTEST_GUILESS_MAIN(TestPalette)
#include "tst_palette.moc"
