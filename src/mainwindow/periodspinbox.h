#ifndef VARNEL_PERIODSPINBOX_H
#define VARNEL_PERIODSPINBOX_H

#include <QDoubleSpinBox>

// The period input: holds a period to 9 decimals, so that a found period is
// applied exactly, and shows only the decimals the value has, at least two
// ("2.00", "61.25", "61.23456789"). It is wide enough for the longest such
// text, so no digit is ever scrolled out of sight.
class PeriodSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit PeriodSpinBox(QWidget *parent = nullptr);

    QString textFromValue(double value) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // The extra width the longest text needs over what the spin box's own
    // hint measures (its minimum and maximum as shown).
    int widthForAllDecimals() const;
};

#endif // VARNEL_PERIODSPINBOX_H
