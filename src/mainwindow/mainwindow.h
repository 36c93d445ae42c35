#ifndef VARNEL_MAINWINDOW_H
#define VARNEL_MAINWINDOW_H

#include "characterindex.h"
#include "inputmode.h"
#include "samplevector.h"
#include "ui_mainwindow.h"

#include <QFile>
#include <QMainWindow>
#include <QString>
#include <QTextStream>
#include <QTimer>

#include <memory>

class LoadJob;
class QCloseEvent;
class QLabel;
class QProgressDialog;
class QDragEnterEvent;
class QDropEvent;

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
    const SampleVector &sampleData() const { return samples; }

signals:
    // A load is about to refill the samples: work on the old ones must stop.
    void loadStarting();
    // The view holds the samples of a finished (or aborted) load.
    void samplesLoaded();
    // A load running in the background has read `loaded` samples so far.
    void loadProgressed(qint64 loaded);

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
    void on_comboBoxInput_currentIndexChanged(int index);

protected slots:
    void dropEvent(QDropEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;

private:
    void loadSettings();
    void saveSettings();
    void applyCommandLine();
    void loadFile();
    void loadNotified(quint64 generation);
    void pollLoad();
    void stepLoad();
    void finishLoad();
    void showLoadedSamples(int bits);
    void showRowCount();
    void showInputHint();
    QString byteModeCopy() const;

    QString recentPath;
    QString filePath;
    QFile file;
    QTextStream stream;
    quint64 fileSize = 0;
    quint64 sampleCount = 0;
    qint64 startSample = 0;
    SampleVector samples;
    // Where the loaded characters lie, when they are not the file's bytes.
    CharacterIndex characterIndex;
    int bitsPerSample = 1;
    InputMode inputMode = InputMode::Text;
    // Says in the status bar when a file read as text looks binary.
    QLabel *inputHint = nullptr;
    double period = 2.0;
    int selStart = 0;
    int selLength = 0;

    // Loads of at most this many bytes are read at once on this thread.
    static constexpr qint64 quickLoadBytes = qint64(4) << 20;
    // A load expected to take longer shows its progress dialog.
    static constexpr int progressAfterMs = 1000;

    int loadEventInterval = 50;
    bool loading = false;
    bool abortLoad = false;
    int loadBits = 1;
    quint64 loadGeneration = 0;
    QTimer loadTimer;
    QProgressDialog *progress = nullptr;
    // Last, so that it is destroyed first: its thread uses the members above.
    std::unique_ptr<LoadJob> job;
};

#endif // VARNEL_MAINWINDOW_H
