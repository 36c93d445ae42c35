#ifndef VARNEL_MAINWINDOW_H
#define VARNEL_MAINWINDOW_H

#include "characterindex.h"
#include "inputmode.h"
#include "palette.h"
#include "periodfinder.h"
#include "sampleload.h"
#include "samplevector.h"
#include "syncwords.h"
#include "ui_mainwindow.h"

#include "exportoptionsdialog.h"
#include "imageexportjob.h"
#include "loadjob.h"
#include "memorysamplesource.h"
#include "session.h"

#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

class PeriodDialog;
class QAction;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class FindController;
class Job;
class RowsAtMatches;

class MainWindow : public QMainWindow, public Ui::MainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void openFile(const QString &path);

    // How often the window looks at a load running in the background, in
    // milliseconds. 0: after every chunk of 1000 samples, the reading thread
    // waiting until the window has looked (and every load runs in the
    // background), so what happens at a report lands on a known chunk.
    void setLoadEventInterval(int milliseconds) { loadEventInterval = milliseconds; }
    bool isLoading() const { return loading; }
    // The samples of the last in-memory load: empty while a load runs and
    // while a mapped file is shown, never null.
    std::shared_ptr<const MemorySampleSource> loadedSamples() const { return shown; }
    // The samples the view shows, as every reader gets them, loaded or
    // mapped; never null.
    SampleSnapshot source() const { return session.source(); }
    Session &fileSession() { return session; }
    // "Find period": its dialog (null until first used) and whether a
    // search runs.
    PeriodDialog *periodFinderDialog() const { return periodDialog; }
    bool isFindingPeriod() const;
    // Decodes the file's bits through `chain` (empty: none) from now on, as
    // Tools > "Decode…" does when its dialog is accepted.
    void setDecodeChain(const DecodeChain &chain);

    // Writes the chosen picture to `path` as File > Export image does after
    // its dialogs; the whole raster and rows of it are written in the
    // background, and imageExportFinished() tells when that is done.
    void exportImage(const QString &path, const ImageExportChoice &choice);
    bool isExporting() const { return imageExport->isRunning(); }
    ImageExportJob &imageExportJob() { return *imageExport; }

    // What reads the samples of a load and what finds the period: the real
    // ones, or in tests stand-ins that fail.
    void setLoadReader(LoadReader reader) { loadReader = std::move(reader); }
    using PeriodFinder = std::function<decltype(findPeriods)>;
    void setPeriodFinder(PeriodFinder finder) { periodFinder = std::move(finder); }

signals:
    // A load is about to refill the samples: work on the old ones must stop.
    void loadStarting();
    // The view holds the samples of a finished (or aborted) load.
    void samplesLoaded();
    // An export of File > Export image ended: written, cancelled or failed
    // (the user has been told why).
    void imageExportFinished(bool written);
    // A load running in the background has read `loaded` samples so far.
    void loadProgressed(qint64 loaded);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_actionAbout_triggered();
    void on_actionOpen_triggered();
    void on_actionCopy_triggered();
    void on_actionExportImage_triggered();
    void on_numBlockLineEdit_returnPressed();
    void on_cntBitLineEdit_returnPressed();
    void slotShortcutF2();
    void slotShortcutF11();
    void slotShortcutPlus();
    void slotShortcutMinus();
    void on_spinBoxStrLength_valueChanged(double d);
    void on_photoWidget_sigCurPosChanged(qint64 x, qint64 y, qint64 pos, int value);
    void on_photoWidget_sigSelChanged(qint64 pos, qint64 length);
    void on_actionFindPeriod_triggered();
    void on_actionFind_triggered();
    void on_actionFindNext_triggered();
    void on_actionFindPrevious_triggered();
    void on_actionGoToSample_triggered();
    void on_comboBoxInput_currentIndexChanged(int index);
    void on_actionPeriodUp_triggered();
    void on_actionPeriodDown_triggered();
    void on_actionPeriodUpTenth_triggered();
    void on_actionPeriodDownTenth_triggered();
    void on_actionPeriodUpHundredth_triggered();
    void on_actionPeriodDownHundredth_triggered();
    void on_actionFitWidth_triggered();
    void on_actionDecode_triggered();
    void slotPaletteChosen(QAction *action);

protected slots:
    void dropEvent(QDropEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;

private:
    // Returns the saved decode chain, read by restoreDecodeChain().
    QString loadSettings();
    void saveSettings();
    void applyCommandLine();
    void loadFile();
    void loadNotified(quint64 generation);
    void pollLoad();
    void stepLoad();
    void finishLoad();
    // Publishes what the load buffer holds (moved, not copied) and shows it.
    void showLoadedSamples(int bits);
    void showLoadFailure(const QString &reason);
    void showRowCount();
    // Opens the file mapped, with the settings now, and shows it.
    void showMappedFile();
    // The status bar's sample count, file size, index progress and change.
    void showFileStatus();
    void indexUpdated();
    // Stops the period search and waits for its thread.
    void stopPeriodSearch(const QString &reason);
    // Stops it without waiting: its answer is not offered.
    void askPeriodSearchToStop(const QString &reason);
    void periodSearchProgress();
    void periodSearchFinished();
    void showPeriodCandidates();
    void applyPeriod(const PeriodCandidate &candidate, bool alignStart);
    void periodLoadStarting();
    void periodSamplesLoaded();
    void setupFind();
    // Hands the find bar what it searches: the file, its input settings and
    // the samples the view shows.
    void updateFindSource();
    // What a search of `samples` samples of the view reads.
    SearchInput searchInput(qint64 samples) const;
    // The samples the open file gives from its first on, against which a
    // search says it saw only part: decoded and mapped samples as their
    // source counts them, a load into memory as its plan does.
    qint64 fileSamples() const;
    // Finds a sync word of "Find period" and starts a row at each match.
    void applySyncWord(const SyncWord &word);
    WholeRaster wholeRaster() const;
    void imageExportEnded(const ExportOutcome &outcome);
    void showInputHint();
    // Says why a copy of `characters` characters was not made.
    void refuseCopy(qint64 characters);
    // Adds `step` to the period; a step down only while above the minimum.
    void stepPeriod(double step);
    void setUpInputs();
    // Whether `key`, pressed in one of the tool-bar inputs or the find
    // field, is one of the window's own shortcuts that the input must leave
    // to it.
    bool isWindowCommand(QObject *input, const QKeyEvent *key) const;
    void setUpViewMenu(Palette palette);
    void restoreDecodeChain(const QString &saved);
    void showDecodeStatus();
    void showDecodeChain();
    // The file's bit whose decoding gave the first bit of sample `pos`.
    void showInputPosition(qint64 pos);

    QString recentPath;
    // The open file, its input settings and the samples every reader shares.
    Session session;
    quint64 sampleCount = 0;
    // What a load fills; only the load writes it, and a finished load moves
    // it into `shown`, so that no reader ever sees it refilled.
    SampleVector samples;
    // The published samples of the last in-memory load.
    std::shared_ptr<const MemorySampleSource> shown = std::make_shared<const MemorySampleSource>(SampleVector(), 1);
    // Where the loaded characters lie, when they are not the file's bytes.
    CharacterIndex characterIndex;
    // Says in the status bar when a file read as text looks binary.
    QLabel *inputHint = nullptr;
    // Says in the status bar when a load read less than the file holds.
    QLabel *loadNoteLabel = nullptr;
    QLabel *fileSizeLabel = nullptr;
    // "counting…" while a text file's index runs.
    QLabel *indexLabel = nullptr;
    QLabel *fileChangedLabel = nullptr;
    // Says when the saved decode chain could not be read.
    QLabel *decodeNoteLabel = nullptr;
    QLabel *decodeErrorsLabel = nullptr;
    // The chain field's own tip, before the chain is added to it.
    QString decodeChainTip;
    QLabel *inputPositionLabel = nullptr;
    // What the last load set out to read.
    LoadPlan loadPlan;
    double period = 2.0;
    qint64 selStart = 0;
    qint64 selLength = 0;

    // Loads of at most this many bytes are read at once on this thread.
    static constexpr qint64 quickLoadBytes = qint64(4) << 20;
    // A load expected to take longer shows its progress dialog.
    static constexpr int progressAfterMs = 1000;

    LoadReader loadReader = readSamples;
    PeriodFinder periodFinder = findPeriods;
    int loadEventInterval = 50;
    bool loading = false;
    bool abortLoad = false;

    PeriodDialog *periodDialog = nullptr;
    // The running period search, a child of the window; its answer is
    // written to periodOutcome.
    Job *periodSearch = nullptr;
    // The search's answer, or why it failed.
    struct PeriodOutcome
    {
        PeriodSearch search;
        QString failure;
        // The sync words of the same samples, a picture of each.
        SyncSearch sync;
        std::vector<QImage> syncThumbnails;
    };
    std::shared_ptr<PeriodOutcome> periodOutcome;
    std::vector<PeriodCandidate> periodCandidates;
    QString periodStopReason;
    bool periodAlignPending = false;
    FindController *findController = nullptr;
    RowsAtMatches *rowsAtMatches = nullptr;
    // The find bar's pattern field: window commands reach the window from
    // it as from the tool-bar inputs, but plus and minus are typed there.
    QLineEdit *findField = nullptr;
    // Declared after the samples, so destroyed (and stopped) before them.
    std::unique_ptr<ImageExportJob> imageExport;

    int loadBits = 1;
    // Where the view stood before a load emptied it, restored after it.
    ViewPlace heldPlace;
    quint64 loadGeneration = 0;
    QTimer loadTimer;
    QProgressDialog *progress = nullptr;
    // Last, so that it is destroyed first: its thread uses the members above.
    std::unique_ptr<LoadJob> job;
};

#endif // VARNEL_MAINWINDOW_H
