/*
 * Checks the main window against fixed expected values, and runs the built program as a child
 * process to see how it answers a path that does not exist. initTestCase() moves the standard
 * folders to test locations, and init() then deletes the settings file before each test function
 * and each data row, so that no test sees what another one stored. A test that needs stored
 * settings writes them itself, through a first window or through QSettings, and lets that writer
 * go out of scope before the next window is built.
 */
#include "mainwindow.h"
#include "testsupport.h"

#include <QAction>
#include <QDirIterator>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QtTest>

// Start-up: the command-line rule, the window as it first shows, the form's
// texts and the settings file that outlives a window.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void missingPathPrintsUsage_data();
    void missingPathPrintsUsage();
    void windowWithoutFile();
    void formTexts_data();
    void formTexts();
    void firstStart();
    void settingsRoundTrip();
    void damagedGeometry_data();
    void damagedGeometry();

private:
    QString settingsFile() const;
    QTemporaryDir dir;
};

namespace {

// Lists files at any depth but not folders, so an empty folder left behind does not count.
// QDir::Hidden is needed both for dot files and to descend into hidden folders such as .config.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

void TestStartup::initTestCase()
{
    // Must come before the first use of settingsFile() or MainWindow: init() deletes the settings
    // file and closing windows write it, which has to happen in the test folders and not in the
    // user's own.
    QStandardPaths::setTestModeEnabled(true);
    // As main() does; the name is part of the settings folder.
    QCoreApplication::setOrganizationName(QStringLiteral("Halvick"));
    QVERIFY(dir.isValid());
}

void TestStartup::init()
{
    // On a first run there is nothing to remove and the call just returns false, so the result is
    // not checked.
    QFile::remove(settingsFile());
}

QString TestStartup::settingsFile() const
{
    // Worked out anew at each call, since the folder depends on test mode and on the organization
    // name, both set in initTestCase().
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/Varnel.ini");
}

void TestStartup::missingPathPrintsUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("missing file") << QStringList{QStringLiteral("no-such-file.txt")};
    QTest::newRow("missing absolute path") << QStringList{QStringLiteral("/nonexistent/folder/bits.txt")};
    QTest::newRow("missing file, more arguments") << QStringList{QStringLiteral("gone.txt"), QStringLiteral("x")};
}

// Test mode holds only for this process, so the child is kept out of the user's folders through
// its environment instead. It must print the usage text, end normally with code 0 and leave no
// file behind.
void TestStartup::missingPathPrintsUsage()
{
    QFETCH(QStringList, arguments);

    // A home of its own, so that a settings file written by mistake shows
    // up here instead of in a user's folders.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the child start on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    // Setting HOME alone would not do: XDG variables inherited from the system environment take
    // precedence over it.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));

    QProcess process;
    process.setProcessEnvironment(environment);
    // The relative names in the rows are looked up in this new, empty folder, so they are certain
    // to be missing.
    process.setWorkingDirectory(home.path());
    process.start(QStringLiteral(VARNEL_EXECUTABLE), arguments);
    QVERIFY(process.waitForStarted(10000));
    if (!process.waitForFinished(30000)) {
        // The child is killed and waited for before QFAIL, which returns from the function and so
        // destroys the QProcess.
        process.kill();
        process.waitForFinished(5000);
        QFAIL("the program did not end");
    }
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardOutput(), QByteArray("Usage summary: varnel.exe file.name\n"));
    QCOMPARE(filesBelow(home.path()), QStringList());
}

void TestStartup::windowWithoutFile()
{
    MainWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Varnel"));
    QVERIFY(!window.blockFrame->isEnabled());
    QVERIFY(!window.statusFrame->isEnabled());
    QVERIFY(!window.actionCopy->isEnabled());
    QVERIFY(window.loadedSamples()->data().isEmpty());
    QCOMPARE(window.photoWidget->property("colorCnt").toInt(), 0);
    QCOMPARE(window.photoWidget->property("pointSize").toInt(), 5);
    QCOMPARE(window.size(), QSize(1023, 654));
    // The input frame sits in the tool bar, the readouts in the status bar.
    QCOMPARE(window.blockFrame->parentWidget(), static_cast<QWidget *>(window.toolBar));
    // The frame may sit at any depth inside the status bar, while the input frame above has to be
    // a direct child of the tool bar.
    QVERIFY(window.statusBar1->isAncestorOf(window.statusFrame));
    QVERIFY(window.acceptDrops());
    QVERIFY(!window.windowIcon().isNull());
}

void TestStartup::formTexts_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");

    // Names each row after its object and property, such as "label_3.text", so a failure tells
    // which one differs. The QVariant lets texts, integers and doubles share one column.
    const auto row = [](const char *object, const char *property, const QVariant &value) {
        QTest::addRow("%s.%s", object, property) << QString::fromLatin1(object) << QByteArray(property) << value;
    };
    row("labelBlock", "text", QStringLiteral("Start:"));
    row("label_3", "text", QStringLiteral("Bit:"));
    row("label_2", "text", QStringLiteral("Period:"));
    row("label", "text", QStringLiteral("Point:"));
    row("cntBitLineEdit", "text", QStringLiteral("1"));
    row("cntBitLineEdit", "maxLength", 1);
    // In a Qt input mask, 0 admits one digit without requiring it, so this field holds a single
    // digit at most.
    row("cntBitLineEdit", "inputMask", QStringLiteral("0"));
    row("numBlockLineEdit", "inputMask", QStringLiteral("0000000000000000000000"));
    row("numBlockLineEdit", "text", QStringLiteral("0"));
    row("numBlockLineEdit", "toolTip", QStringLiteral("block begin (sample)"));
    row("spinBoxStrLength", "minimum", 2.0);
    row("spinBoxStrLength", "maximum", 999999.99);
    row("spinBoxStrLength", "value", 2.0);
    row("spinBoxStrLength", "text", QStringLiteral("2.00"));
    row("spinBoxPointSize", "minimum", 1);
    row("spinBoxPointSize", "maximum", 40);
    row("spinBoxPointSize", "value", 5);
    row("labelStatusX", "text", QStringLiteral("X: 0"));
    row("labelStatusSel", "text", QStringLiteral("Sel: 0"));
    row("labelStatusSize", "text", QStringLiteral("Size: 0"));
    row("labelStatusColumn", "text", QStringLiteral("Column: 0"));
    row("actionOpen", "text", QStringLiteral("Open..."));
    row("actionClose", "text", QStringLiteral("Exit"));
    row("actionCopy", "text", QStringLiteral("Copy"));
    row("actionAbout", "text", QStringLiteral("About"));
    row("menuFile", "title", QStringLiteral("File"));
    row("menuSettings", "title", QStringLiteral("Edit"));
    row("menuHelp", "title", QStringLiteral("Help"));
    row("toolBar", "windowTitle", QStringLiteral("ToolBar"));
}

// Finds the widget or action by its object name and reads the property through the meta-object
// system, so renaming an object in the form breaks its rows here.
void TestStartup::formTexts()
{
    QFETCH(QString, object);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);

    MainWindow window;
    const QObject *found = window.findChild<QObject *>(object);
    QVERIFY2(found, qPrintable(object));
    const QVariant actual = found->property(property.constData());
    // An unknown property name gives an invalid QVariant; checking that first tells a missing
    // property from a wrong value.
    QVERIFY2(actual.isValid(), property.constData());
    // The type of the expected value picks the comparison. qFuzzyCompare is relative, allowing
    // about 0.000001 at 999999.99, and is of no use against zero, so expected doubles must not be
    // 0.
    if (value.type() == QVariant::Double)
        QVERIFY2(qFuzzyCompare(actual.toDouble(), value.toDouble()), qPrintable(actual.toString()));
    else
        QCOMPARE(actual, value);
}

void TestStartup::firstStart()
{
    QVERIFY(!QFile::exists(settingsFile()));
    {
        // The window is closed and destroyed at the end of this block, before the file it leaves
        // behind is examined.
        MainWindow window;
        QCOMPARE(window.size(), QSize(1023, 654));
        window.close();
    }
    QVERIFY2(QFile::exists(settingsFile()), qPrintable(settingsFile()));
    QCOMPARE(QFileInfo(settingsFile()).fileName(), QStringLiteral("Varnel.ini"));
    QVERIFY(settingsFile().contains(QStringLiteral("/Halvick/")));

    // With nothing opened, the recent path is the application's folder.
    QSettings settings(settingsFile(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Path/RecentFilePath")).toString(), QCoreApplication::applicationDirPath());
}

void TestStartup::settingsRoundTrip()
{
    const QString opened = writeFile(dir, QStringLiteral("recent.txt"), QByteArray("0110"));
    // Differs from the default size of 1023 x 654, so a window that ignored the stored geometry
    // would fail below.
    const QRect rectangle(40, 50, 700, 500);
    {
        MainWindow window;
        window.setGeometry(rectangle);
        window.toolBar->setVisible(false);
        window.openFile(opened);
        window.close();
    }

    // The keys as another reader sees them.
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        // Exactly the seven keys read below. A setting added to the program changes this count and
        // needs a check of its own here.
        QCOMPARE(settings.allKeys().size(), 7);
        QCOMPARE(settings.value(QStringLiteral("File/Decode")).toString(), QString());
        QCOMPARE(settings.value(QStringLiteral("File/Input")).toString(), QStringLiteral("text"));
        QCOMPARE(settings.value(QStringLiteral("File/MemoryThreshold")).toLongLong(), defaultMemoryThreshold);
        QCOMPARE(settings.value(QStringLiteral("View/Palette")).toString(), QStringLiteral("hue"));
        QCOMPARE(settings.value(QStringLiteral("Window/Geometry")).toRect(), rectangle);
        QVERIFY(!settings.value(QStringLiteral("Window/State")).toByteArray().isEmpty());
        QCOMPARE(settings.value(QStringLiteral("Path/RecentFilePath")).toString(), opened);
    }

    // A new window takes them up and, opening nothing, writes them back.
    {
        MainWindow window;
        QCOMPARE(window.geometry(), rectangle);
        // isHidden() tells whether the tool bar itself was hidden. isVisible() would be false in
        // any case, as the window is never shown.
        QVERIFY(window.toolBar->isHidden());
        window.close();
    }
    QSettings settings(settingsFile(), QSettings::IniFormat);
    // The second window opened no file, yet the path from the first must survive instead of
    // falling back to the application's folder as in firstStart().
    QCOMPARE(settings.value(QStringLiteral("Path/RecentFilePath")).toString(), opened);
    QCOMPARE(settings.value(QStringLiteral("Window/Geometry")).toRect(), rectangle);
}

// Values that give no usable window rectangle: two of the wrong type, and two rectangles with a
// valid position but a size that is zero or negative.
void TestStartup::damagedGeometry_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("text") << QVariant(QStringLiteral("garbage"));
    QTest::newRow("zero size") << QVariant(QRect(10, 10, 0, 0));
    QTest::newRow("negative size") << QVariant(QRect(10, 10, -50, -20));
    QTest::newRow("bytes") << QVariant(QByteArray("\x01\x02\x03", 3));
}

// Whatever is stored, the window must come up in its default size, with the tool bar showing
// although the stored window state is unreadable too.
void TestStartup::damagedGeometry()
{
    QFETCH(QVariant, stored);
    {
        // The block destroys this QSettings, which writes the values to disk before the window is
        // built and reads them.
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Window/Geometry"), stored);
        settings.setValue(QStringLiteral("Window/State"), QByteArray("not a state"));
    }
    MainWindow window;
    QCOMPARE(window.size(), QSize(1023, 654));
    window.show();
    // The size and the tool bar are checked again once the window is on screen, because
    // isVisible() is true only for a child of a shown window.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.width() > 100);
    QVERIFY(window.height() > 100);
    QVERIFY(window.toolBar->isVisible());
}

// The window reads the command line; the test's own arguments (a function
// name, -v2) must not reach it as a file to open.
VARNEL_TEST_MAIN(TestStartup)

#include "tst_startup.moc"
