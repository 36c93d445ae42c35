#ifndef VARNEL_PERIODSPINBOX_H
#define VARNEL_PERIODSPINBOX_H

#include <QDoubleSpinBox>

// The period input: holds a period to 9 decimals, so that a found period is
// applied exactly, and shows only the decimals the value has, at least two
// ("2.00", "61.25", "61.23456789").
class PeriodSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit PeriodSpinBox(QWidget *parent = nullptr);

    QString textFromValue(double value) const override;
};

#endif // VARNEL_PERIODSPINBOX_H
