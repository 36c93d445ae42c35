#ifndef VARNEL_DECODEDIALOG_H
#define VARNEL_DECODEDIALOG_H

#include "decodechain.h"
#include "ui_decodedialog.h"

#include <QDialog>

#include <vector>

// Tools > "Decode…": the steps of a chain added, removed and reordered,
// with the first decoded bits of the file and their errors as they would be.
class DecodeDialog : public QDialog, public Ui::DecodeDialog
{
    Q_OBJECT

public:
    // `inputBits` are the file's first bits (one byte a bit) the preview
    // decodes.
    DecodeDialog(const DecodeChain &chain, std::vector<quint8> inputBits, QWidget *parent = nullptr);

    DecodeChain chain() const;
    // The preview's decode of the first bits: output bits and errors.
    qint64 previewBits() const { return shownBits; }
    qint64 previewErrors() const { return shownErrors; }

    // Bits a row of the preview.
    static constexpr int previewWidth = 128;
    static constexpr int previewRows = 48;

private:
    void addStep();
    void moveStep(int by);
    void removeStep();
    void stepChosen();
    void updatePreview();

    const std::vector<quint8> input;
    qint64 shownBits = 0;
    qint64 shownErrors = 0;
};

#endif // VARNEL_DECODEDIALOG_H
