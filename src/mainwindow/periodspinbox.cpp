#include "periodspinbox.h"

namespace {

constexpr int heldDecimals = 9;
constexpr int shownDecimals = 2;

} // namespace

PeriodSpinBox::PeriodSpinBox(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    // Before the form sets the range, which is rounded to the decimals.
    setDecimals(heldDecimals);
}

QString PeriodSpinBox::textFromValue(double value) const
{
    QString text = locale().toString(value, 'f', decimals());
    if (!isGroupSeparatorShown())
        text.remove(locale().groupSeparator());
    const int point = text.indexOf(locale().decimalPoint());
    if (point < 0)
        return text;
    int end = text.size();
    while (end > point + 1 + shownDecimals && text.at(end - 1) == QLatin1Char('0'))
        --end;
    text.truncate(end);
    return text;
}
