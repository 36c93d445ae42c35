#ifndef VARNEL_FINDBAR_H
#define VARNEL_FINDBAR_H

#include "ui_findbar.h"

#include <QString>
#include <QWidget>

class QKeyEvent;

// The find bar's texts: "12 345 matches", "No match", "match 3 of 12 345".
QString groupedNumber(qint64 value);
QString matchCountText(qint64 count);
QString currentMatchText(qint64 index, qint64 count);

// The bar under the view where a pattern is typed. It only reports what
// the user asks for; the window's find controller does the work.
class FindBar : public QWidget, public Ui::FindBar
{
    Q_OBJECT

public:
    explicit FindBar(QWidget *parent = nullptr);

signals:
    void nextRequested();
    void previousRequested();
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

#endif // VARNEL_FINDBAR_H
