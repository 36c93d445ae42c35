#ifndef VARNEL_ROWSPINBOX_H
#define VARNEL_ROWSPINBOX_H

#include <QAbstractSpinBox>
#include <QtGlobal>

// A spin box for a row number: 64 bits, since a large file has more rows
// than an int holds.
class RowSpinBox : public QAbstractSpinBox
{
    Q_OBJECT

public:
    explicit RowSpinBox(QWidget *parent = nullptr);

    qint64 value() const { return current; }
    qint64 minimum() const { return lowest; }
    qint64 maximum() const { return highest; }
    void setRange(qint64 minimum, qint64 maximum);

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QSize sizeHint() const override;

public slots:
    // Brought into the range.
    void setValue(qint64 value);

signals:
    void valueChanged(qint64 value);

protected:
    StepEnabled stepEnabled() const override;

private:
    void takeText();

    qint64 current = 0;
    qint64 lowest = 0;
    qint64 highest = 99;
};

#endif // VARNEL_ROWSPINBOX_H
