#ifndef VARNEL_MAINWINDOW_H
#define VARNEL_MAINWINDOW_H

#include "palette.h"
#include "samplevector.h"
#include "ui_mainwindow.h"

#include <QFile>
#include <QMainWindow>
#include <QString>
#include <QTextStream>

class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;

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

signals:
    // A load is about to refill the samples: work on the old ones must stop.
    void loadStarting();
    // The view holds the samples of a finished (or aborted) load.
    void samplesLoaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    void on_actionPeriodUp_triggered();
    void on_actionPeriodDown_triggered();
    void on_actionPeriodUpTenth_triggered();
    void on_actionPeriodDownTenth_triggered();
    void on_actionPeriodUpHundredth_triggered();
    void on_actionPeriodDownHundredth_triggered();
    void on_actionFitWidth_triggered();
    void slotPaletteChosen(QAction *action);

protected slots:
    void dropEvent(QDropEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;

private:
    void loadSettings();
    void saveSettings();
    void applyCommandLine();
    void loadFile();
    void showRowCount();
    // Adds `step` to the period; a step down only while above the minimum.
    void stepPeriod(double step);
    void setUpInputs();
    void setUpViewMenu(Palette palette);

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
};

#endif // VARNEL_MAINWINDOW_H
