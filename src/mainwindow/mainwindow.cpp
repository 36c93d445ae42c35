#include "mainwindow.h"
#include "perioddialog.h"
#include "findcontroller.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

namespace {

// The INI file Varnel.ini directly in the application's local data folder.
QSettings openSettings()
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Varnel"), QString());
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/img/icon_t64.png")));
    loadSettings();
    setAcceptDrops(true);

    toolBar->addWidget(blockFrame);
    toolBar->addSeparator();
    statusBar1->addWidget(statusFrame, 1);

    const auto addShortcut = [this](int key, const char *slot) {
        auto *shortcut = new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::WindowShortcut);
        connect(shortcut, SIGNAL(activated()), this, slot);
    };
    addShortcut(Qt::Key_F11, SLOT(slotShortcutF11()));
    addShortcut(Qt::Key_F2, SLOT(slotShortcutF2()));
    addShortcut(Qt::Key_Plus, SLOT(slotShortcutPlus()));
    addShortcut(Qt::Key_Minus, SLOT(slotShortcutMinus()));

    startSample = 0;
    bitsPerSample = 1;
    connect(spinBoxPointSize, SIGNAL(valueChanged(int)), photoWidget, SLOT(setPointSize(int)));
    setupFind();

    periodProgressTimer.setInterval(50);
    connect(&periodProgressTimer, &QTimer::timeout, this, &MainWindow::periodSearchProgress);
    connect(&periodWatcher, &QFutureWatcher<PeriodSearch>::finished, this, &MainWindow::periodSearchFinished);
    connect(this, &MainWindow::loadStarting, this, &MainWindow::periodLoadStarting);
    connect(this, &MainWindow::samplesLoaded, this, &MainWindow::periodSamplesLoaded);

    applyCommandLine();
}

MainWindow::~MainWindow()
{
    stopPeriodSearch(QString());
}

void MainWindow::applyCommandLine()
{
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() <= 1)
        return;
    const QFileInfo info(arguments.at(1));
    const QString usage = tr("Usage summary: varnel.exe file.name");
    if (!info.exists()) {
        std::fputs(usage.toLocal8Bit().constData(), stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
        std::exit(0);
    }
    openFile(info.absoluteFilePath());
}

void MainWindow::loadSettings()
{
    QSettings settings = openSettings();
    if (settings.contains(QStringLiteral("Window/Geometry"))) {
        // A damaged entry must not leave the window without a usable size,
        // nor with one beyond the screens, whose backing store cannot be
        // allocated and so never paints.
        const QRect rect = settings.value(QStringLiteral("Window/Geometry")).toRect();
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (rect.isValid())
            setGeometry(screen ? QRect(rect.topLeft(), rect.size().boundedTo(screen->virtualSize())) : rect);
    }
    if (settings.contains(QStringLiteral("Window/State")))
        restoreState(settings.value(QStringLiteral("Window/State")).toByteArray(), 0);
    recentPath =
        settings.value(QStringLiteral("Path/RecentFilePath"), QCoreApplication::applicationDirPath()).toString();
}

void MainWindow::saveSettings()
{
    QSettings settings = openSettings();
    settings.setValue(QStringLiteral("Window/Geometry"), geometry());
    settings.setValue(QStringLiteral("Window/State"), saveState(0));
    settings.setValue(QStringLiteral("Path/RecentFilePath"), recentPath);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    Q_UNUSED(event)
    // A load in progress notices this and stops after its current chunk.
    abortLoad = loading;
    stopPeriodSearch(QString());
    if (periodDialog)
        periodDialog->close();
    findController->stopSearch();
    saveSettings();
}
