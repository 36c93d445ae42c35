#ifndef VARNEL_PERIODDIALOG_H
#define VARNEL_PERIODDIALOG_H

#include "periodfinder.h"
#include "syncwords.h"
#include "ui_perioddialog.h"

#include <QDialog>
#include <QImage>

#include <vector>

// The non-modal list of the periods "Find period" found: period, score,
// phase and a thumbnail of the raster at each, the best one selected.
// Enter or a double-click applies the selected one.
class PeriodDialog : public QDialog, public Ui::PeriodDialog
{
    Q_OBJECT

public:
    explicit PeriodDialog(QWidget *parent = nullptr);

    // A search began: empty list, progress from 0. `searched` of the
    // `total` samples from "Start:" on are searched; the dialog says so
    // while they are fewer.
    // `partNote` says when only a part of the file is searched.
    void showSearching(const QString &partNote = {});
    void setProgress(int percent);
    // `thumbnails` holds one image per candidate; `sampleCount` decides the
    // decimals shown.
    void showCandidates(const std::vector<PeriodCandidate> &found, const std::vector<QImage> &thumbnails,
                        qint64 sampleCount);
    // The search ended without an answer, for the reason given.
    void showStopped(const QString &reason);
    // The sync words the same search found, with a picture of the rows at
    // the matches of each (one image per word).
    void showSyncWords(const std::vector<SyncWord> &found, const std::vector<QImage> &thumbnails);
    const std::vector<SyncWord> &syncWords() const { return shownWords; }
    // The selected sync word's row, or -1.
    int selectedSyncIndex() const;

    const std::vector<PeriodCandidate> &candidates() const { return shown; }
    // The selected row, or -1.
    int selectedIndex() const;

signals:
    void applyRequested(const PeriodCandidate &candidate, bool alignStart);
    void stopRequested();
    void syncWordRequested(const SyncWord &word);

private:
    void apply(bool alignStart);
    void setState(const QString &text);
    void updateButtons();
    void clearSyncWords(const QString &state);
    void applySyncWord();

    std::vector<PeriodCandidate> shown;
    std::vector<SyncWord> shownWords;
    bool searching = false;
    QString searchedPart; // said under every state while only a part is searched
};

#endif // VARNEL_PERIODDIALOG_H
