/*
 * Checks what the window's Copy action puts on the clipboard against the characters of the file it
 * has open. The tests write a file to a temporary folder, set bits per sample and start through
 * the tool-bar inputs where they need them, report a selection through the view's signal and
 * trigger the action. In a plain file a selection covers selLength * bits characters from (start +
 * selStart) * bits on. A finished load reports the view's own selection, so one sent by signal has
 * to follow the load it is meant for. The clipboard outlives the windows, so most tests first put
 * a known text there.
 */
#include "mainwindow.h"
#include "testsupport.h"

#include <QtTest>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

// Unlike any text a copy here should give, so a copy of nothing (empty clipboard) and no copy at
// all (this text) can be told apart.
const QString untouched = QStringLiteral("clipboard before the copy");

QString clipboardText()
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

// Types a value into one of the tool-bar inputs and presses Return there.
void enterInput(QLineEdit *input, qint64 value)
{
    // Setting the text is not a press of Return, so the signal is emitted by hand. That also goes
    // around any validator on the input: the value reaches the connected slots whether or not it
    // could have been typed.
    input->setText(QString::number(value));
    emit input->returnPressed();
    // The new value can start a load, and a copy made before its end would meet a state the tests
    // do not mean. If the input sits in some other window, the cast gives null and there is no
    // wait.
    if (auto *window = qobject_cast<MainWindow *>(input->window()))
        waitForLoad(*window);
}

// What a copy gives for the selection (selStart, selLength), the clipboard
// having held another text before.
QString copySelection(MainWindow &window, int selStart, int selLength)
{
    // The order matters: marker first, then the selection, then the copy. Set later, the marker
    // would overwrite the result.
    QGuiApplication::clipboard()->setText(untouched);
    // Tells the window of a selection that the view itself does not have. It holds until the view
    // next reports its own, as it does at the end of a load.
    emit window.photoWidget->sigSelChanged(selStart, selLength);
    window.actionCopy->trigger();
    return clipboardText();
}

} // namespace

// Each test makes its own window, and its own temporary folder where it needs files, so they can
// run alone or in any order. A slot ending in _data supplies the rows for the slot named before
// the suffix.
class TestCopy : public QObject
{
    Q_OBJECT
private slots:
    // Runs before the tests. Test mode sends the writable QStandardPaths locations to separate
    // folders, away from the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void copiesFileCharacters_data();
    void copiesFileCharacters();
    void copiesEmptyWithoutOpenFile();
    void zeroLengthReport_data();
    void zeroLengthReport();
    void copiesEmptyAfterFailedOpen();
    void keepsSelectionAcrossReload();
    void positionsBeyond31Bits_data();
    void positionsBeyond31Bits();
    void doesNotCopyDuringLoad();
    void copiesCharactersShown_data();
    void copiesCharactersShown();
};

// Rows give the expected text outright, so the position rule is checked against literal values.
// Line feeds count as characters like the others, and a selection that runs past the end gives
// what is left, down to an empty text.
void TestCopy::copiesFileCharacters_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("expected");

    // 62 different characters: a copy that starts one place off or is one too long cannot match by
    // chance, as it could with zeros and ones.
    const QByteArray letters = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // (10 + 3) * 2 = 26 is the first character and 3 * 2 = 6 the number of them.
    QTest::newRow("two bits from start 10") << letters << 2 << 10 << 3 << 3 << QString::fromLatin1(letters.mid(26, 6));
    QTest::newRow("one bit, one sample") << letters << 1 << 0 << 7 << 1 << "7";
    QTest::newRow("eight bits") << letters << 8 << 1 << 2 << 2 << QString::fromLatin1(letters.mid(24, 16));
    QTest::newRow("line feeds inside") << QByteArray("0101\n1100\n0011\n") << 1 << 0 << 2 << 6 << "01\n110";
    // (5 + 3) * 1 = 8 is the last 0 of the second line. Ten characters are asked for, but the file
    // has just that one and the line feed after it.
    QTest::newRow("line feed at the end") << QByteArray("0101\n1100\n") << 1 << 5 << 3 << 10 << "0\n";
    QTest::newRow("past the end") << letters << 1 << 0 << 58 << 10 << "WXYZ";
    // (4 + 14) * 3 = 54, and 15 characters are asked for where 62 - 54 = 8 remain.
    QTest::newRow("past the end, three bits") << letters << 3 << 4 << 14 << 5 << "STUVWXYZ";
    QTest::newRow("starting past the end") << letters << 1 << 0 << 70 << 3 << "";
    // The start alone is still inside the file, at character 60; adding the selection gives (30 +
    // 2) * 2 = 64, past the 62 there are.
    QTest::newRow("starting past the end by start") << letters << 2 << 30 << 2 << 1 << "";
    QTest::newRow("length 0") << letters << 1 << 0 << 3 << 0 << "";
}

void TestCopy::copiesFileCharacters()
{
    QFETCH(QByteArray, content);
    QFETCH(int, bits);
    QFETCH(int, start);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    MainWindow window;
    window.openFile(writeFile(dir, QStringLiteral("data.txt"), content));
    enterInput(window.cntBitLineEdit, bits);
    enterInput(window.numBlockLineEdit, start);
    // Makes sure the window kept the start as entered. Had it changed the value, the expected text
    // would belong to another position.
    QCOMPARE(window.numBlockLineEdit->text(), QString::number(start));

    QCOMPARE(copySelection(window, selStart, selLength), expected);
}

// Without a file the copy still has to replace the marker, by an empty text; leaving the clipboard
// alone fails here.
void TestCopy::copiesEmptyWithoutOpenFile()
{
    MainWindow window;
    QCOMPARE(copySelection(window, 0, 5), QString());
}

void TestCopy::zeroLengthReport_data()
{
    QTest::addColumn<int>("inputIndex"); // "Input:": text, bytes MSB first
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("copyEnabled");

    QTest::newRow("text") << 0 << QByteArray("0110100111") << true;
    QTest::newRow("bytes") << 1 << QByteArray("\x5a\xa5") << true;
    QTest::newRow("empty file") << 0 << QByteArray() << false;
}

// With samples loaded, a selection report of length 0 leaves Copy enabled,
// and Copy then puts an empty text on the clipboard. Without samples there
// is nothing to copy.
void TestCopy::zeroLengthReport()
{
    QFETCH(int, inputIndex);
    QFETCH(QByteArray, content);
    QFETCH(bool, copyEnabled);

    QTemporaryDir dir;
    MainWindow window;
    window.comboBoxInput->setCurrentIndex(inputIndex);
    window.openFile(writeFile(dir, QStringLiteral("data.bin"), content));
    waitForLoad(window);
    // Guards the rows: samples must be there exactly when the file has content, since that is what
    // decides whether Copy stays enabled.
    QCOMPARE(window.loadedSamples()->data().isEmpty(), content.isEmpty());
    // A selection of two samples comes first, so the report of length 0 has something to take back
    // in the status text and the action.
    emit window.photoWidget->sigSelChanged(3, 2);
    emit window.photoWidget->sigSelChanged(3, 0);
    QCOMPARE(window.actionCopy->isEnabled(), copyEnabled);
    QCOMPARE(window.labelStatusSel->text(), QStringLiteral("Sel: 0"));
    if (!copyEnabled)
        return;
    QGuiApplication::clipboard()->setText(untouched);
    window.actionCopy->trigger();
    QCOMPARE(clipboardText(), QString());
}

void TestCopy::copiesEmptyAfterFailedOpen()
{
    QTemporaryDir dir;
    MainWindow window;
    window.openFile(writeFile(dir, QStringLiteral("data.txt"), "0110"));
    // Shows that a file was open and could be copied from; without this the empty result further
    // down would prove nothing.
    QCOMPARE(copySelection(window, 1, 2), QStringLiteral("11"));

    // A folder cannot be opened; the previous file is closed by the attempt.
    answerNextModal([](QWidget *modal) {
        // A message box is answered with Ok and another kind of modal window is closed, so neither
        // is left waiting for a user.
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->button(QMessageBox::Ok)->click();
        else
            modal->close();
    });
    window.openFile(dir.path());
    // The same selection gave "11" a moment ago. Now the text must be empty, not characters kept
    // from the file that was open before.
    QCOMPARE(copySelection(window, 1, 2), QString());
}

// Uses key presses rather than the signal, so the view really holds the selection and can report
// it again after each reload. Samples 2 to 4 are characters 2 to 4 at one bit ("cde"), 4 to 9 at
// two bits ("efghij"), and with start 4 they begin at (4 + 2) * 2 = 12 ("mnopqr").
void TestCopy::keepsSelectionAcrossReload()
{
    QTemporaryDir dir;
    MainWindow window;
    window.openFile(writeFile(dir, QStringLiteral("data.txt"), "abcdefghijklmnopqrstuvwxyz"));
    // Samples 2 to 4 selected in the view.
    QTest::keyClick(window.photoWidget, Qt::Key_Right);
    QTest::keyClick(window.photoWidget, Qt::Key_Right);
    QTest::keyClick(window.photoWidget, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(window.photoWidget, Qt::Key_Right, Qt::ShiftModifier);
    window.actionCopy->trigger();
    QCOMPARE(clipboardText(), QStringLiteral("cde"));

    // The view keeps its selection; the new cut changes what it covers.
    enterInput(window.cntBitLineEdit, 2);
    // No selection is sent here: the copy has to work from the one the view kept, with the new
    // bits per sample.
    window.actionCopy->trigger();
    QCOMPARE(clipboardText(), QStringLiteral("efghij"));
    enterInput(window.numBlockLineEdit, 4);
    window.actionCopy->trigger();
    QCOMPARE(clipboardText(), QStringLiteral("mnopqr"));
}

// At 8 bits per sample, sample 2^28 stands at character 2^31, the first position an int cannot
// hold. The large part comes once from the start and once from the selection, and the last row
// goes past 2^32, where a value cut to 32 bits would look small and valid.
void TestCopy::positionsBeyond31Bits_data()
{
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("selStart");

    constexpr qint64 gib = qint64(1) << 30;
    // The + binds tighter than the streaming <<, so the sum goes in as one value. The marker lands
    // at (2^28 + 16 + 5) * 8 = 2^31 + 168.
    QTest::newRow("start above 2^28") << 3 * gib << (qint64(1) << 28) + 16 << 5;
    QTest::newRow("selection above 2^28") << 3 * gib << qint64(16) << (1 << 28) + 5;
    QTest::newRow("beyond 2^32") << 4 * gib + 4096 << (qint64(1) << 29) + 8 << 3;
}

void TestCopy::positionsBeyond31Bits()
{
    QFETCH(qint64, fileSize);
    QFETCH(qint64, start);
    QFETCH(int, selStart);

    // start is 64 bits wide, which makes the whole expression so; with two ints it would overflow
    // for these rows.
    const qint64 offset = (start + selStart) * 8;
    // Keeps a changed row from quietly testing small positions.
    QVERIFY(offset > (qint64(1) << 31));
    const QByteArray marker = "ABCDEFGH12345678";
    QVERIFY(offset + marker.size() <= fileSize);

    // A sparse file: only the marker takes disk space.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.bin"));
    {
        // The inner block closes the file, and so flushes it, before the window opens it.
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(fileSize));
        // One sample of x goes before the marker and one of y after it, so a copy that is a sample
        // off, or too long, shows letters that do not belong.
        QVERIFY(big.seek(offset - 8));
        QCOMPARE(big.write("xxxxxxxx" + marker + "yyyyyyyy"), qint64(marker.size() + 16));
    }

    QTemporaryDir smallDir;
    MainWindow window;
    window.setLoadEventInterval(0);
    // The small file lets the 8 bits per sample be entered cheaply. They stay set when the big
    // file opens, as the sample count checked below shows, so it need not be loaded at another
    // width first.
    QVERIFY(openAndWait(window, writeFile(smallDir, QStringLiteral("small.txt"), "01")));
    enterInput(window.cntBitLineEdit, 8);

    // Gigabytes: the file opens mapped, whole, and so it stays from "Start:".
    QVERIFY(openAndWait(window, path));
    QCOMPARE(window.source()->sampleCount(), fileSize / 8);
    enterInput(window.numBlockLineEdit, start);
    QCOMPARE(window.numBlockLineEdit->text(), QString::number(start));
    // The start takes samples off the front: the source then counts from there, while the
    // selection counts from the start, not from the file's beginning.
    QCOMPARE(window.source()->sampleCount(), fileSize / 8 - start);

    QCOMPARE(copySelection(window, selStart, 2), QString::fromLatin1(marker));
    // One sample earlier lies the x filler, which pins the position from the other side.
    QCOMPARE(copySelection(window, selStart - 1, 1), QStringLiteral("xxxxxxxx"));
}

void TestCopy::doesNotCopyDuringLoad()
{
    QByteArray content;
    // Gives 0 1 1 0 0 0 1 1 and so on, repeating after 11 characters, so samples lost or read
    // twice during the load would shift the pattern and show.
    for (int i = 0; i < 5000; ++i)
        content += char('0' + (i * 7 % 11) % 2);
    QTemporaryDir dir;
    MainWindow window;
    window.setLoadEventInterval(0);

    QGuiApplication::clipboard()->setText(untouched);
    emit window.photoWidget->sigSelChanged(1, 4);
    bool ranDuringLoad = false;
    // Fires once the event loop gets its turn, which happens inside the wait for the load. It
    // notes whether the load was still running, because a timer that came too late would let the
    // test pass without having tried anything.
    QTimer::singleShot(0, &window, [&] {
        ranDuringLoad = window.isLoading();
        window.actionCopy->trigger();
    });
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("data.txt"), content)));

    QVERIFY(ranDuringLoad);
    QCOMPARE(clipboardText(), untouched);
    // The load read on from where it was, untouched by the copy.
    QByteArray loaded;
    // At one bit per sample the values turn straight back into the file's characters. Had the copy
    // moved the load's read position, this text would differ from the content.
    for (const quint8 value : window.loadedSamples()->data())
        loaded += char('0' + value);
    QCOMPARE(loaded, content);

    // The finished load reported the view's own selection; select again.
    emit window.photoWidget->sigSelChanged(1, 4);
    window.actionCopy->trigger();
    QCOMPARE(clipboardText(), QString::fromLatin1(content.mid(1, 4)));
}

namespace {

// The characters the samples of a load came from, as the loader's stream
// delivers them from the load's start (after a first read at byte 0, where
// a byte-order mark decides the encoding).
QString shownCharacters(const QString &path, int bits, int start)
{
    QFile file(path);
    // A file that does not open gives an empty text, which the length check in
    // copiesCharactersShown then turns into a failure.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream stream(&file);
    stream.read(1);
    // The seek counts bytes of the file, not characters delivered, so with 3 bits and start 5 the
    // text begins at byte 15 even if line ends came before it. The cast keeps the product in 64
    // bits.
    stream.seek(qint64(bits) * start);
    return stream.readAll();
}

// Each line gets a seed of its own, so neighbouring lines differ and a copy that is a line off
// does not match. A line takes length + 2 bytes in the file.
QByteArray crlfLines(int lines, int length, quint32 seed)
{
    QByteArray content;
    for (int i = 0; i < lines; ++i)
        content += randomBits(length, seed + quint32(i)) + "\r\n";
    return content;
}

// Writes the byte-order mark and then two bytes per character: "0" becomes 00 30 big-endian and 30
// 00 little-endian. The zero high byte is right for Latin-1 input, which is what the callers pass.
QByteArray utf16(const QByteArray &latin1, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xfe\xff") : QByteArray("\xff\xfe");
    for (const char c : latin1)
        bytes += bigEndian ? QByteArray(1, '\0') + c : QByteArray(1, c) + '\0';
    return bytes;
}

} // namespace

// Files in which a character's number is not its byte position, because line ends are translated
// or characters take more than one byte. The long rows lie far enough in that the copy has to find
// its place from a point on the way.
void TestCopy::copiesCharactersShown_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");

    const QByteArray crlf = crlfLines(40, 62, 3);
    // Two line ends come before character 130, each read as one character but stored as two, so it
    // stands at byte 132.
    QTest::newRow("CRLF, samples 130 to 139") << crlf << 1 << 0 << 130 << 10;
    QTest::newRow("CRLF, 3 bits from start 5") << crlf << 3 << 5 << 200 << 20;
    QTest::newRow("lone carriage returns") << QByteArray("01\r10\r\r\r1101\r0011") << 2 << 0 << 2 << 3;
    // Samples 2990 to 3019 run across the line feed at character 3000.
    QTest::newRow("UTF-16LE") << utf16(randomBits(3000, 4) + "\n" + randomBits(500, 5), false) << 1 << 0 << 2990 << 30;
    QTest::newRow("UTF-16BE, 2 bits") << utf16(randomBits(3000, 6), true) << 2 << 0 << 1200 << 40;
    // Far past the first point of the index, and across several.
    const QByteArray longCrlf = crlfLines(60000, 62, 8);
    // 58730 line ends precede this character, so its byte position is 3758730.
    QTest::newRow("long CRLF, near the end") << longCrlf << 1 << 0 << 3700000 << 100;
    QTest::newRow("long CRLF, 8 bits from a start") << longCrlf << 8 << 1000 << 300000 << 50;
    // Plain bytes first, carriage returns only after some megabytes.
    const QByteArray late = randomBits(3 << 20, 9) + crlfLines(20000, 62, 10);
    QTest::newRow("carriage returns late") << late << 1 << 0 << (3 << 20) + 400000 << 200;
    // Bytes that are no valid UTF-8, and characters of two bytes that the
    // stream's pieces cut in half: the points must be where a stream
    // starting afresh reads on as the load's stream did.
    QByteArray binary(3000000, '\0');
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator random(11);
    for (char &c : binary)
        c = char(random.bounded(256));
    QTest::newRow("binary read as text, past two points") << binary << 1 << 0 << 2200000 << 3000;
    QByteArray accents;
    // A round is 101 bytes for 100 characters. The odd length moves the two-byte character along,
    // so that it meets the cuts between pieces at differing places.
    for (quint32 i = 0; accents.size() < 3000000; ++i)
        accents += randomBits(99, 12 + i) + "\xC3\xA9";
    QTest::newRow("UTF-8 two-byte characters, past two points") << accents << 2 << 0 << 1400000 << 2000;
    QTest::newRow("UTF-16LE, past the first point")
        << utf16(randomBits(1500000, 13), false) << 1 << 0 << 1400000 << 5000;
}

// Compares the copy with an independent reading of the file, then the samples with that same text.
// A piece that is no binary number, such as a lone line feed, converts to 0, which is the value
// its sample must have.
void TestCopy::copiesCharactersShown()
{
    QFETCH(QByteArray, content);
    QFETCH(int, bits);
    QFETCH(int, start);
    QFETCH(int, selStart);
    QFETCH(int, selLength);

    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("shown.txt"), content);
    MainWindow window;
    QVERIFY(openAndWait(window, path));
    enterInput(window.cntBitLineEdit, bits);
    enterInput(window.numBlockLineEdit, start);
    QVERIFY(window.loadedSamples()->data().size() >= selStart + selLength);

    const QString expected = shownCharacters(path, bits, start).mid(selStart * bits, selLength * bits);
    // mid() returns less when the text ends early, and a short expectation could agree with a copy
    // that is just as short.
    QCOMPARE(expected.size(), selLength * bits);
    QCOMPARE(copySelection(window, selStart, selLength), expected);
    // Those are the characters the samples were cut from.
    for (int i = 0; i < selLength; ++i)
        QCOMPARE(int(window.loadedSamples()->data().at(selStart + i)),
                 int(quint8(expected.mid(i * bits, bits).toInt(nullptr, 2))));
}

VARNEL_TEST_MAIN(TestCopy)
#include "tst_copy.moc"
