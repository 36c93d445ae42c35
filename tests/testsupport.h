#ifndef VARNEL_TESTSUPPORT_H
#define VARNEL_TESTSUPPORT_H

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "memorysamplesource.h"

#include <functional>
#include <memory>

class MainWindow;
class QFileDialog;
class QLineEdit;
class QProgressDialog;

// Shared by the test programs: files to load and modal dialogs to answer.

// Writes `content` to `name` inside `dir` and returns the absolute path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content);

// `length` random "0"/"1" characters, the same for the same seed.
QByteArray randomBits(int length, quint32 seed);
// `size` random bytes, the same for the same seed.
QByteArray randomBytes(int size, quint32 seed);

// A copy of `samples` as the source a view draws.
std::shared_ptr<const MemorySampleSource> memorySource(const SampleVector &samples, int bitsPerSample = 1);

// What a run of varnel-cli gave: its exit code (-1 when it did not end by
// itself) and what it wrote.
struct CliRun
{
    int exitCode = -1;
    QByteArray output; // standard output as written
    QString out;       // the same as text
    QString err;

    // The lines that hold something.
    QStringList outLines() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    QStringList errLines() const { return err.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// Runs varnel-cli with `arguments` in `workingDirectory` (this one when
// empty); a run that outlasts two minutes is killed.
CliRun runCli(const QStringList &arguments, const QString &workingDirectory = QString());

// Runs `action` on the next modal widget once it is shown (polled from a
// timer, so a dialog opened by the code under test gets answered). Gives up
// after `timeoutMs`, so a test never hangs.
void answerNextModal(const std::function<void(QWidget *)> &action, int timeoutMs = 5000);

// Chooses `path` in a shown file dialog and accepts it. selectFile() alone
// leaves the name field as it is while that field has the focus, which it
// gets whenever the dialog becomes the active window first.
void acceptFileDialog(QFileDialog *dialog, const QString &path);

// Steps in between the chunks of a load: runs `onPass` with the load's
// progress dialog every time the window looks at a load running in the
// background (with setLoadEventInterval(0), once a chunk, while the reading
// thread waits). Lives as long as the object does.
class LoadWatcher
{
public:
    LoadWatcher(MainWindow &window, const std::function<void(QProgressDialog *)> &onPass);

private:
    QMetaObject::Connection connection;
    QObject context;
};

// Runs the event loop until the window's load has ended (at most
// `timeoutMs`); true if it has.
bool waitForLoad(MainWindow &window, int timeoutMs = 60000);

// Types `text` into an input of a window and presses Return, as a user
// would, then waits for a load this started (one that was already running
// when the key came is left to run).
void enterText(QLineEdit *edit, const QString &text);

// Opens `path` in `window` and waits for its load to end.
bool openAndWait(MainWindow &window, const QString &path);

// Collects every message written while it lives, so that a test can show
// that a step writes nothing to the terminal.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    QStringList messages() const;

private:
    QtMessageHandler previous = nullptr;
};

// QTEST_MAIN for tests that make a MainWindow: the window opens its
// program's first argument as a file (or exits with the usage line), so the
// application sees only the program's name and the test's own arguments
// (function names, -v2) go to QTest alone.
#define VARNEL_TEST_MAIN(TestObject)                                                                                   \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        int applicationArgc = 1;                                                                                       \
        QApplication application(applicationArgc, argv);                                                               \
        QApplication::setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

#endif // VARNEL_TESTSUPPORT_H
