/*
 * Edits a decode chain as a list of step names and previews its effect on the file's first bits.
 * The list's texts are the only record of the chain: chain() parses them anew at each call, for
 * the preview as well as for the caller. Adding, removing, moving or selecting a step ends in
 * updatePreview(), which decodes the whole input from scratch with a fresh decoder and sets which
 * buttons are usable.
 */
#include "decodedialog.h"
#include "raster.h"

#include <QImage>
#include <QPixmap>

#include <algorithm>

DecodeDialog::DecodeDialog(const DecodeChain &chain, std::vector<quint8> inputBits, QWidget *parent)
    : QDialog(parent)
    , input(std::move(inputBits))
{
    setupUi(this);
    // An example reads "name:parameter"; the name becomes the entry's text and the rest its data,
    // which stepChosen() offers as the parameter.
    for (const QString &example : decodeStepExamples())
        stepCombo->addItem(example.section(QLatin1Char(':'), 0, 0), example.section(QLatin1Char(':'), 1));
    for (const DecodeStep &step : chain.steps())
        stepList->addItem(step.name());
    // The combo box was filled before its signal was connected, so the first entry's parameter is
    // set by hand.
    stepChosen();
    connect(stepCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DecodeDialog::stepChosen);
    connect(addButton, &QPushButton::clicked, this, &DecodeDialog::addStep);
    connect(parameterEdit, &QLineEdit::returnPressed, this, &DecodeDialog::addStep);
    connect(removeButton, &QPushButton::clicked, this, &DecodeDialog::removeStep);
    connect(upButton, &QPushButton::clicked, this, [this] { moveStep(-1); });
    connect(downButton, &QPushButton::clicked, this, [this] { moveStep(1); });
    connect(stepList, &QListWidget::currentRowChanged, this, &DecodeDialog::updatePreview);
    if (stepList->count() > 0)
        stepList->setCurrentRow(0);
    // With an empty list no row change occurs, and the preview still has to be drawn.
    updatePreview();
}

DecodeChain DecodeDialog::chain() const
{
    std::vector<DecodeStep> steps;
    for (int row = 0; row < stepList->count(); ++row) {
        DecodeStep step;
        // Every row was parsed when it was added.
        if (DecodeStep::parse(stepList->item(row)->text(), step))
            steps.push_back(std::move(step));
    }
    return DecodeChain(std::move(steps));
}

void DecodeDialog::stepChosen()
{
    // Each step comes with its usual parameter, or none.
    const QString parameter = stepCombo->currentData().toString();
    parameterEdit->setText(parameter);
    // Steps without a usual parameter lock the field, except those starting with "manch", where
    // one may still be typed.
    parameterEdit->setEnabled(!parameter.isEmpty() || stepCombo->currentText().startsWith(QLatin1String("manch")));
}

void DecodeDialog::addStep()
{
    const QString parameter = parameterEdit->text().trimmed();
    const QString text = stepCombo->currentText() + (parameter.isEmpty() ? QString() : QLatin1Char(':') + parameter);
    DecodeStep step;
    QString error;
    if (!DecodeStep::parse(text, step, &error)) {
        messageLabel->setText(error);
        return;
    }
    messageLabel->clear();
    // After the selected step, or last.
    const int row = stepList->currentRow() < 0 ? stepList->count() : stepList->currentRow() + 1;
    stepList->insertItem(row, step.name());
    stepList->setCurrentRow(row);
    updatePreview();
}

void DecodeDialog::removeStep()
{
    const int row = stepList->currentRow();
    if (row < 0)
        return;
    // takeItem() hands the item over to the caller, which must delete it.
    delete stepList->takeItem(row);
    updatePreview();
}

void DecodeDialog::moveStep(int by)
{
    const int row = stepList->currentRow();
    const int target = row + by;
    if (row < 0 || target < 0 || target >= stepList->count())
        return;
    // The row is taken out before the insertion, so target counts in the shortened list: moving A
    // down in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
    stepList->insertItem(target, stepList->takeItem(row));
    stepList->setCurrentRow(target);
    updatePreview();
}

void DecodeDialog::updatePreview()
{
    const int row = stepList->currentRow();
    upButton->setEnabled(row > 0);
    downButton->setEnabled(row >= 0 && row + 1 < stepList->count());
    removeButton->setEnabled(row >= 0);

    const DecodeChain current = chain();
    chainLabel->setText(current.isEmpty() ? tr("No decoding") : tr("Chain: %1").arg(current.format()));
    ChainDecoder decoder(current);
    std::vector<quint8> bits;
    std::vector<DecodeError> errors;
    decoder.feed(input.data(), qint64(input.size()), bits, &errors);
    shownBits = qint64(bits.size());
    shownErrors = decoder.state().errors;
    const QString errorText = shownErrors == 1 ? tr("1 decode error") : tr("%1 decode errors").arg(shownErrors);
    errorLabel->setText(
        tr("%1 bits from the first %2 of the file, %3").arg(shownBits).arg(input.size()).arg(errorText));

    QImage picture(previewWidth, previewRows, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    // The picture holds 128 * 48 = 6144 bits, filled row by row: bit 300 lands in column 44 of row
    // 2. Pixels past the last decoded bit stay gray.
    const qint64 shown = std::min<qint64>(shownBits, qint64(previewWidth) * previewRows);
    for (qint64 i = 0; i < shown; ++i)
        picture.setPixel(int(i % previewWidth), int(i / previewWidth), bits[size_t(i)] ? 0xffffffffu : 0xff000000u);
    // Errors are drawn after the bits, or the bits would paint over their colour.
    for (const DecodeError &error : errors) {
        if (error.position < qint64(previewWidth) * previewRows)
            picture.setPixel(int(error.position % previewWidth), int(error.position / previewWidth), decodeErrorColor);
    }
    previewLabel->setPixmap(QPixmap::fromImage(picture.scaled(picture.size() * 3)));
}
