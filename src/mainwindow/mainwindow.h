#ifndef VARNEL_MAINWINDOW_H
#define VARNEL_MAINWINDOW_H

#include "periodfinder.h"
#include "samplevector.h"
#include "ui_mainwindow.h"

#include <QFile>
#include <QFutureWatcher>
#include <QMainWindow>
#include <QString>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

class PeriodDialog;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class FindController;

class MainWindow : public QMainWindow, public Ui::MainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void openFile(const QString &path);

    // How often a load hands control to the event loop: after at least this
    // many milliseconds (0: after every chunk of 1000 samples).
    void setLoadEventInterval(int milliseconds) { loadEventInterval = milliseconds; }
    bool isLoading() const { return loading; }
    const SampleVector &sampleData() const { return samples; }
    // "Find period": its dialog (null until first used) and whether a
    // search runs.
    PeriodDialog *periodFinderDialog() const { return periodDialog; }
    bool isFindingPeriod() const;

signals:
    // A load is about to refill the samples: work on the old ones must stop.
    void loadStarting();
    // The view holds the samples of a finished (or aborted) load.
    void samplesLoaded();

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_actionAbout_triggered();
    void on_actionOpen_triggered();
    void on_actionCopy_triggered();
    void on_numBlockLineEdit_returnPressed();
    void on_cntBitLineEdit_returnPressed();
    void slotShortcutF2();
    void slotShortcutF11();
    void slotShortcutPlus();
    void slotShortcutMinus();
    void on_spinBoxStrLength_valueChanged(double d);
    void on_photoWidget_sigCurPosChanged(int x, int y, int pos, int value);
    void on_photoWidget_sigSelChanged(int pos, int length);
    void on_actionFindPeriod_triggered();
    void on_actionFind_triggered();
    void on_actionFindNext_triggered();
    void on_actionFindPrevious_triggered();
    void on_actionGoToSample_triggered();

protected slots:
    void dropEvent(QDropEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;

private:
    void loadSettings();
    void saveSettings();
    void applyCommandLine();
    void loadFile();
    void showRowCount();
    void stopPeriodSearch(const QString &reason);
    void periodSearchProgress();
    void periodSearchFinished();
    void showPeriodCandidates();
    void applyPeriod(const PeriodCandidate &candidate, bool alignStart);
    void periodLoadStarting();
    void periodSamplesLoaded();
    void setupFind();

    QString recentPath;
    QString filePath;
    QFile file;
    QTextStream stream;
    quint64 fileSize = 0;
    quint64 sampleCount = 0;
    qint64 startSample = 0;
    SampleVector samples;
    int bitsPerSample = 1;
    double period = 2.0;
    int selStart = 0;
    int selLength = 0;

    int loadEventInterval = 15;
    bool loading = false;
    bool abortLoad = false;

    // A running period search: its progress and its stop request.
    struct PeriodJob
    {
        std::atomic<int> progress{0};
        std::atomic<bool> stop{false};
    };
    PeriodDialog *periodDialog = nullptr;
    std::shared_ptr<PeriodJob> periodJob;
    QFutureWatcher<PeriodSearch> periodWatcher;
    QTimer periodProgressTimer;
    std::vector<PeriodCandidate> periodCandidates;
    QString periodStopReason;
    bool periodAlignPending = false;
    FindController *findController = nullptr;
};

#endif // VARNEL_MAINWINDOW_H
