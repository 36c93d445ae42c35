#include "windowplacement.h"

#include <QtTest>

#include <algorithm>
#include <limits>

// Where a saved window rectangle opens, for screens laid out in a table.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void place_data();
    void place();
};

namespace {

const QSize minimum(400, 300);
// Title bar above, thin borders at the sides and below.
const QMargins frame(4, 32, 4, 4);
const QRect single(0, 0, 1280, 900);
const QVector<QRect> one{single};
// A second screen left of the first, a little higher.
const QVector<QRect> two{QRect(0, 0, 1280, 900), QRect(-1920, -200, 1920, 1080)};
constexpr int intMin = std::numeric_limits<int>::min();
constexpr int intMax = std::numeric_limits<int>::max();

} // namespace

void TestWindowPlacement::place_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QVector<QRect>>("screens");
    QTest::addColumn<QSize>("screensSize");
    QTest::addColumn<QRect>("placed");

    // The client area's room on the single screen: x 4 to 1276, y 32 to 896.
    QTest::newRow("sound") << QRect(20, 40, 800, 500) << one << single.size() << QRect(20, 40, 800, 500);
    QTest::newRow("far off to the lower right")
        << QRect(100000, 100000, 800, 600) << one << single.size() << QRect(1276 - 800, 896 - 600, 800, 600);
    QTest::newRow("negative") << QRect(-5000, -5000, 800, 600) << one << single.size() << QRect(4, 32, 800, 600);
    QTest::newRow("title bar above the screen")
        << QRect(100, 0, 800, 600) << one << single.size() << QRect(100, 32, 800, 600);
    QTest::newRow("tiny") << QRect(0, 0, 1, 1) << one << single.size() << QRect(4, 32, 400, 300);
    // Neither the bottom border nor the right one below or beside the screen.
    QTest::newRow("larger than the screens")
        << QRect(0, 0, 100000, 100000) << one << single.size() << QRect(4, 32, 1272, 864);
    QTest::newRow("partly off to the right comes in")
        << QRect(1000, 100, 800, 600) << one << single.size() << QRect(1276 - 800, 100, 800, 600);
    QTest::newRow("bottom border just below the screen")
        << QRect(100, 297, 800, 600) << one << single.size() << QRect(100, 296, 800, 600);
    QTest::newRow("on the second screen stays")
        << QRect(-1800, -100, 800, 600) << two << QSize(3200, 1100) << QRect(-1800, -100, 800, 600);
    QTest::newRow("as large as the second screen")
        << QRect(-1900, -150, 1912, 1044) << two << QSize(3200, 1100) << QRect(-1916, -168, 1912, 1044);
    QTest::newRow("mostly on the second screen goes into it")
        << QRect(-500, 100, 800, 600) << two << QSize(3200, 1100) << QRect(-4 - 800, 100, 800, 600);
    QTest::newRow("above the second screen goes to it")
        << QRect(-1500, -900, 800, 600) << two << QSize(3200, 1100) << QRect(-1500, -200 + 32, 800, 600);
    // Corners at the ends of an int: the title bar and the far corner lie
    // beyond one.
    QTest::newRow("smallest corner, largest size")
        << QRect(intMin, intMin, intMax, intMax) << one << single.size() << QRect(4, 32, 1272, 864);
    QTest::newRow("smallest top") << QRect(100, intMin, 800, 600) << one << single.size() << QRect(100, 32, 800, 600);
    QTest::newRow("smallest left") << QRect(intMin, 100, 800, 600) << one << single.size() << QRect(4, 100, 800, 600);
    QTest::newRow("far corner at the largest int") << QRect(QPoint(intMax - 799, intMax - 599), QPoint(intMax, intMax))
                                                   << one << single.size() << QRect(1276 - 800, 896 - 600, 800, 600);
    QTest::newRow("smallest corner, largest size, two screens")
        << QRect(intMin, intMin, intMax, intMax) << two << QSize(3200, 1100) << QRect(-1916, -168, 1912, 1044);
    QTest::newRow("no screens: only the size")
        << QRect(-5000, -5000, 10, 10) << QVector<QRect>{} << QSize() << QRect(-5000, -5000, 400, 300);
    QTest::newRow("no screens: bounded by their size") << QRect(intMin, intMin, intMax, intMax) << QVector<QRect>{}
                                                       << QSize(3200, 1100) << QRect(intMin, intMin, 3200, 1100);
}

void TestWindowPlacement::place()
{
    QFETCH(QRect, saved);
    QFETCH(QVector<QRect>, screens);
    QFETCH(QSize, screensSize);
    QFETCH(QRect, placed);
    const QRect actual = placeWindow(saved, screens, screensSize, minimum, frame);
    QCOMPARE(actual, placed);
    // The whole window, frame included, on one screen.
    if (!screens.isEmpty()) {
        const QRect window = actual.marginsAdded(frame);
        QVERIFY(
            std::any_of(screens.cbegin(), screens.cend(), [&window](const QRect &s) { return s.contains(window); }));
    }
}

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
