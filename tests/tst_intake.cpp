/*
 * Sends drops, drag enters and open dialogs to a real MainWindow and judges the outcome by the
 * window title, the loaded samples and the message boxes that appeared. Each test makes its own
 * window, and those that open something also make a temporary folder with two small files whose
 * contents differ, which tells which one was opened. Modal windows block the call that shows them,
 * so whatever answers or closes them has to be set up before the drop or the menu action. Debug
 * output is captured through a global list that a test clears before it reads it.
 */
#include "mainwindow.h"
#include "testsupport.h"

#include <QtTest>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>

namespace {

// Debug lines written while a handler runs.
QStringList capturedDebug;

// Keeps debug messages and drops the other kinds while installed, so a warning from Qt itself
// cannot upset a comparison with the expected lines. The handler is global to the process; callers
// put the previous one back right after the event.
void captureDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg)
        capturedDebug << message;
}

// The two files a drop may name, with different contents and so different
// titles and samples.
struct Files
{
    // Declared before the paths because the constructor writes into it. The folder goes away with
    // this object, so a Files has to outlive the window's use of its paths.
    QTemporaryDir dir;
    QString first;
    QString second;
    Files()
    {
        first = writeFile(dir, QStringLiteral("first.txt"), "0110");
        second = writeFile(dir, QStringLiteral("second.txt"), "101");
    }
    // Replaces %1 and %2 with the two paths, %D with the folder.
    QByteArray fill(QByteArray pattern) const
    {
        // The pattern is taken by value, so the replacements edit a copy and the test row stays as
        // it was.
        return pattern.replace("%1", first.toUtf8()).replace("%2", second.toUtf8()).replace("%D", dir.path().toUtf8());
    }
};

// One digit per sample, so a file holding "0110" reads back as "0110" and a window with nothing
// loaded gives an empty array. This holds for values 0 to 9, which is all the files here produce.
QByteArray samplesOf(const MainWindow &window)
{
    QByteArray digits;
    for (const quint8 value : window.loadedSamples()->data())
        digits += char('0' + value);
    return digits;
}

// A drop as the window system delivers it: an accepted drag enter makes the
// window the drop target, then the drop itself. Returns whether the drop was
// accepted.
bool sendDrop(MainWindow &window, QMimeData *mime)
{
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    // The window logs each offered format on a drag enter; capturing that keeps the lines out of
    // the test output. They pile up in capturedDebug, which no drop test reads.
    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    QApplication::sendEvent(&window, &enter);
    qInstallMessageHandler(previous);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}

// Closes every message box shown while it lives and keeps its text, so an
// unexpected box fails a test instead of blocking it.
class MessageBoxCatcher
{
public:
    MessageBoxCatcher()
    {
        // A modal box runs its own event loop inside the call that shows it, and this timer keeps
        // firing there. With no modal widget, or one that is not a message box, the cast gives
        // null and nothing is touched, so a file dialog can be open while a catcher lives.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        timer.start(10);
    }
    QStringList texts;

private:
    QTimer timer;
};

} // namespace

class TestIntake : public QObject
{
    Q_OBJECT
private slots:
    // Sends QStandardPaths to its test folders, so that what the window stores there stays apart
    // from the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void dragEnter_data();
    void dragEnter();
    void dropUriList_data();
    void dropUriList();
    void dropText_data();
    void dropText();
    void dropFolderReportsOpenFailure();
    void openDialogOpensChosenFile();
    void openDialogCancelledChangesNothing();
};

void TestIntake::dragEnter_data()
{
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("html only") << QStringList{"text/html"} << false;
    QTest::newRow("octet stream") << QStringList{"application/octet-stream"} << false;
    QTest::newRow("no format") << QStringList{} << false;
    QTest::newRow("plain text") << QStringList{"text/plain"} << true;
    QTest::newRow("uri list") << QStringList{"text/uri-list"} << true;
    // One usable format is enough, wherever it stands in the list; the formats around it do not
    // turn the drag away.
    QTest::newRow("html then uri list") << QStringList{"text/html", "text/uri-list"} << true;
    QTest::newRow("three formats") << QStringList{"text/html", "image/png", "text/plain"} << true;
}

void TestIntake::dragEnter()
{
    QFETCH(QStringList, formats);
    QFETCH(bool, accepted);

    MainWindow window;
    auto *mime = new QMimeData;
    for (const QString &format : formats)
        mime->setData(format, "x");
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);

    capturedDebug.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    QApplication::sendEvent(&window, &enter);
    qInstallMessageHandler(previous);

    QStringList expected;
    // One line per format, in the order offered, and also for a drag that is refused: "html only"
    // expects a single line and no acceptance.
    for (const QString &format : formats)
        expected << QStringLiteral("mimeData: ") + format;
    // Read before the leave event. Together with the delete below, this puts all cleanup ahead of
    // the comparisons, since a failed QCOMPARE returns at once and would skip it.
    const bool wasAccepted = enter.isAccepted();
    // Leaving clears the drop target that an accepted enter set.
    QDragLeaveEvent leave;
    QApplication::sendEvent(&window, &leave);
    delete mime;

    QCOMPARE(capturedDebug, expected);
    QCOMPARE(wasAccepted, accepted);
}

void TestIntake::dropUriList_data()
{
    QTest::addColumn<QByteArray>("uriList");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("samples");

    QTest::newRow("one file") << QByteArray("file://%1\r\n") << "first.txt - Varnel" << QByteArray("0110");
    // The last entry alone decides what opens. The rows below swap the order, then end the list
    // with a web address or a missing file, and in those two cases the good file before it is not
    // used as a fallback.
    QTest::newRow("several files open the last")
        << QByteArray("file://%1\r\nfile://%2\r\n") << "second.txt - Varnel" << QByteArray("101");
    QTest::newRow("order decides") << QByteArray("file://%2\r\nfile://%1\r\n") << "first.txt - Varnel"
                                   << QByteArray("0110");
    QTest::newRow("web address last") << QByteArray("file://%1\r\nhttps://example.org/second.txt\r\n") << "Varnel"
                                      << QByteArray();
    QTest::newRow("capital scheme") << QByteArray("FILE://%2\r\n") << "second.txt - Varnel" << QByteArray("101");
    // A file that does not exist leaves the window untouched and shows no box, unlike the folder
    // in dropFolderReportsOpenFailure(), which exists but cannot be opened.
    QTest::newRow("missing file last") << QByteArray("file://%1\r\nfile://%D/gone.txt\r\n") << "Varnel" << QByteArray();
    QTest::newRow("empty list") << QByteArray("") << "Varnel" << QByteArray();
}

void TestIntake::dropUriList()
{
    QFETCH(QByteArray, uriList);
    QFETCH(QString, title);
    QFETCH(QByteArray, samples);

    const Files files;
    MainWindow window;
    QMimeData mime;
    // Raw data keeps the scheme as written.
    mime.setData(QStringLiteral("text/uri-list"), files.fill(uriList));

    const MessageBoxCatcher boxes;
    // Accepted in every row, even where nothing is opened: acceptance depends on the format, not
    // on what the list names.
    QVERIFY(sendDrop(window, &mime));
    QCOMPARE(window.windowTitle(), title);
    QCOMPARE(samplesOf(window), samples);
    QCOMPARE(boxes.texts, QStringList());
}

void TestIntake::dropText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("samples");

    QTest::newRow("path") << QByteArray("%2") << "second.txt - Varnel" << QByteArray("101");
    // What follows the last line feed is taken as the path. Here that is empty, so nothing opens,
    // while "%2\n%1" below opens the first file.
    QTest::newRow("trailing line feed") << QByteArray("%2\n") << "Varnel" << QByteArray();
    QTest::newRow("windows lines, path last") << QByteArray("%1\r\n%2") << "second.txt - Varnel" << QByteArray("101");
    QTest::newRow("windows lines, path first") << QByteArray("%1\r\nnot a path") << "Varnel" << QByteArray();
    QTest::newRow("windows lines ending in a line end") << QByteArray("%1\r\n%2\r\n") << "Varnel" << QByteArray();
    QTest::newRow("unix lines, path last") << QByteArray("%2\n%1") << "first.txt - Varnel" << QByteArray("0110");
    QTest::newRow("relative path") << QByteArray("no-such-dir/first.txt") << "Varnel" << QByteArray();
}

void TestIntake::dropText()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, title);
    QFETCH(QByteArray, samples);

    const Files files;
    MainWindow window;
    QMimeData mime;
    mime.setText(QString::fromUtf8(files.fill(text)));
    // Makes sure the drop can only be handled as text; with URLs present it could pass through the
    // other path and prove nothing here.
    QVERIFY(!mime.hasUrls());

    const MessageBoxCatcher boxes;
    QVERIFY(sendDrop(window, &mime));
    QCOMPARE(window.windowTitle(), title);
    QCOMPARE(samplesOf(window), samples);
    QCOMPARE(boxes.texts, QStringList());
}

void TestIntake::dropFolderReportsOpenFailure()
{
    const Files files;
    MainWindow window;
    QMimeData mime;
    // The readable file comes first, so an error about the folder shows that the last URL was the
    // one tried.
    mime.setUrls({QUrl::fromLocalFile(files.first), QUrl::fromLocalFile(files.dir.path())});

    QString boxTitle;
    QString boxText;
    // Set up before the drop, because sendDrop() does not return until the box is closed. Any
    // other modal window is closed unanswered, which leaves boxTitle empty and fails the
    // comparison below instead of hanging.
    answerNextModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            modal->close();
            return;
        }
        boxTitle = box->windowTitle();
        boxText = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QVERIFY(sendDrop(window, &mime));

    QCOMPARE(boxTitle, QStringLiteral("Error"));
    QCOMPARE(boxText, QStringLiteral("Bin file %1 not open").arg(QDir(files.dir.path()).absolutePath()));
    // The title already names the folder although opening it failed; the samples stay empty.
    QCOMPARE(window.windowTitle(), QFileInfo(files.dir.path()).fileName() + QStringLiteral(" - Varnel"));
    QVERIFY(window.loadedSamples()->data().isEmpty());
}

void TestIntake::openDialogOpensChosenFile()
{
    const Files files;
    MainWindow window;
    window.show();

    QString caption;
    QStringList filters;
    answerNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        caption = dialog->windowTitle();
        filters = dialog->nameFilters();
        acceptFileDialog(dialog, files.second);
    });
    const MessageBoxCatcher boxes;
    // Returns after the dialog has been answered, so the caption and filters filled in by the
    // callback can be compared right below.
    window.actionOpen->trigger();

    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(caption, QStringLiteral("Select File"));
    QCOMPARE(filters, (QStringList{"Raw Data (*)", "bin (*.bin)", "txt (*.txt)"}));
    QCOMPARE(window.windowTitle(), QStringLiteral("second.txt - Varnel"));
    QCOMPARE(samplesOf(window), QByteArray("101"));
}

void TestIntake::openDialogCancelledChangesNothing()
{
    const Files files;
    MainWindow window;
    window.show();
    window.openFile(files.first);

    // The dialog starts from the last opened file; a cancel must leave it so.
    for (int round = 0; round < 2; ++round) {
        QString directory;
        QStringList selected;
        answerNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            directory = dialog->directory().absolutePath();
            selected = dialog->selectedFiles();
            dialog->reject();
        });
        const MessageBoxCatcher boxes;
        window.actionOpen->trigger();

        QCOMPARE(boxes.texts, QStringList());
        QCOMPARE(directory, QDir(files.dir.path()).absolutePath());
        QCOMPARE(selected, QStringList{files.first});
        QCOMPARE(window.windowTitle(), QStringLiteral("first.txt - Varnel"));
        QCOMPARE(samplesOf(window), QByteArray("0110"));
    }
}

VARNEL_TEST_MAIN(TestIntake)
#include "tst_intake.moc"
