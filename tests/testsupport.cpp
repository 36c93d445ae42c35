/*
 * Gives the test programs repeatable files to load, ways to answer dialogs and follow a load, and
 * runs of the command-line program. A typical test writes a file into its temporary folder, opens
 * it in a window and turns the event loop until the load has ended. Dialog answers are armed
 * before the call that opens the dialog, since that call may not return until the dialog is gone.
 */
#include "testsupport.h"
#include "mainwindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write test file %s", qPrintable(path));
    return path;
}

QByteArray randomBits(int length, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(length, '0');
    for (char &c : bytes)
        c = char('0' + random.bounded(2));
    return bytes;
}

QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

void answerNextModal(const std::function<void(QWidget *)> &action, int timeoutMs)
{
    // Owned by the application, because the timer has to outlive this call, which returns at once.
    // `action` is copied, but whatever it refers to must live until it has run or the deadline has
    // passed.
    auto *timer = new QTimer(qApp);
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, deadline] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->deleteLater();
            // Stopped before `action` runs: an action that turns the event loop could otherwise be
            // called again for the same dialog.
            timer->stop();
            action(modal);
        } else if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

void acceptFileDialog(QFileDialog *dialog, const QString &path)
{
    dialog->selectFile(path);
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setText(QFileInfo(path).fileName());
    // accept() is protected in QFileDialog; the slot runs the same checks.
    QMetaObject::invokeMethod(dialog, "accept");
}

LoadWatcher::LoadWatcher(MainWindow &window, const std::function<void(QProgressDialog *)> &onPass)
{
    // With `context` as the receiver, the connection ends when the watcher is destroyed.
    connection = QObject::connect(&window, &MainWindow::loadProgressed, &context, [&window, onPass] {
        if (auto *progress = window.findChild<QProgressDialog *>())
            onPass(progress);
    });
}

bool waitForLoad(MainWindow &window, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (window.isLoading() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return !window.isLoading();
}

bool openAndWait(MainWindow &window, const QString &path)
{
    window.openFile(path);
    return waitForLoad(window);
}

void enterText(QLineEdit *edit, const QString &text)
{
    auto *window = qobject_cast<MainWindow *>(edit->window());
    // Asked before the key press, because afterwards a load started here could not be told from an
    // older one.
    const bool wasLoading = window && window->isLoading();
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
    if (window && !wasLoading)
        waitForLoad(*window);
}

namespace {

// A message handler is a plain function without an object, so the list is global; a second
// recorder alive at the same time would empty and share it.
QStringList recordedMessages;

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    recordedMessages << message;
}

} // namespace

MessageRecorder::MessageRecorder()
{
    recordedMessages.clear();
    previous = qInstallMessageHandler(recordMessage);
}

MessageRecorder::~MessageRecorder()
{
    qInstallMessageHandler(previous);
}

QStringList MessageRecorder::messages() const
{
    return recordedMessages;
}

std::shared_ptr<const MemorySampleSource> memorySource(const SampleVector &samples, int bitsPerSample)
{
    return std::make_shared<const MemorySampleSource>(samples, bitsPerSample);
}

CliRun runCli(const QStringList &arguments, const QString &workingDirectory)
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(VARNEL_CLI), arguments);
    CliRun run;
    if (!process.waitForStarted(10000))
        return run;
    if (!process.waitForFinished(120000)) {
        // The exit code stays -1 and the output empty; the second wait lets the killed process end
        // before the QProcess is destroyed.
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    // A crash leaves -1 as well, but what the program wrote until then is still returned.
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    run.out = QString::fromUtf8(run.output);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
