// Files read as bytes: the bits of every byte, most or least significant
// first, cut into groups of "Bit:" bits. Each case is checked against the
// text that holds the same bits.
#include "byteconversion.h"
#include "clicommand.h"
#include "mainwindow.h"
#include "sampleload.h"
#include "testsupport.h"

#include <QClipboard>
#include <QComboBox>
#include <QCommandLineParser>
#include <QLabel>
#include <QProgressDialog>
#include <QSettings>
#include <QtTest>

// Each _data slot fills a table of rows, and Qt Test runs the slot of the same name without that
// ending once for each row. The expected samples come from bitText() and textValues(), which go
// through the bits as characters, one group at a time, and so do not call the conversion they
// check.
class TestByteMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void conversion_data();
    void conversion();
    void loads_data();
    void loads();
    void binaryLooks_data();
    void binaryLooks();
    void windowReadsBytes();
    void copyGivesBits();
    void hint();
    void settingsKey_data();
    void settingsKey();
    void noCapPastTwoGigasamples();
    void cliInputOption_data();
    void cliInputOption();

private:
    QTemporaryDir dir;
};

namespace {

// The file's bits as the characters "0" and "1", in reading order.
QByteArray bitText(const QByteArray &bytes, bool lsbFirst)
{
    QByteArray text;
    for (const char c : bytes) {
        for (int j = 0; j < 8; ++j) {
            // 0x0f gives "00001111" with the most significant bit first, as the shifts run from 7
            // down to 0, and "11110000" with the least significant first.
            const int shift = lsbFirst ? j : 7 - j;
            text += char('0' + ((uchar(c) >> shift) & 1));
        }
    }
    return text;
}

// What a text file holding those bits gives.
QVector<quint8> textValues(const QByteArray &text, int bits, qint64 start)
{
    QVector<quint8> values;
    // The start counts groups, not bits. The loop ends when a whole group no longer fits, so 24
    // characters at 5 bits give 4 values and the last 4 characters are dropped; a start past the
    // end gives an empty vector. The first character of a group is its highest bit in both orders.
    for (qint64 at = start * bits; at + bits <= text.size(); at += bits)
        values.append(quint8(text.mid(int(at), bits).toInt(nullptr, 2)));
    return values;
}

void enter(QLineEdit *edit, const QString &text)
{
    enterText(edit, text);
}

// Depends on the test mode set in initTestCase(): without it this would be the settings file of
// the user who runs the tests, and init() would delete it.
QString settingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/Varnel.ini");
}

} // namespace

void TestByteMode::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
}

void TestByteMode::init()
{
    // Qt Test calls init() before every row, so an input mode saved by one window cannot decide
    // how the next window starts. A missing file only makes remove() return false, which is
    // ignored.
    QFile::remove(settingsPath());
}

void TestByteMode::conversion_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("lsbFirst");
    QTest::addColumn<int>("firstBit");

    const QByteArray one("\xa5", 1);
    const QByteArray mixed = randomBytes(67, 1);
    const QByteArray runs = QByteArray(9, '\0') + QByteArray(9, '\xff') + QByteArray(3, '\x0f');
    for (int bits = 1; bits <= 8; ++bits) {
        for (const bool lsb : {false, true}) {
            const QByteArray order = lsb ? "LSB" : "MSB";
            // From the first, a middle and the last bit of a byte. One byte from bit 7 leaves a
            // single bit, so beyond 1 bit per group the expected vector is empty and the
            // conversion is asked for 0 groups.
            for (const int first : {0, 3, 7}) {
                const QByteArray tail =
                    order + ", " + QByteArray::number(bits) + " bits from bit " + QByteArray::number(first);
                QTest::newRow("one byte, " + tail) << one << bits << lsb << first;
                QTest::newRow("mixed, " + tail) << mixed << bits << lsb << first;
                QTest::newRow("runs, " + tail) << runs << bits << lsb << first;
            }
        }
    }
}

void TestByteMode::conversion()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, bits);
    QFETCH(bool, lsbFirst);
    QFETCH(int, firstBit);

    // firstBit counts in reading order: bit 3 of a byte has the weight 16 with the most
    // significant first and 8 with the least significant first.
    const QByteArray text = bitText(bytes, lsbFirst).mid(firstBit);
    const QVector<quint8> expected = textValues(text, bits, 0);
    QVector<quint8> actual(expected.size());
    convertBitGroups(reinterpret_cast<const uchar *>(bytes.constData()), firstBit, bits, lsbFirst, actual.data(),
                     actual.size());
    QCOMPARE(actual, expected);
}

void TestByteMode::loads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("lsbFirst");
    QTest::addColumn<qint64>("start");

    // Long enough to cross the reader's blocks, with tails that fill no group.
    const QByteArray big = randomBytes((1 << 20) + 4321, 2);
    for (int bits = 1; bits <= 8; ++bits) {
        for (const bool lsb : {false, true}) {
            const QByteArray name = QByteArray(lsb ? "LSB" : "MSB") + ", " + QByteArray::number(bits) + " bits";
            QTest::newRow(name + ", one byte") << QByteArray("\x3c", 1) << bits << lsb << qint64(0);
            QTest::newRow(name + ", from a start") << randomBytes(1000, 3) << bits << lsb << qint64(77);
            // The start is in samples, so it can fall inside a byte: at 3 bits it is sample 3005,
            // bit 9015, which is bit 7 of byte 1126.
            QTest::newRow(name + ", long") << big << bits << lsb << qint64(bits * 1000 + 5);
        }
    }
    // Bytes that a read in text mode could fold or stop at. All 6 must arrive: 48 bits make 16
    // samples of 3 bits, and 15 of them are left from start 1.
    QTest::newRow("carriage returns stay bytes") << QByteArray("\r\n\r\r\n\x1a", 6) << 3 << false << qint64(1);
}

void TestByteMode::loads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, bits);
    QFETCH(bool, lsbFirst);
    QFETCH(qint64, start);

    const QString path = writeFile(dir, QStringLiteral("bytes.bin"), bytes);
    SampleVector samples;
    LoadPlan plan;
    const InputMode mode = lsbFirst ? InputMode::BytesLsbFirst : InputMode::BytesMsbFirst;
    QCOMPARE(loadSampleFile(path, bits, start, samples, &plan, mode), LoadStatus::Loaded);
    const QVector<quint8> expected = textValues(bitText(bytes, lsbFirst), bits, start);
    // The plan counts the samples of the whole file, those before the start included: 1000 bytes
    // at 3 bits give 2666, while only 2589 are loaded from start 77.
    QCOMPARE(plan.sampleCount, qint64(bytes.size()) * 8 / bits);
    QCOMPARE(QVector<quint8>(samples.cbegin(), samples.cend()), expected);
}

void TestByteMode::binaryLooks_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("binary");
    QTest::newRow("bits") << QByteArray("0110 1001\n0001\r\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // With the next row this places the limit: 3 characters in 100 other than bits still pass as
    // text, 6 in 100 do not.
    QTest::newRow("a few letters") << (QByteArray(97, '1') + "abc") << false;
    QTest::newRow("six percent letters") << (QByteArray(94, '0') + "abcdef") << true;
    QTest::newRow("random bytes") << randomBytes(4096, 4) << true;
    // A byte order mark, then a zero byte after every character. 9 of the 20 bytes are zeros,
    // which must not make the head count as binary.
    QByteArray utf16("\xff\xfe", 2);
    for (const char c : QByteArray("0101\n1100"))
        utf16 += QByteArray(1, c) + '\0';
    QTest::newRow("UTF-16 bits") << utf16 << false;
}

void TestByteMode::binaryLooks()
{
    QFETCH(QByteArray, head);
    QTEST(looksBinary(head), "binary");
}

void TestByteMode::windowReadsBytes()
{
    // In 5-bit samples these bytes give 16, 4, 7, 31 with the most significant bit first and 16,
    // 7, 24, 0 with the least significant first; 4 bits are left over.
    const QByteArray bytes("\x81\x0f\xf0", 3);
    MainWindow window;
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("three.bin"), bytes)));
    QCOMPARE(window.comboBoxInput->currentText(), QStringLiteral("Text 0/1"));
    QCOMPARE(window.labelInput->text(), QStringLiteral("Input:"));

    window.comboBoxInput->setCurrentIndex(1);
    QVERIFY(waitForLoad(window));
    QCOMPARE(window.comboBoxInput->currentText(), QStringLiteral("Bytes, MSB first"));
    QCOMPARE(window.loadedSamples()->data().size(), 24);
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: 24"));
    QCOMPARE(window.windowTitle(), QStringLiteral("three.bin - Varnel"));
    QCOMPARE(QVector<quint8>(window.loadedSamples()->data().cbegin(), window.loadedSamples()->data().cend()),
             textValues(bitText(bytes, false), 1, 0));

    enter(window.cntBitLineEdit, QStringLiteral("5"));
    QCOMPARE(QVector<quint8>(window.loadedSamples()->data().cbegin(), window.loadedSamples()->data().cend()),
             textValues(bitText(bytes, false), 5, 0));
    QCOMPARE(window.photoWidget->property("colorCnt").toInt(), 32);
    enter(window.numBlockLineEdit, QStringLiteral("2"));
    QCOMPARE(QVector<quint8>(window.loadedSamples()->data().cbegin(), window.loadedSamples()->data().cend()),
             textValues(bitText(bytes, false), 5, 2));
    // Past the end: brought to the end (4 samples of 5 bits), nothing shown.
    enter(window.numBlockLineEdit, QStringLiteral("9"));
    QCOMPARE(window.numBlockLineEdit->text(), QStringLiteral("4"));
    QVERIFY(window.loadedSamples()->data().isEmpty());

    // Back to 0 before the mode changes, since a start of 4 would leave nothing to compare. The 5
    // bits stay as entered.
    enter(window.numBlockLineEdit, QStringLiteral("0"));
    window.comboBoxInput->setCurrentIndex(2);
    QVERIFY(waitForLoad(window));
    QCOMPARE(QVector<quint8>(window.loadedSamples()->data().cbegin(), window.loadedSamples()->data().cend()),
             textValues(bitText(bytes, true), 5, 0));
}

void TestByteMode::copyGivesBits()
{
    const QByteArray bytes = randomBytes(100, 5);
    MainWindow window;
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("copy.bin"), bytes)));
    window.comboBoxInput->setCurrentIndex(2);
    QVERIFY(waitForLoad(window));
    enter(window.cntBitLineEdit, QStringLiteral("3"));
    enter(window.numBlockLineEdit, QStringLiteral("4"));

    const QByteArray text = bitText(bytes, true);
    // Emitted directly, with no mouse input: 7 samples from loaded sample 10. The loaded samples
    // begin at sample 4 of the file, so the copy starts at sample 14, character 42, and has 21
    // characters.
    emit window.photoWidget->sigSelChanged(10, 7);
    window.actionCopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(text.mid((4 + 10) * 3, 21)));
    // Past the end: what there is.
    const int last = window.loadedSamples()->data().size() - 2;
    emit window.photoWidget->sigSelChanged(last, 10);
    window.actionCopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(text.mid((4 + last) * 3, 6)));
}

void TestByteMode::hint()
{
    MainWindow window;
    auto *hintLabel = window.findChild<QLabel *>(QStringLiteral("labelInputHint"));
    QVERIFY(hintLabel);
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("plain.txt"), QByteArray("01101001"))));
    QVERIFY(hintLabel->isHidden());
    // Line breaks are read as samples: the hint names the mode that skips them.
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("bits.txt"), QByteArray("0110\n1001\n"))));
    QVERIFY(!hintLabel->isHidden());
    QVERIFY(hintLabel->text().contains(QStringLiteral("line breaks")));
    QVERIFY(hintLabel->text().contains(QStringLiteral("\"Text 0/1, others skipped\"")));
    window.comboBoxInput->setCurrentIndex(3);
    QVERIFY(waitForLoad(window));
    QVERIFY(hintLabel->isHidden());
    QCOMPARE(window.loadedSamples()->data().size(), 8);
    window.comboBoxInput->setCurrentIndex(0);
    QVERIFY(waitForLoad(window));
    QVERIFY(!hintLabel->isHidden());

    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("binary.bin"), randomBytes(70000, 6))));
    QVERIFY(!hintLabel->isHidden());
    QVERIFY(hintLabel->text().contains(QStringLiteral("\"Input:\"")));
    // Nothing else changes for the text load.
    QCOMPARE(window.loadedSamples()->data().size(), 70000);

    window.comboBoxInput->setCurrentIndex(1);
    QVERIFY(waitForLoad(window));
    QVERIFY(hintLabel->isHidden());
}

void TestByteMode::settingsKey_data()
{
    QTest::addColumn<QByteArray>("stored"); // null: no key
    QTest::addColumn<int>("index");
    // A null array leaves the key out of the file; an empty one would write the key with no value.
    QTest::newRow("missing") << QByteArray() << 0;
    // QSettings turns this notation into a QRect, so the stored value is not a string at all.
    QTest::newRow("garbage") << QByteArray("@Rect(1 2 3 4)") << 0;
    QTest::newRow("unknown word") << QByteArray("bytes") << 0;
    QTest::newRow("text") << QByteArray("text") << 0;
    QTest::newRow("bytes-msb") << QByteArray("bytes-msb") << 1;
    QTest::newRow("bytes-lsb") << QByteArray("bytes-lsb") << 2;
    QTest::newRow("text-01") << QByteArray("text-01") << 3;
    QTest::newRow("unpacked") << QByteArray("unpacked") << 4;
}

void TestByteMode::settingsKey()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, index);

    QVERIFY(QDir().mkpath(QFileInfo(settingsPath()).path()));
    {
        // The braces close the file, so its text is written out before the window reads the
        // settings.
        QFile ini(settingsPath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Path]\nRecentFilePath=/nowhere\n");
        if (!stored.isNull())
            ini.write("[File]\nInput=" + stored + "\n");
    }
    // In the order of the combo box. The rows with no valid word expect index 0, and the window
    // then writes "text" over what was stored.
    const QStringList names{QStringLiteral("text"), QStringLiteral("bytes-msb"), QStringLiteral("bytes-lsb"),
                            QStringLiteral("text-01"), QStringLiteral("unpacked")};
    // The byte 0x01: a character, eight bits, no "0"/"1" character, one unpacked bit.
    const int loadedSizes[] = {1, 8, 8, 0, 1};
    {
        // The window is closed and destroyed before the settings are read back below, so whatever
        // it saves by then is in the file.
        MainWindow window;
        QCOMPARE(window.comboBoxInput->currentIndex(), index);
        // The choice is used by the next load.
        QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("k.bin"), QByteArray("\x01", 1))));
        QCOMPARE(window.loadedSamples()->data().size(), loadedSizes[index]);
        window.close();
    }
    const QSettings settings(settingsPath(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("File/Input")).toString(), names.at(index));
    QCOMPARE(settings.value(QStringLiteral("Path/RecentFilePath")).toString(), dir.filePath(QStringLiteral("k.bin")));
}

void TestByteMode::noCapPastTwoGigasamples()
{
    // 2^28 + 10 bytes: 2^31 + 80 one-bit samples, sparse on disk. No load
    // holds them: the file opens mapped, whole, without a progress dialog.
    const QString path = writeFile(dir, QStringLiteral("huge.bin"), QByteArray("\x80", 1));
    QFile huge(path);
    // The added bytes are zeros, so the 0x80 written first leaves one sample of 1 at the very
    // start.
    QVERIFY(huge.resize((qint64(1) << 28) + 10));

    MainWindow window;
    window.setLoadEventInterval(0);
    window.comboBoxInput->setCurrentIndex(1);
    int dialogs = 0;
    const LoadWatcher watcher(window, [&dialogs](QProgressDialog *) { ++dialogs; });
    QVERIFY(openAndWait(window, path));
    huge.remove();

    QCOMPARE(dialogs, 0);
    QCOMPARE(window.windowTitle(), QStringLiteral("huge.bin - Varnel"));
    const SampleSnapshot source = window.source();
    QCOMPARE(source->sampleCount(), (qint64(1) << 31) + 80);
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: %1").arg((qint64(1) << 31) + 80));
    QCOMPARE(source->valueAt(0), 1);
    QCOMPARE(source->valueAt(1), 0);
    // The last sample, and below it the first index past the end, which gives -1. Both are beyond
    // the range of int, hence the qint64 arithmetic.
    QCOMPARE(source->valueAt((qint64(1) << 31) + 79), 0);
    QCOMPARE(source->valueAt((qint64(1) << 31) + 80), -1);
}

void TestByteMode::cliInputOption_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("mode");
    QTest::newRow("default") << QString() << true << int(InputMode::Text);
    QTest::newRow("text") << QStringLiteral("text") << true << int(InputMode::Text);
    QTest::newRow("bytes-msb") << QStringLiteral("bytes-msb") << true << int(InputMode::BytesMsbFirst);
    QTest::newRow("bytes-lsb") << QStringLiteral("bytes-lsb") << true << int(InputMode::BytesLsbFirst);
    QTest::newRow("unknown") << QStringLiteral("bytes") << false << int(InputMode::Text);
}

void TestByteMode::cliInputOption()
{
    QFETCH(QString, value);
    QFETCH(bool, ok);

    QCommandLineParser parser;
    parser.addOptions(inputOptions());
    // parse() takes the first entry as the program's name and skips it, so the options start at
    // the second.
    QStringList arguments{QStringLiteral("period")};
    if (!value.isNull())
        arguments << QStringLiteral("--input") << value;
    QVERIFY(parser.parse(arguments));
    QString error;
    QTextStream err(&error);
    CliInput input;
    QCOMPARE(readInputOptions(parser, QStringLiteral("f.bin"), input, err), ok);
    QTEST(int(input.mode), "mode");
    QCOMPARE(error.isEmpty(), ok);

    if (ok) {
        const QByteArray bytes("\xc3\x5a", 2);
        input.path = writeFile(dir, QStringLiteral("cli.bin"), bytes);
        SampleVector samples;
        QCOMPARE(loadInput(input, samples, err), 0);
        // Text mode makes one sample of each character, and as neither byte is "0" or "1" both are
        // 0. The byte modes give 16 samples of one bit.
        const QVector<quint8> expected = input.mode == InputMode::Text
                                             ? QVector<quint8>{0, 0}
                                             : textValues(bitText(bytes, input.mode == InputMode::BytesLsbFirst), 1, 0);
        QCOMPARE(QVector<quint8>(samples.cbegin(), samples.cend()), expected);
    }
}

VARNEL_TEST_MAIN(TestByteMode)
#include "tst_bytemode.moc"
