// The window with a decode chain: the chain kept in the settings (a bad one
// dropped with a note), chosen in Tools > "Decode…", the view's samples
// those of a straight decode (pending first on a large file), the error
// count and input position in the status bar, and Find on decoded bits.

#include "decodechain.h"
#include "decodedialog.h"
#include "decodedopen.h"
#include "decodedsamplesource.h"
#include "findcontroller.h"
#include "mainwindow.h"
#include "raster.h"
#include "testsupport.h"

#include <QLabel>
#include <QtTest>

#include <vector>

namespace {

// The location follows QStandardPaths, so it points into the test area only once initTestCase()
// has switched test mode on.
QString settingsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("Varnel.ini"));
}

// Replaces the settings file whole, making its directory first, and has to run before the window
// under test is built. Failure ends the run with qFatal(), since a QVERIFY here would return from
// this helper alone and let the test go on.
void writeSettings(const QByteArray &content)
{
    QFile::remove(settingsPath());
    QDir().mkpath(QFileInfo(settingsPath()).path());
    QFile file(settingsPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the settings file");
}

// Turns chain text into a chain and aborts on text that does not parse. Empty text has to parse as
// well: the "none" row passes it and expects an empty chain back.
DecodeChain chainOf(const QString &text)
{
    DecodeChain chain;
    if (!DecodeChain::parse(text, chain))
        qFatal("bad chain in a test");
    return chain;
}

// IEEE Manchester written here from its definition: 1 as "01", 0 as "10".
QByteArray manchesterIeee(const QByteArray &bits)
{
    // The line comes out twice as long as the bits, so "1100" gives "01011010". Any character
    // other than '1' is coded as 0.
    QByteArray line;
    for (const char bit : bits)
        line += bit == '1' ? "01" : "10";
    return line;
}

// Null means that the window shows its samples without a decode, which badSavedChainDropped()
// relies on. The plain pointer keeps nothing alive, so it is fetched again after a change that may
// replace the source.
const DecodedSampleSource *decoded(const MainWindow &window)
{
    return dynamic_cast<const DecodedSampleSource *>(window.source().get());
}

// Meant for polling with QTRY_VERIFY, as the decode may go on in the background. It stays false
// while the source is not a decoded one, so it suits only windows with a chain. The cast is there
// because the window comes in as const.
bool decodeDone(const MainWindow &window)
{
    const DecodedSampleSource *source = decoded(window);
    return source && source->isComplete() && !const_cast<MainWindow &>(window).fileSession().isIndexing();
}

} // namespace

class TestDecodeWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void chainSavedAndRestored_data();
    void chainSavedAndRestored();
    void badSavedChainDropped_data();
    void badSavedChainDropped();
    void dialogEditsAndApplies();
    void dialogCancelKeepsChain();
    void largeFilePendingThenDecoded();
    void statusBar_data();
    void statusBar();
    void findOnDecodedBits();
    void errorsMarked_data();
    void errorsMarked();

private:
    // Shared by the tests of this class, so each one writes files under names of its own. The
    // directory goes away with the test object.
    QTemporaryDir dir;
};

void TestDecodeWindow::initTestCase()
{
    // Has to come before the first window or settingsPath() call, or the tests would delete and
    // rewrite the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
}

// Qt Test calls this before each test function and each data row, so a chain saved by one row
// cannot turn up in the next.
void TestDecodeWindow::init()
{
    QFile::remove(settingsPath());
}

void TestDecodeWindow::chainSavedAndRestored_data()
{
    QTest::addColumn<QString>("chain");
    QTest::newRow("two steps") << "manchester-ieee,uart:8n1";
    QTest::newRow("parameters") << "xor:0110,manchester-thomas:1,unrepeat:3";
    // An empty chain has to come back as empty and without the note, not be taken for a bad one.
    QTest::newRow("none") << "";
}

void TestDecodeWindow::chainSavedAndRestored()
{
    QFETCH(QString, chain);
    {
        // The inner block destroys this window before the second one is built, so the chain can
        // reach the second only through what was saved.
        MainWindow window;
        window.setDecodeChain(chainOf(chain));
        QCOMPARE(window.decodeChainEdit->text(), chain);
        window.close();
    }
    MainWindow restored;
    QCOMPARE(restored.fileSession().decodeChain().format(), chain);
    QCOMPARE(restored.decodeChainEdit->text(), chain);
    QVERIFY(restored.decodeChainEdit->isReadOnly());
    // The window is not shown here, so isVisible() would be false whatever the label's state.
    // isVisibleTo() tells whether the label would show along with the window.
    QVERIFY(!restored.findChild<QLabel *>(QStringLiteral("labelDecodeNote"))->isVisibleTo(&restored));
}

void TestDecodeWindow::badSavedChainDropped_data()
{
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("unknown step") << QByteArray("manchester,uart:8n1");
    QTest::newRow("bad parameter") << QByteArray("uart:9n1");
    // The steps on both sides of the gap are valid, yet the chain has to end up empty: one bad
    // step drops the whole chain, not just itself.
    QTest::newRow("empty step") << QByteArray("nrzi,,invert");
}

void TestDecodeWindow::badSavedChainDropped()
{
    QFETCH(QByteArray, saved);
    // QSettings reads an INI value with bare commas as a list of strings; the quotes keep the
    // chain in one piece.
    writeSettings("[File]\nDecode=\"" + saved + "\"\n");
    MainWindow window;
    QVERIFY(window.fileSession().decodeChain().isEmpty());
    QVERIFY(window.decodeChainEdit->text().isEmpty());
    const auto *note = window.findChild<QLabel *>(QStringLiteral("labelDecodeNote"));
    QVERIFY(note->isVisibleTo(&window));
    // The note has to quote the rejected text as it was saved, so that the user can see what was
    // lost.
    QVERIFY2(note->text().contains(QString::fromLatin1(saved)), qPrintable(note->text()));
    QVERIFY(note->text().contains(QStringLiteral("dropped")));
    // A file opens undecoded.
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("plain.txt"), "0110")));
    // Four characters give four samples; a Manchester step left in place would have made two of
    // them.
    QCOMPARE(window.source()->sampleCount(), qint64(4));
    QVERIFY(!decoded(window));
}

void TestDecodeWindow::dialogEditsAndApplies()
{
    const QByteArray data = "0100110111110000";
    MainWindow window;
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("dialog.txt"), manchesterIeee(data))));
    // The values start at -1, which no count can equal, so the comparisons below fail if the
    // dialog does not appear or is not a DecodeDialog.
    qint64 previewBits = -1;
    qint64 previewErrors = -1;
    QStringList order;
    // Set up before the action is triggered, because the checks right after trigger() need the
    // dialog to have been answered by then. The lambda writes its findings into the locals above.
    answerNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<DecodeDialog *>(modal);
        if (!dialog)
            return;
        const auto add = [dialog](const QString &name, const QString &parameter) {
            dialog->stepCombo->setCurrentText(name);
            dialog->parameterEdit->setText(parameter);
            dialog->addButton->click();
        };
        add(QStringLiteral("invert"), QString());
        add(QStringLiteral("manchester-ieee"), QString());
        // A bad parameter adds nothing and says why.
        add(QStringLiteral("uart"), QStringLiteral("9x1"));
        QVERIFY(!dialog->messageLabel->text().isEmpty());
        // The list is now invert, manchester-ieee, nrzi with nrzi selected. Two moves up give
        // nrzi, invert, manchester-ieee, and removing row 1 leaves nrzi, manchester-ieee.
        add(QStringLiteral("nrzi"), QString());
        // nrzi went in after the selected step; up to the top, invert out.
        dialog->upButton->click();
        dialog->upButton->click();
        for (int row = 0; row < dialog->stepList->count(); ++row)
            order << dialog->stepList->item(row)->text();
        dialog->stepList->setCurrentRow(1);
        dialog->removeButton->click();
        // Read after the last edit and before OK, so the numbers belong to the chain that is
        // applied.
        previewBits = dialog->previewBits();
        previewErrors = dialog->previewErrors();
        dialog->buttonBox->button(QDialogButtonBox::Ok)->click();
    });
    window.actionDecode->trigger();
    QCOMPARE(order, (QStringList{"nrzi", "invert", "manchester-ieee"}));
    QCOMPARE(window.fileSession().decodeChain().format(), QStringLiteral("nrzi,manchester-ieee"));
    QCOMPARE(window.decodeChainEdit->text(), QStringLiteral("nrzi,manchester-ieee"));
    // The preview decoded the file's bits with the chain as it was at OK.
    std::vector<quint8> line;
    for (const char c : manchesterIeee(data))
        line.push_back(c == '1');
    // The expected bits and errors come from one straight run over the 32 line bits. The nrzi step
    // changes the line before the Manchester step pairs it up, so the 16 bits of data are not what
    // comes out.
    ChainDecoder straight(chainOf(QStringLiteral("nrzi,manchester-ieee")));
    std::vector<quint8> expected;
    straight.feed(line.data(), qint64(line.size()), expected);
    QCOMPARE(previewBits, qint64(expected.size()));
    QCOMPARE(previewErrors, straight.state().errors);
    QTRY_VERIFY(decodeDone(window));
    QCOMPARE(window.source()->sampleCount(), qint64(expected.size()));
}

void TestDecodeWindow::dialogCancelKeepsChain()
{
    MainWindow window;
    window.setDecodeChain(chainOf(QStringLiteral("manchester-ieee")));
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("cancel.txt"), manchesterIeee("1100"))));
    QTRY_VERIFY(decodeDone(window));
    // Holding the snapshot keeps the old source alive, so a newly made one cannot land at the same
    // address and pass for it in the last comparison.
    const SampleSnapshot before = window.source();
    bool answered = false;
    answerNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<DecodeDialog *>(modal);
        if (!dialog)
            return;
        // True only if the dialog opened with the window's one step in its list. The step is then
        // removed, so that Cancel has an edit to throw away.
        answered = dialog->stepList->count() == 1;
        dialog->removeButton->click();
        dialog->buttonBox->button(QDialogButtonBox::Cancel)->click();
    });
    window.actionDecode->trigger();
    QVERIFY(answered);
    QCOMPARE(window.fileSession().decodeChain().format(), QStringLiteral("manchester-ieee"));
    // Compares the sources themselves, not their samples: decoding again to the same bits would
    // fail here.
    QCOMPARE(window.source(), before);
}

void TestDecodeWindow::largeFilePendingThenDecoded()
{
    // 48 Mi bits: the decode runs past the first stretch in the background.
    const QString path = writeFile(dir, QStringLiteral("large.bin"), randomBytes(6 << 20, 24));
    const QString chainText = QStringLiteral("xor:0110,manchester-thomas,nrzs");
    MainWindow window;
    window.comboBoxInput->setCurrentIndex(int(InputMode::BytesMsbFirst));
    window.setDecodeChain(chainOf(chainText));
    // Opened without openAndWait(), so that the source can be looked at while its decode is still
    // under way.
    window.openFile(path);
    const DecodedSampleSource *first = decoded(window);
    QVERIFY(first);
    QVERIFY(!first->isComplete());
    QVERIFY(first->readySamples() < first->sampleCount());
    // What is not decoded yet reads as nothing, never as other samples.
    quint8 value = 0;
    QCOMPARE(first->read(first->readySamples(), 1, &value), qint64(0));
    const auto *counting = window.findChild<QLabel *>(QStringLiteral("labelCounting"));
    QVERIFY(counting->isVisibleTo(&window));
    QVERIFY(counting->text().startsWith(QStringLiteral("decoding")));
    // Another "Bit:" decodes again, grouped anew.
    enterText(window.cntBitLineEdit, QStringLiteral("3"));
    QCOMPARE(window.source()->bitsPerSample(), 3);

    // The usual five seconds of QTRY_VERIFY may be too short for this many bits.
    QTRY_VERIFY_WITH_TIMEOUT(decodeDone(window), 120000);
    QVERIFY(!counting->isVisibleTo(&window));
    QCOMPARE(window.photoWidget->data(), window.source());
    const std::vector<quint8> bits = readFirstBits(path, InputMode::BytesMsbFirst, qint64(48) << 20);
    QCOMPARE(qint64(bits.size()), qint64(48) << 20);
    ChainDecoder straight(chainOf(chainText));
    std::vector<quint8> expected;
    straight.feed(bits.data(), qint64(bits.size()), expected);
    const SampleSnapshot source = window.source();
    // Whole samples only: one or two bits left over at the end make no sample, so 11 decoded bits
    // give 3.
    QCOMPARE(source->sampleCount(), qint64(expected.size()) / 3);
    std::vector<quint8> samples(size_t(source->sampleCount()));
    QCOMPARE(source->read(0, qint64(samples.size()), samples.data()), qint64(samples.size()));
    for (size_t k = 0; k < samples.size(); ++k) {
        // The earliest bit is the highest one: the bits 1, 0, 1 make 4 + 0 + 1 = 5.
        const int wanted = expected[3 * k] << 2 | expected[3 * k + 1] << 1 | expected[3 * k + 2];
        if (samples[k] != wanted)
            QFAIL(qPrintable(QStringLiteral("sample %1 is %2, not %3").arg(k).arg(samples[k]).arg(wanted)));
    }
    QCOMPARE(decoded(window)->errorCount(), straight.state().errors);
}

void TestDecodeWindow::statusBar_data()
{
    QTest::addColumn<qint64>("pos");
    QTest::addColumn<QString>("inputText");
    // Pairs 01 10 11 01 00 10: bits 1 0, an error, 1, an error, 0.
    QTest::newRow("first") << qint64(0) << "Input bit: 1";
    QTest::newRow("second") << qint64(1) << "Input bit: 3";
    QTest::newRow("after an error") << qint64(2) << "Input bit: 7";
    QTest::newRow("after two") << qint64(3) << "Input bit: 11";
    // Position 4 equals the sample count, so there is no input bit to name and a dash is shown.
    QTest::newRow("past the end") << qint64(4) << "Input bit: –";
}

void TestDecodeWindow::statusBar()
{
    QFETCH(qint64, pos);
    QFETCH(QString, inputText);
    MainWindow window;
    window.setDecodeChain(chainOf(QStringLiteral("manchester-ieee")));
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("status.txt"), "011011010010")));
    QTRY_VERIFY(decodeDone(window));
    QCOMPARE(window.source()->sampleCount(), qint64(4));
    const auto *errors = window.findChild<QLabel *>(QStringLiteral("labelDecodeErrors"));
    QVERIFY(errors->isVisibleTo(&window));
    QCOMPARE(errors->text(), QStringLiteral("Decode errors: 2"));
    // Emitted by hand in place of moving the cursor, which also lets the position past the last
    // sample be sent.
    emit window.photoWidget->sigCurPosChanged(pos, 0, pos, 0);
    const auto *input = window.findChild<QLabel *>(QStringLiteral("labelInputPosition"));
    QVERIFY(input->isVisibleTo(&window));
    QCOMPARE(input->text(), inputText);

    // Without a chain neither shows.
    window.setDecodeChain(DecodeChain());
    QVERIFY(!errors->isVisibleTo(&window));
    QVERIFY(!input->isVisibleTo(&window));
}

void TestDecodeWindow::findOnDecodedBits()
{
    // "1111" is in the decoded bits only: the line holds no four ones.
    const QByteArray data = "0011110100111100";
    MainWindow window;
    window.setDecodeChain(chainOf(QStringLiteral("manchester-ieee")));
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("find.txt"), manchesterIeee(data))));
    QTRY_VERIFY(decodeDone(window));
    auto *controller = window.findChild<FindController *>(QStringLiteral("findController"));
    controller->find(QStringLiteral("1111"), 0);
    QTRY_VERIFY(!controller->isSearching() && controller->matches());
    std::vector<qint64> offsets;
    // Each step goes on one past the last match start, and a negative result ends the walk. The
    // runs of four ones in the data start at 2 and 10.
    for (qint64 at = controller->matches()->nextFrom(0); at >= 0; at = controller->matches()->nextFrom(at + 1))
        offsets.push_back(at);
    QCOMPARE(offsets, (std::vector<qint64>{2, 10}));
    // Every decoded bit was searched, though the line holds twice as many.
    auto *status = window.findChild<QLabel *>(QStringLiteral("statusLabel"));
    QVERIFY(status);
    QCOMPARE(status->text(), QStringLiteral("2 matches"));
}

void TestDecodeWindow::errorsMarked_data()
{
    // Where samples 2 (the error) and 4 show, in pixels of the view and of
    // the export: one row of five at period 5, or rows at the matches of
    // "10" (samples 0 and 2), where sample 2 starts the second row.
    QTest::addColumn<bool>("rowsAtMatches");
    QTest::addColumn<QPoint>("errorAt");
    QTest::addColumn<QPoint>("plainAt");
    QTest::addColumn<QSize>("exportSize");
    // Points are 4 pixels wide, so sample 2 covers x 8 to 11 and sample 4 covers x 16 to 19. Five
    // points in one row make 20 x 4.
    QTest::newRow("period raster") << false << QPoint(9, 1) << QPoint(17, 1) << QSize(20, 4);
    // The first row holds samples 0 and 1, the second 2, 3 and 4. Sample 2 is then at x 0 to 3 and
    // sample 4 at x 8 to 11, both in y 4 to 7. The longer row sets the width, 3 x 4 = 12.
    QTest::newRow("rows at matches") << true << QPoint(1, 5) << QPoint(9, 5) << QSize(12, 8);
}

void TestDecodeWindow::errorsMarked()
{
    QFETCH(bool, rowsAtMatches);
    QFETCH(QPoint, errorAt);
    QFETCH(QPoint, plainAt);
    QFETCH(QSize, exportSize);
    // Pairs 01 10 11 01 10 01: samples 1 0 1 0 1, the error where sample 2
    // starts.
    MainWindow window;
    window.show();
    window.setDecodeChain(chainOf(QStringLiteral("manchester-ieee")));
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("marks.txt"), "011011011001")));
    QTRY_VERIFY(decodeDone(window));
    QCOMPARE(window.source()->sampleCount(), qint64(5));
    // The bad pair yields no sample itself, so the error is booked on the next one decoded, sample
    // 2.
    QCOMPARE(window.source()->errorSamples(0, 4), (std::vector<qint64>{2}));
    window.spinBoxStrLength->setValue(5);
    window.spinBoxPointSize->setValue(4);
    if (rowsAtMatches) {
        auto *controller = window.findChild<FindController *>(QStringLiteral("findController"));
        controller->find(QStringLiteral("10"), 0);
        QTRY_VERIFY(!controller->isSearching() && controller->matches());
        window.actionRowsAtMatches->setChecked(true);
        QTRY_VERIFY(window.photoWidget->matchRows() != nullptr);
    }
    // repaint() draws at once instead of queuing an update, so the raster read next is up to date.
    window.photoWidget->repaint();
    const QImage &view = window.photoWidget->viewRaster();
    QCOMPARE(view.pixel(errorAt), decodeErrorColor);
    // Samples 2 and 4 both have the value 1, so the error mark is what makes their colours differ.
    QCOMPARE(view.pixel(plainAt), window.photoWidget->colors()[1]);

    const QString path = dir.filePath(QStringLiteral("marks.png"));
    QSignalSpy finished(&window, &MainWindow::imageExportFinished);
    window.exportImage(path, ImageExportChoice());
    // wait() sees only signals that arrive after it starts. If the export had finished before
    // that, it would time out, and the spy's count settles it.
    QVERIFY(finished.wait(30000) || finished.size() == 1);
    const QImage exported(path);
    QCOMPARE(exported.size(), exportSize);
    QCOMPARE(exported.pixel(errorAt), decodeErrorColor);
    QCOMPARE(exported.pixel(plainAt), window.photoWidget->colors()[1]);
}

QTEST_MAIN(TestDecodeWindow)
#include "tst_decodewindow.moc"
