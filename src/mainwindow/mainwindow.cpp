#include "mainwindow.h"
#include "findcontroller.h"
#include "loadjob.h"
#include "perioddialog.h"
#include "viewgeometry.h"
#include "windowplacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// The least a restored window gets: room for the inputs and a view some
// rows tall.
const QSize smallestWindow(400, 300);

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
    const QSize formSize = size();
    setWindowIcon(QIcon(QStringLiteral(":/img/icon_t64.png")));
    const QString savedDecodeChain = loadSettings();
    setAcceptDrops(true);

    toolBar->addWidget(blockFrame);
    toolBar->addSeparator();
    // After the inputs: a narrow window folds the button away before them.
    toolBar->addAction(actionFindPeriod);
    // A first window (no size restored) wide enough that the inputs do not
    // fold away, as far as the screen allows.
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && size() == formSize) {
        const int wanted = std::min(toolBar->sizeHint().width(), screen->availableGeometry().width());
        if (width() < wanted)
            resize(wanted, height());
    }
    statusBar1->addWidget(statusFrame, 1);
    inputHint = new QLabel(this);
    inputHint->setObjectName(QStringLiteral("labelInputHint"));
    inputHint->hide();
    statusBar1->addPermanentWidget(inputHint);
    loadNoteLabel = new QLabel(this);
    loadNoteLabel->setObjectName(QStringLiteral("labelLoadNote"));
    loadNoteLabel->hide();
    statusBar1->addPermanentWidget(loadNoteLabel);
    fileSizeLabel = new QLabel(this);
    fileSizeLabel->setObjectName(QStringLiteral("labelFileSize"));
    fileSizeLabel->hide();
    statusBar1->addPermanentWidget(fileSizeLabel);
    indexLabel = new QLabel(this);
    indexLabel->setObjectName(QStringLiteral("labelCounting"));
    indexLabel->hide();
    statusBar1->addPermanentWidget(indexLabel);
    fileChangedLabel = new QLabel(tr("File changed on disk"), this);
    fileChangedLabel->setObjectName(QStringLiteral("labelFileChanged"));
    fileChangedLabel->hide();
    statusBar1->addPermanentWidget(fileChangedLabel);
    decodeNoteLabel = new QLabel(this);
    decodeNoteLabel->setObjectName(QStringLiteral("labelDecodeNote"));
    decodeNoteLabel->hide();
    statusBar1->addPermanentWidget(decodeNoteLabel);
    decodeErrorsLabel = new QLabel(this);
    decodeErrorsLabel->setObjectName(QStringLiteral("labelDecodeErrors"));
    decodeErrorsLabel->hide();
    statusBar1->addPermanentWidget(decodeErrorsLabel);
    inputPositionLabel = new QLabel(this);
    inputPositionLabel->setObjectName(QStringLiteral("labelInputPosition"));
    inputPositionLabel->hide();
    statusBar1->addPermanentWidget(inputPositionLabel);
    decodeChainTip = decodeChainEdit->toolTip();
    restoreDecodeChain(savedDecodeChain);
    connect(&session, &Session::indexProgressed, this, &MainWindow::indexUpdated);
    connect(&session, &Session::indexFinished, this, &MainWindow::indexUpdated);
    connect(&session, &Session::fileChanged, this, &MainWindow::showFileStatus);

    const auto addShortcut = [this](int key, const char *slot) {
        auto *shortcut = new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::WindowShortcut);
        connect(shortcut, SIGNAL(activated()), this, slot);
    };
    addShortcut(Qt::Key_F11, SLOT(slotShortcutF11()));
    addShortcut(Qt::Key_F2, SLOT(slotShortcutF2()));
    addShortcut(Qt::Key_Plus, SLOT(slotShortcutPlus()));
    addShortcut(Qt::Key_Minus, SLOT(slotShortcutMinus()));

    connect(spinBoxPointSize, SIGNAL(valueChanged(int)), photoWidget, SLOT(setPointSize(int)));
    setupFind();

    connect(this, &MainWindow::loadStarting, this, &MainWindow::periodLoadStarting);
    connect(this, &MainWindow::samplesLoaded, this, &MainWindow::periodSamplesLoaded);

    imageExport = std::make_unique<ImageExportJob>(this);
    connect(imageExport.get(), &ImageExportJob::finished, this, &MainWindow::imageExportEnded);
    // A picture of the file being left is no longer wanted; its worker holds
    // its own samples, so the load need not wait for it to stop.
    connect(this, &MainWindow::loadStarting, imageExport.get(), &ImageExportJob::cancel);

    connect(&loadTimer, &QTimer::timeout, this, &MainWindow::pollLoad);
    spinBoxStrLength->setRange(periodMinimum, periodMaximum);
    spinBoxPointSize->setRange(pointSizeMinimum, pointSizeMaximum);
    // Ctrl+wheel in the view changes the point size; the spin box follows.
    photoWidget->setPointSizeRange(spinBoxPointSize->minimum(), spinBoxPointSize->maximum());
    connect(photoWidget, SIGNAL(sigPointSizeChanged(int)), spinBoxPointSize, SLOT(setValue(int)));
    setUpInputs();

    applyCommandLine();
}

MainWindow::~MainWindow()
{
    stopPeriodSearch(QString());
    // The thread reads through members that are about to go.
    if (job) {
        job->abort();
        job->wait();
    }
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
    // The window shows first; the load starts once the event loop runs.
    const QString path = info.absoluteFilePath();
    QTimer::singleShot(0, this, [this, path] { openFile(path); });
}

QString MainWindow::loadSettings()
{
    QSettings settings = openSettings();
    if (settings.contains(QStringLiteral("Window/Geometry"))) {
        // A damaged entry must not leave the window without a usable size,
        // nor with one beyond the screens, whose backing store cannot be
        // allocated and so never paints, nor with any part of it, title bar
        // included, where no screen shows it.
        const QRect rect = settings.value(QStringLiteral("Window/Geometry")).toRect();
        if (rect.isValid()) {
            QVector<QRect> screens;
            for (const QScreen *screen : QGuiApplication::screens())
                screens << screen->availableGeometry();
            const QScreen *primary = QGuiApplication::primaryScreen();
            setGeometry(placeWindow(rect, screens, primary ? primary->virtualSize() : QSize(), smallestWindow,
                                    windowFrameAllowance));
        }
    }
    if (settings.contains(QStringLiteral("Window/State")))
        restoreState(settings.value(QStringLiteral("Window/State")).toByteArray(), 0);
    recentPath =
        settings.value(QStringLiteral("Path/RecentFilePath"), QCoreApplication::applicationDirPath()).toString();
    // Older files have no such key, and an unknown value means text too.
    InputMode mode = InputMode::Text;
    inputModeFromName(settings.value(QStringLiteral("File/Input")).toString(), mode);
    session.setInputMode(mode);
    // Older files have no threshold: the default. A value that is no number
    // of bytes is ignored as well.
    bool isNumber = false;
    const qint64 threshold = settings.value(QStringLiteral("File/MemoryThreshold")).toLongLong(&isNumber);
    session.setMemoryThreshold(isNumber && threshold >= 0 ? threshold : defaultMemoryThreshold);
    const QSignalBlocker quiet(comboBoxInput);
    comboBoxInput->setCurrentIndex(int(mode));
    // Missing or unknown: the hue wheel.
    setUpViewMenu(paletteFromName(settings.value(QStringLiteral("View/Palette")).toString()));
    // Read once the status bar can say why a bad one is dropped.
    return settings.value(QStringLiteral("File/Decode")).toString();
}

void MainWindow::saveSettings()
{
    QSettings settings = openSettings();
    settings.setValue(QStringLiteral("Window/Geometry"), geometry());
    settings.setValue(QStringLiteral("Window/State"), saveState(0));
    settings.setValue(QStringLiteral("Path/RecentFilePath"), recentPath);
    settings.setValue(QStringLiteral("File/Input"), inputModeName(session.inputMode()));
    settings.setValue(QStringLiteral("File/MemoryThreshold"), session.memoryThreshold());
    settings.setValue(QStringLiteral("View/Palette"), paletteName(photoWidget->colorPalette()));
    settings.setValue(QStringLiteral("File/Decode"), session.decodeChain().format());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    Q_UNUSED(event)
    // A load in progress stops after its current chunk, and the window shows
    // what it read before it goes.
    abortLoad = loading;
    stopPeriodSearch(QString());
    if (periodDialog)
        periodDialog->close();
    findController->stopSearch();
    imageExport->cancelAndWait();
    if (job)
        finishLoad();
    saveSettings();
}
