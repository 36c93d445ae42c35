/*
 * Keeps a 64-bit value and the text of the line edit in step. Code sets the value through
 * setValue(), which clamps it and rewrites the text; typing passes validate() first and then
 * takeText(), which adopts the number without touching the text. Both emit valueChanged() only
 * when the value really changes.
 */
#include "rowspinbox.h"

#include <QLineEdit>

#include <algorithm>
#include <limits>

RowSpinBox::RowSpinBox(QWidget *parent)
    : QAbstractSpinBox(parent)
{
    lineEdit()->setText(QString::number(current));
    // textEdited fires for the user's edits only, so setText() in setValue() does not come back
    // through takeText().
    connect(lineEdit(), &QLineEdit::textEdited, this, &RowSpinBox::takeText);
}

void RowSpinBox::setRange(qint64 minimum, qint64 maximum)
{
    lowest = minimum;
    // A maximum below the minimum leaves a range of one value, which keeps std::clamp valid.
    highest = std::max(minimum, maximum);
    setValue(current);
    updateGeometry();
}

void RowSpinBox::setValue(qint64 value)
{
    const qint64 clamped = std::clamp(value, lowest, highest);
    const QString text = QString::number(clamped);
    // Compared apart from the value: after typing "007" the value is 7 already, but the text still
    // has to become "7".
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
    if (clamped == current)
        return;
    current = clamped;
    emit valueChanged(current);
}

void RowSpinBox::stepBy(int steps)
{
    // Saturating: a step past either end stops there.
    const qint64 step = steps;
    // Compared before adding, because the sum itself could overflow.
    if (step > 0 && current > std::numeric_limits<qint64>::max() - step)
        setValue(highest);
    else if (step < 0 && current < std::numeric_limits<qint64>::min() - step)
        setValue(lowest);
    else
        setValue(current + step);
    selectAll();
}

QValidator::State RowSpinBox::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    if (input.isEmpty())
        return QValidator::Intermediate;
    bool ok = false;
    const qint64 value = input.toLongLong(&ok);
    if (!ok || input.startsWith(QLatin1Char('+')) || input.trimmed() != input)
        return QValidator::Invalid;
    // More digits cannot bring a number above the range back, but one below it may still grow:
    // with 10 to 99, "1" may become "15", while "100" is refused.
    if (value > highest)
        return QValidator::Invalid;
    return value < lowest ? QValidator::Intermediate : QValidator::Acceptable;
}

void RowSpinBox::fixup(QString &input) const
{
    // Unfinished text gives way to the last value taken.
    input = QString::number(current);
}

QSize RowSpinBox::sizeHint() const
{
    // Wide enough for the largest row with the arrows beside it.
    ensurePolished();
    const int digits = fontMetrics().horizontalAdvance(QString::number(highest) + QLatin1Char(' '));
    QSize hint = QAbstractSpinBox::sizeHint();
    hint.setWidth(std::max(hint.width(), digits + hint.height() + 8));
    return hint;
}

QAbstractSpinBox::StepEnabled RowSpinBox::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (current > lowest)
        enabled |= StepDownEnabled;
    if (current < highest)
        enabled |= StepUpEnabled;
    return enabled;
}

void RowSpinBox::takeText()
{
    bool ok = false;
    const qint64 value = lineEdit()->text().toLongLong(&ok);
    if (ok && value >= lowest && value <= highest && value != current) {
        current = value;
        emit valueChanged(current);
    }
}
