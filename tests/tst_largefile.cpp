#include "findbar.h"
#include "findcontroller.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QClipboard>
#include <QLabel>
#include <QMutex>
#include <QProgressDialog>
#include <QSettings>
#include <QtTest>

#include <limits>

// Files above the memory threshold open at once, mapped: a 100 GiB sparse
// file as bytes and as text shows its last samples, past 2^32, to the keys,
// a click, the readouts, Copy and Export; the threshold is a setting; Find
// reaches the end of a mapped file.

namespace {

constexpr qint64 fileSize = qint64(100) << 30;
constexpr int tailSize = 4096;
constexpr int pointSize = 20;

QString settingsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("Varnel.ini"));
}

void writeThreshold(const QVariant &value)
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    if (value.isValid())
        settings.setValue(QStringLiteral("File/MemoryThreshold"), value);
    else
        settings.remove(QStringLiteral("File/MemoryThreshold"));
}

QString labelText(const MainWindow &window, const char *name)
{
    const auto *label = window.findChild<QLabel *>(QLatin1String(name));
    return label && !label->isHidden() ? label->text() : QString();
}

// The bits of `bytes`, MSB first.
QString spelled(const QByteArray &bytes)
{
    QString text;
    for (const char byte : bytes)
        text += QString::number(quint8(byte), 2).rightJustified(8, QLatin1Char('0'));
    return text;
}

} // namespace

class TestLargeFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void hugeFile_data();
    void hugeFile();
    void threshold_data();
    void threshold();
    void findNearTheEnd();
    void findAfterTheIndex();

private:
    QTemporaryDir dir;
    QString path;
    QByteArray tail; // the huge file's last bytes: "0"/"1" characters
};

void TestLargeFile::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(settingsPath());
    QVERIFY(dir.isValid());
    path = dir.filePath(QStringLiteral("huge.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    if (!file.resize(fileSize))
        QSKIP("the file system refuses a sparse file of 100 GiB");
    tail = randomBits(tailSize, 9);
    QVERIFY(file.seek(fileSize - tailSize));
    QCOMPARE(file.write(tail), qint64(tailSize));
}

void TestLargeFile::cleanup()
{
    QFile::remove(settingsPath());
}

void TestLargeFile::hugeFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("bits");

    QTest::newRow("text, bit 1") << int(InputMode::Text) << 1;
    QTest::newRow("bytes, bit 1") << int(InputMode::BytesMsbFirst) << 1;
    QTest::newRow("bytes, bit 8") << int(InputMode::BytesMsbFirst) << 8;
}

void TestLargeFile::hugeFile()
{
    QFETCH(int, mode);
    QFETCH(int, bits);

    MainWindow window;
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.comboBoxInput->setCurrentIndex(mode);
    window.openFile(path);
    // At once: no load, no progress dialog.
    QVERIFY(!window.isLoading());
    QVERIFY(!window.findChild<QProgressDialog *>());
    window.cntBitLineEdit->setText(QString::number(bits));
    QTest::keyClick(window.cntBitLineEdit, Qt::Key_Return);
    QVERIFY(!window.isLoading());
    const bool text = InputMode(mode) == InputMode::Text;
    const qint64 count = text ? fileSize / bits : fileSize * 8 / bits;
    QTRY_VERIFY_WITH_TIMEOUT(!window.fileSession().isIndexing(), 60000);
    QVERIFY(window.fileSession().isMapped());
    QCOMPARE(window.source()->sampleCount(), count);
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: %1").arg(count));
    QCOMPARE(labelText(window, "labelFileSize"), QStringLiteral("100.0 GiB"));
    QVERIFY(labelText(window, "labelCounting").isEmpty());
    QVERIFY(labelText(window, "labelFileChanged").isEmpty());

    // Two samples a row, large points: the last row fills the view's bottom.
    window.spinBoxStrLength->setValue(2.0);
    window.spinBoxPointSize->setValue(pointSize);
    DPhoto *view = window.photoWidget;
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view->cursorPosition(), count - 1);
    QVERIFY(count - 1 > (qint64(1) << 32));
    QCOMPARE(window.labelStatusPos->text(), QStringLiteral("Pos: %1").arg(count - 1));

    // The value of each of the last samples, from the tail as written.
    const auto valueAt = [&](qint64 index) {
        const QString tailBits = text ? QString::fromLatin1(tail) : spelled(tail);
        const qint64 fromEnd = (count - index) * bits;
        return tailBits.mid(int(tailBits.size() - fromEnd), bits).toInt(nullptr, 2);
    };
    QCOMPARE(window.labelStatusValue->text(), QStringLiteral("Value: %1").arg(valueAt(count - 1)));

    // A click on the first sample of the last row.
    const int lastRowMiddle = view->viewArea().bottom() - pointSize / 2;
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(view->viewArea().left() + 5, lastRowMiddle));
    QCOMPARE(view->cursorPosition(), count - 2);
    QCOMPARE(window.labelStatusPos->text(), QStringLiteral("Pos: %1").arg(count - 2));
    QCOMPARE(window.labelStatusValue->text(), QStringLiteral("Value: %1").arg(valueAt(count - 2)));
    // Its colour is the view's colour of that value.
    const QRgb drawn = view->viewRaster().pixel(view->viewArea().left() + 5 + pointSize, lastRowMiddle);
    QCOMPARE(drawn, view->colors()[valueAt(count - 1)]);

    // Copy of the last three samples.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(view->cursorPosition(), count - 3);
    QCOMPARE(view->selectionAnchor(), count - 1);
    QCOMPARE(window.labelStatusSel->text(), QStringLiteral("Sel: 3"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    window.actionCopy->trigger();
    const QString expectedCopy = text ? QString::fromLatin1(tail.right(3 * bits)) : spelled(tail).right(3 * bits);
    QCOMPARE(QGuiApplication::clipboard()->text(), expectedCopy);

    // Export of the last two rows: their samples' colours.
    const qint64 rows = count / 2;
    ImageExportChoice choice;
    choice.kind = ImageExportChoice::Kind::RowRange;
    choice.firstRow = rows - 2;
    choice.lastRow = rows - 1;
    const QString picture = dir.filePath(QStringLiteral("last.png"));
    QSignalSpy finished(&window, &MainWindow::imageExportFinished);
    window.exportImage(picture, choice);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    const QImage image(picture);
    QCOMPARE(image.size(), QSize(2 * pointSize, 2 * pointSize));
    for (int k = 0; k < 4; ++k) {
        const QPoint at((k % 2) * pointSize + pointSize / 2, (k / 2) * pointSize + pointSize / 2);
        QCOMPARE(image.pixel(at), view->colors()[valueAt(count - 4 + k)]);
    }
}

void TestLargeFile::threshold_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("mapped");
    QTest::addColumn<qint64>("saved");

    QTest::newRow("no setting, small file") << QVariant() << 100000 << false << defaultMemoryThreshold;
    QTest::newRow("file above the setting") << QVariant(qint64(99999)) << 100000 << true << qint64(99999);
    QTest::newRow("file at the setting") << QVariant(qint64(100000)) << 100000 << false << qint64(100000);
    QTest::newRow("damaged setting: the default")
        << QVariant(QStringLiteral("lots")) << 100000 << false << defaultMemoryThreshold;
    QTest::newRow("zero: every file mapped") << QVariant(qint64(0)) << 10 << true << qint64(0);
}

void TestLargeFile::threshold()
{
    QFETCH(QVariant, setting);
    QFETCH(int, size);
    QFETCH(bool, mapped);
    QFETCH(qint64, saved);

    writeThreshold(setting);
    const QByteArray content = randomBits(size, 4);
    const QString file = writeFile(dir, QStringLiteral("threshold.txt"), content);
    {
        MainWindow window;
        QVERIFY(openAndWait(window, file));
        QCOMPARE(window.fileSession().isMapped(), mapped);
        QCOMPARE(window.source()->sampleCount(), qint64(size));
        QCOMPARE(window.loadedSamples()->sampleCount(), mapped ? 0 : qint64(size));
        QCOMPARE(window.source()->valueAt(size - 1), content.back() - '0');
        window.close();
    }
    // Kept as it was, or the default written where there was none.
    QSettings settings(settingsPath(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("File/MemoryThreshold")).toLongLong(), saved);
}

void TestLargeFile::findNearTheEnd()
{
    // A mapped file of 4 MiB whose only "1" characters are a pattern near
    // its end.
    writeThreshold(qint64(1) << 20);
    QByteArray content(4 << 20, '0');
    const int at = content.size() - 100;
    content.replace(at, 9, "110101111");
    const QString file = writeFile(dir, QStringLiteral("find.txt"), content);
    MainWindow window;
    window.show();
    QVERIFY(openAndWait(window, file));
    QVERIFY(window.fileSession().isMapped());
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.photoWidget->setFocus();

    QTest::keyClick(window.photoWidget, Qt::Key_F, Qt::ControlModifier);
    auto *bar = window.findChild<FindBar *>();
    QVERIFY(bar);
    QCOMPARE(QApplication::focusWidget(), bar->patternEdit);
    QTest::keyClicks(bar->patternEdit, QStringLiteral("110101111"));
    auto *controller = window.findChild<FindController *>();
    QVERIFY(QTest::qWaitFor([&] { return !controller->isSearching(); }, 20000));
    QVERIFY(controller->matches());
    QCOMPARE(controller->matches()->count(), qint64(1));
    QCOMPARE(controller->matches()->at(0), qint64(at));
    window.actionFindNext->trigger();
    QCOMPARE(window.photoWidget->cursorPosition(), qint64(at));
}

void TestLargeFile::findAfterTheIndex()
{
    // A mapped CRLF file counts as many samples as it has bytes until its
    // index has dropped the carriage returns; the find bar must then search
    // what the file really holds.
    writeThreshold(qint64(1) << 20);
    QByteArray content;
    while (content.size() < (8 << 20))
        content += "0110100111010010\r\n";
    const QString file = writeFile(dir, QStringLiteral("crlf.txt"), content);
    MainWindow window;
    window.show();
    auto *controller = window.findChild<FindController *>();
    QVERIFY(controller);
    // The searches run on threads of their own, and a stopped one may start
    // after its successor: every count searched is kept.
    QMutex countsLock;
    QList<qint64> searchedCounts;
    controller->searchRunner().setSearchFunction(
        [&](const SearchInput &input, const QByteArray &pattern, const SearchProgress &progress, int errors) {
            {
                const QMutexLocker lock(&countsLock);
                searchedCounts.append(input.sampleCount);
            }
            return searchFile(input, pattern, progress, errors);
        });
    // The bar is open with a pattern before the file is: its first search
    // starts while the index still runs.
    window.actionFind->trigger();
    auto *bar = window.findChild<FindBar *>();
    QVERIFY(bar);
    QTest::keyClicks(bar->patternEdit, QStringLiteral("1001"));
    window.openFile(file);
    QVERIFY(window.fileSession().isMapped());
    QTRY_VERIFY_WITH_TIMEOUT(!window.fileSession().isIndexing(), 20000);
    const qint64 held = window.fileSession().source()->sampleCount();
    QCOMPARE(held, qint64(content.size() - content.count('\r')));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QMutexLocker lock(&countsLock);
            return searchedCounts.contains(held);
        }(),
        20000);
    QVERIFY(QTest::qWaitFor([&] { return !controller->isSearching(); }, 20000));
    QCOMPARE(controller->matches()->count(), qint64(content.count("1001")));
}

QTEST_MAIN(TestLargeFile)

#include "tst_largefile.moc"
