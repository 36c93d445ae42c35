// What the user can do while a load hands control to the event loop: drop
// or open another file, change "Bit:" or "Start:", copy, close the window.
// A second load never starts inside the first, and closing aborts it.

#include "mainwindow.h"
#include "referencesamples.h"
#include "testsupport.h"

#include <QClipboard>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QUrl>
#include <QtTest>

#include <functional>

namespace {

constexpr int sampleTotal = 300000;

void drop(MainWindow &window, const QString &path)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent event(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}

void enter(QLineEdit *edit, const QString &text)
{
    enterText(edit, text);
}

// Runs `action` once, from the event processing of the window's next load.
class DuringLoad
{
public:
    DuringLoad(MainWindow &window, const std::function<void()> &action)
        : watcher(window, [&window, action, this](QProgressDialog *) {
            if (done)
                return;
            done = true;
            wasLoading = window.isLoading();
            action();
        })
    {}
    bool done = false;
    bool wasLoading = false;

private:
    LoadWatcher watcher;
};

} // namespace

class TestReentry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void actionDuringLoad_data();
    void actionDuringLoad();
    void closeDuringLoad();

private:
    QTemporaryDir dir;
    QString first;
    QString second;
};

void TestReentry::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    first = writeFile(dir, QStringLiteral("first.txt"), randomBits(sampleTotal, 1));
    second = writeFile(dir, QStringLiteral("second.txt"), randomBits(5000, 2));
}

void TestReentry::actionDuringLoad_data()
{
    QTest::addColumn<QString>("action");
    for (const char *action : {"drop", "open dialog", "open file", "bit", "start", "copy"})
        QTest::newRow(action) << QString::fromLatin1(action);
}

void TestReentry::actionDuringLoad()
{
    QFETCH(QString, action);

    MainWindow window;
    window.setLoadEventInterval(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    // A file dialog would be a nested modal loop inside the load: note it
    // and close it, so a regression fails rather than hangs.
    int fileDialogs = 0;
    QTimer dialogCloser;
    QObject::connect(&dialogCloser, &QTimer::timeout, [&fileDialogs] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            ++fileDialogs;
            dialog->reject();
        }
    });
    dialogCloser.start(10);

    DuringLoad during(window, [&] {
        if (action == QLatin1String("drop")) {
            drop(window, second);
        } else if (action == QLatin1String("open dialog")) {
            window.actionOpen->trigger();
        } else if (action == QLatin1String("open file")) {
            window.openFile(second);
        } else if (action == QLatin1String("bit")) {
            enter(window.cntBitLineEdit, QStringLiteral("3"));
        } else if (action == QLatin1String("start")) {
            enter(window.numBlockLineEdit, QStringLiteral("100"));
        } else if (action == QLatin1String("copy")) {
            emit window.photoWidget->sigSelChanged(0, 10);
            window.actionCopy->trigger();
        }
    });
    QVERIFY(openAndWait(window, first));

    QVERIFY(during.done);
    QVERIFY(during.wasLoading);
    QCOMPARE(fileDialogs, 0);
    // The first load ran to its end, on its own file and settings.
    QCOMPARE(window.windowTitle(), QStringLiteral("first.txt - Varnel"));
    const SampleVector &samples = window.loadedSamples()->data();
    QCOMPARE(QVector<quint8>(samples.cbegin(), samples.cend()), referenceSamples(first, 1, 0));
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: %1").arg(sampleTotal));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QVERIFY(!window.isLoading());

    // Once the load is over, the same things work again.
    if (action == QLatin1String("copy")) {
        // The finished load reported the view's own selection; select again.
        emit window.photoWidget->sigSelChanged(0, 10);
        window.actionCopy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), referenceCopy(first, 1, 0, 0, 10));
    } else {
        drop(window, second);
        QVERIFY(waitForLoad(window));
        QCOMPARE(window.windowTitle(), QStringLiteral("second.txt - Varnel"));
        QCOMPARE(window.loadedSamples()->data().size(), 5000);
    }
}

void TestReentry::closeDuringLoad()
{
    MainWindow window;
    window.setLoadEventInterval(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DuringLoad during(window, [&window] { window.close(); });
    QVERIFY(openAndWait(window, first));

    QVERIFY(during.done);
    QVERIFY(!window.isVisible());
    QVERIFY(!window.isLoading());
    // Aborted after the chunk in which the window closed.
    const int size = window.loadedSamples()->data().size();
    QVERIFY2(size > 0 && size < sampleTotal, qPrintable(QString::number(size)));
    QCOMPARE(size % 1000, 0);
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: %1").arg(size));
}

VARNEL_TEST_MAIN(TestReentry)
#include "tst_reentry.moc"
