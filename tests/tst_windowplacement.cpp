#include "windowplacement.h"

#include <QtTest>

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
constexpr int titleBar = 32;
const QRect single(0, 0, 1280, 900);
const QVector<QRect> one{single};
// A second screen left of the first, a little higher.
const QVector<QRect> two{QRect(0, 0, 1280, 900), QRect(-1920, -200, 1920, 1080)};

} // namespace

void TestWindowPlacement::place_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QVector<QRect>>("screens");
    QTest::addColumn<QSize>("screensSize");
    QTest::addColumn<QRect>("placed");

    QTest::newRow("sound") << QRect(20, 40, 800, 500) << one << single.size() << QRect(20, 40, 800, 500);
    QTest::newRow("far off to the lower right")
        << QRect(100000, 100000, 800, 600) << one << single.size() << QRect(1280 - 100, 900 - 100, 800, 600);
    QTest::newRow("negative") << QRect(-5000, -5000, 800, 600) << one << single.size()
                              << QRect(-800 + 100, titleBar, 800, 600);
    QTest::newRow("title bar above the screen") << QRect(100, 0, 800, 600) << one << single.size()
                                                << QRect(100, titleBar, 800, 600);
    QTest::newRow("tiny") << QRect(0, 0, 1, 1) << one << single.size() << QRect(0, titleBar, 400, 300);
    QTest::newRow("larger than the screens")
        << QRect(0, 0, 100000, 100000) << one << single.size() << QRect(0, titleBar, 1280, 900);
    QTest::newRow("partly off to the right stays")
        << QRect(1000, 100, 800, 600) << one << single.size() << QRect(1000, 100, 800, 600);
    QTest::newRow("on the second screen stays")
        << QRect(-1800, -100, 800, 600) << two << QSize(3200, 1100) << QRect(-1800, -100, 800, 600);
    QTest::newRow("above the second screen goes to it")
        << QRect(-1500, -900, 800, 600) << two << QSize(3200, 1100) << QRect(-1500, -200 + titleBar, 800, 600);
    QTest::newRow("no screens: only the size")
        << QRect(-5000, -5000, 10, 10) << QVector<QRect>{} << QSize() << QRect(-5000, -5000, 400, 300);
}

void TestWindowPlacement::place()
{
    QFETCH(QRect, saved);
    QFETCH(QVector<QRect>, screens);
    QFETCH(QSize, screensSize);
    QTEST(placeWindow(saved, screens, screensSize, minimum, titleBar), "placed");
}

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
