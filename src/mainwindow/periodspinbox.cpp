#include "periodspinbox.h"

#include <algorithm>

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

int PeriodSpinBox::widthForAllDecimals() const
{
    // QAbstractSpinBox measures the texts of the minimum and maximum, which
    // show few decimals; a value between them may show every one.
    QString longest = locale().toString(maximum(), 'f', decimals());
    if (!isGroupSeparatorShown())
        longest.remove(locale().groupSeparator());
    const QFontMetrics metrics = fontMetrics();
    const int measured = std::max(metrics.horizontalAdvance(textFromValue(minimum())),
                                  metrics.horizontalAdvance(textFromValue(maximum())));
    return std::max(metrics.horizontalAdvance(longest) - measured, 0);
}

QSize PeriodSpinBox::sizeHint() const
{
    return QDoubleSpinBox::sizeHint() + QSize(widthForAllDecimals(), 0);
}

QSize PeriodSpinBox::minimumSizeHint() const
{
    return QDoubleSpinBox::minimumSizeHint() + QSize(widthForAllDecimals(), 0);
}
