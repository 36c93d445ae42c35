#ifndef VARNEL_TESTSUPPORT_H
#define VARNEL_TESTSUPPORT_H

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// Shared by the test programs: files to load and modal dialogs to answer.

// Writes `content` to `name` inside `dir` and returns the absolute path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content);

// Runs `action` on the next modal widget once it is shown (polled from a
// timer, so a dialog opened by the code under test gets answered). Gives up
// after `timeoutMs`, so a test never hangs.
void answerNextModal(const std::function<void(QWidget *)> &action, int timeoutMs = 5000);

#endif // VARNEL_TESTSUPPORT_H
