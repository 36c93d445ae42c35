/*
 * Tests searches that allow errors through a real main window: the matches found, the status text,
 * the marks in the view and the steps with F3. openAndSearch() takes a window from showing it to a
 * finished search, and each test then inspects the result. Two tests take the expected starts from
 * hammingStarts(); the one for the marks uses fixed positions in its own text. Starts are compared
 * with sample numbers directly, which holds while one character is one sample.
 */
#include "dphoto.h"
#include "findbar.h"
#include "findcontroller.h"
#include "mainwindow.h"
#include "raster.h"
#include "testsupport.h"
#include "viewgeometry.h"

#include <QtTest>

#include <vector>

namespace {

// Every start where `pattern` differs from `text` in at most `errors`
// characters: the plain scan the search must agree with.
std::vector<int> hammingStarts(const QByteArray &text, const QByteArray &pattern, int errors)
{
    std::vector<int> starts;
    // A text shorter than the pattern gives no starts. Starts come out in ascending order, and the
    // tests compare them with the search's matches one by one.
    for (int at = 0; at + pattern.size() <= text.size(); ++at) {
        int differing = 0;
        for (int i = 0; i < pattern.size(); ++i)
            differing += text[at + i] != pattern[i];
        if (differing <= errors)
            starts.push_back(at);
    }
    return starts;
}

bool isExactAt(const QByteArray &text, const QByteArray &pattern, int at)
{
    // Near the end of the text mid() returns fewer characters, which then compare as different.
    return text.mid(at, pattern.size()) == pattern;
}

} // namespace

class TestFindErrors : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void counts_data();
    void counts();
    void inexactMarkedApart();
    void stepsThroughInexact();

private:
    bool openAndSearch(MainWindow &window, const QByteArray &content, const QString &pattern, int errors);
    // Both helpers look up a child by its object name, so a renamed object must be renamed here
    // too.
    FindBar *bar(MainWindow &window) { return window.findChild<FindBar *>(QStringLiteral("findBar")); }
    FindController *controller(MainWindow &window)
    {
        return window.findChild<FindController *>(QStringLiteral("findController"));
    }

    QTemporaryDir dir;
};

void TestFindErrors::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
}

// Returns a bool because QVERIFY works only in functions that return nothing; callers wrap the
// call in QVERIFY.
bool TestFindErrors::openAndSearch(MainWindow &window, const QByteArray &content, const QString &pattern, int errors)
{
    window.resize(800, 600);
    window.show();
    if (!openAndWait(window, writeFile(dir, QStringLiteral("errors.txt"), content)))
        return false;
    QApplication::setActiveWindow(&window);
    // Without an active window there may be no focus widget, and the key press below would have no
    // receiver.
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    window.photoWidget->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    // Set before the pattern is typed, so that the finished pattern is searched with this number
    // of errors.
    bar(window)->errorsSpinBox->setValue(errors);
    QTest::keyClicks(bar(window)->patternEdit, pattern);
    return QTest::qWaitFor([&] { return !controller(window)->isSearching(); }, 20000);
}

void TestFindErrors::counts_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<int>("errors");

    const QByteArray framed = "0001011000101100001010110000100100001111";
    QTest::newRow("exact") << framed << QByteArray("1011") << 0;
    QTest::newRow("one error") << framed << QByteArray("1011") << 1;
    QTest::newRow("two errors") << framed << QByteArray("101100") << 2;
    QTest::newRow("random, 3 of 16") << randomBits(4000, 7) << QByteArray("1110101100100011") << 3;
    QTest::newRow("random, 8 of 24") << randomBits(4000, 8) << QByteArray("111010110010001101011100") << 8;
    // Each start differs in all 4 characters, one more than allowed, so the expected list is
    // empty.
    QTest::newRow("errors beyond any match") << QByteArray("0000000000") << QByteArray("1111") << 3;
}

void TestFindErrors::counts()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, pattern);
    QFETCH(int, errors);

    MainWindow window;
    QVERIFY(openAndSearch(window, content, QString::fromLatin1(pattern), errors));
    const std::vector<int> expected = hammingStarts(content, pattern, errors);
    qint64 inexact = 0;
    for (const int at : expected)
        inexact += isExactAt(content, pattern, at) ? 0 : 1;

    const auto found = controller(window)->matches();
    QVERIFY(found);
    // Compared before the loop, so that at() is not asked for a match past the end.
    QCOMPARE(found->count(), qint64(expected.size()));
    QCOMPARE(found->inexactCount(), inexact);
    for (size_t i = 0; i < expected.size(); ++i)
        QCOMPARE(found->at(qint64(i)), qint64(expected[i]));
    QString status = matchCountText(qint64(expected.size()));
    // The suffix appears only when some match is inexact; an exact search shows the plain count.
    if (inexact > 0)
        status += QStringLiteral(", %1 with errors").arg(groupedNumber(inexact));
    QCOMPARE(bar(window)->statusLabel->text(), status);
}

void TestFindErrors::inexactMarkedApart()
{
    MainWindow window;
    //                      0         1         2         3
    //                      0123456789012345678901234567890123456789
    const QByteArray text = "0000111100000000011100000000000000000000";
    QVERIFY(openAndSearch(window, text, QStringLiteral("1111"), 1));
    const DPhoto *view = window.photoWidget;
    // The marks may reach the view a little after the search ends, so this polls for them.
    QTRY_VERIFY(view->marks());

    ViewGeometry g;
    g.period = view->period();
    g.pointSize = view->property("pointSize").toInt();
    g.sampleCount = text.size();
    const QImage &raster = view->viewRaster();
    const auto colourOf = [&](qint64 sample) {
        const PointCell cell = g.cellAt(double(sample));
        // Reads the top left pixel of the sample's point. No scroll offset is subtracted, so this
        // is right only while the view is at its origin.
        return raster.pixel(int(cell.column * g.pointSize), int(cell.row * g.pointSize));
    };
    // 4..7 match exactly; 16..19 ("0111") and 17..20 ("1110") with an error.
    // The cursor sits on sample 0, away from both.
    QCOMPARE(colourOf(5), markColor);
    QCOMPARE(colourOf(18), inexactMarkColor);
    QCOMPARE(colourOf(12), view->colors()[0]);
    // If the two colours were equal, the checks above could not tell the marks apart.
    QVERIFY(inexactMarkColor != markColor);
}

void TestFindErrors::stepsThroughInexact()
{
    MainWindow window;
    //                      0         1         2
    //                      012345678901234567890123456789
    const QByteArray text = "000101100000101000001011000000";
    QVERIFY(openAndSearch(window, text, QStringLiteral("1011"), 1));
    const std::vector<int> expected = hammingStarts(text, "1011", 1);
    QVERIFY(expected.size() >= 3);
    // The expected starts are 3, 12 and 20, and the one at 12, 1010, has the error. This makes
    // sure the loop meets both kinds of status text.
    QVERIFY(!isExactAt(text, "1011", expected[1]));
    for (size_t i = 0; i < expected.size(); ++i) {
        // The cursor starts at sample 0, so the first F3 goes to the first match and each further
        // one to the next.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QCOMPARE(window.photoWidget->cursorPosition(), qint64(expected[i]));
        QString status = currentMatchText(qint64(i), qint64(expected.size()));
        if (!isExactAt(text, "1011", expected[i]))
            status += QStringLiteral(", with errors");
        QCOMPARE(bar(window)->statusLabel->text(), status);
    }
    // And back with Shift+F3.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, Qt::ShiftModifier);
    // From the last match, at 20, one step back lands on 12.
    QCOMPARE(window.photoWidget->cursorPosition(), qint64(expected[expected.size() - 2]));
}

QTEST_MAIN(TestFindErrors)
#include "tst_finderrors.moc"
