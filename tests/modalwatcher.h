#ifndef VARNEL_MODALWATCHER_H
#define VARNEL_MODALWATCHER_H

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

// Closes every modal widget that shows up while it lives and remembers the
// message boxes among them, so a test can check what the user was told.
// Scoped, unlike a one-shot answer: nothing is left running into the next
// test when no dialog came.
class ModalWatcher
{
public:
    ModalWatcher()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            ++modalCount;
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                titles << box->windowTitle();
                texts << box->text();
                if (QAbstractButton *ok = box->button(QMessageBox::Ok)) {
                    ok->click();
                    return;
                }
            }
            modal->close();
        });
        timer.start(10);
    }

    int modalCount = 0;
    QStringList titles;
    QStringList texts;

private:
    QTimer timer;
};

#endif // VARNEL_MODALWATCHER_H
