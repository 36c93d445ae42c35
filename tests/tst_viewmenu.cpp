// The View menu and the comfort around it: the palette and its settings
// key, "Fit period to width", and Ctrl+wheel keeping "Point:" current.

#include "mainwindow.h"
#include "testsupport.h"

#include <QMenuBar>
#include <QSettings>
#include <QWheelEvent>
#include <QtTest>

// Drives a real MainWindow through its widgets and actions and checks the menus, the photo view
// and the settings file against each other. The palette tests go around a full loop: a key in the
// INI file, a window that reads it, a close that writes it back, and a second read from disk. The
// point size tests compare the "Point:" spin box with the view's pointSize property, since a
// change can start on either side. Test mode has to be on before the settings path is first asked
// for, and the file is removed between runs so that no palette carries over.
Q_DECLARE_METATYPE(Palette)

class TestViewMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void menuOrder();
    void storedPalette_data();
    void storedPalette();
    void chosenPalette_data();
    void chosenPalette();
    void fitWidth_data();
    void fitWidth();
    void ctrlWheelSetsPoint();

private:
    // Must give the very path the window uses, because the tests both prepare this file for it and
    // read its output. It is worked out anew at each call, so it follows the test mode set in
    // initTestCase().
    static QString settingsFile();
    // Holds the sample files the tests open, and its path doubles as the recorded recent path. The
    // folder goes away with the test object.
    QTemporaryDir dir;
};

void TestViewMenu::initTestCase()
{
    // Sends the standard locations to a test folder, so removing and rewriting the settings leaves
    // the user's own file alone.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
}

void TestViewMenu::init()
{
    // QtTest calls init() before every data row as well, so a row such as "missing" really starts
    // without a key.
    QFile::remove(settingsFile());
}

QString TestViewMenu::settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/Varnel.ini");
}

void TestViewMenu::menuOrder()
{
    MainWindow window;
    QStringList titles;
    // The qualified name picks the menu bar member of the Ui base, as QMainWindow has a function
    // of the same name. The actions come in display order, so the comparison checks order as well
    // as titles.
    for (const QAction *action : window.Ui::MainWindow::menuBar->actions())
        titles << action->text();
    QCOMPARE(titles, (QStringList{"File", "Edit", "View", "Tools", "Help"}));
    QCOMPARE(window.menuView->title(), QStringLiteral("View"));
    QCOMPARE(window.actionFitWidth->text(), QStringLiteral("Fit period to width"));
    // A submenu is listed in its parent as its menuAction(), not as the menu itself.
    QVERIFY(window.menuView->actions().contains(window.menuPalette->menuAction()));
    QCOMPARE(window.menuPalette->actions().size(), 3);
}

void TestViewMenu::storedPalette_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: no key
    QTest::addColumn<Palette>("palette");

    QTest::newRow("missing") << QVariant() << Palette::HueWheel;
    QTest::newRow("hue") << QVariant(QStringLiteral("hue")) << Palette::HueWheel;
    QTest::newRow("grey") << QVariant(QStringLiteral("grey")) << Palette::GreyRamp;
    QTest::newRow("viridis") << QVariant(QStringLiteral("viridis")) << Palette::Viridis;
    QTest::newRow("garbage text") << QVariant(QStringLiteral("plaid")) << Palette::HueWheel;
    // The INI file keeps this as a typed rectangle, so the window reads back a value that is not
    // text.
    QTest::newRow("a rectangle") << QVariant(QRect(1, 2, 3, 4)) << Palette::HueWheel;
    QTest::newRow("a number") << QVariant(2) << Palette::HueWheel;
}

// An older settings file (no key) or a damaged one gives the hue wheel; the
// window writes the key back on closing, next to the keys it always wrote.
void TestViewMenu::storedPalette()
{
    QFETCH(QVariant, stored);
    QFETCH(Palette, palette);
    {
        // The inner scope destroys this QSettings, which writes the file out before the window is
        // built.
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Path/RecentFilePath"), dir.path());
        if (stored.isValid())
            settings.setValue(QStringLiteral("View/Palette"), stored);
    }
    {
        MainWindow window;
        QCOMPARE(window.photoWidget->colorPalette(), palette);
        QCOMPARE(window.actionPaletteHue->isChecked(), palette == Palette::HueWheel);
        QCOMPARE(window.actionPaletteGrey->isChecked(), palette == Palette::GreyRamp);
        QCOMPARE(window.actionPaletteViridis->isChecked(), palette == Palette::Viridis);
        window.close();
    }
    QSettings settings(settingsFile(), QSettings::IniFormat);
    // For "plaid" this expects the hue wheel's name, so a damaged value is replaced on closing and
    // not kept.
    QCOMPARE(settings.value(QStringLiteral("View/Palette")).toString(), paletteName(palette));
    QCOMPARE(settings.value(QStringLiteral("Path/RecentFilePath")).toString(), dir.path());
}

void TestViewMenu::chosenPalette_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<Palette>("palette");

    // Actions are given by object name because the window that owns them does not exist yet when
    // the rows are built.
    QTest::newRow("grey") << "actionPaletteGrey" << Palette::GreyRamp;
    QTest::newRow("viridis") << "actionPaletteViridis" << Palette::Viridis;
    QTest::newRow("back to the hue wheel") << "actionPaletteHue" << Palette::HueWheel;
}

// The choice redraws the loaded samples in the new colours at once and is
// remembered.
void TestViewMenu::chosenPalette()
{
    QFETCH(QString, action);
    QFETCH(Palette, palette);
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openFile(writeFile(dir, QStringLiteral("eight.txt"), "0000000011111111"));
        window.cntBitLineEdit->setText(QStringLiteral("8"));
        // setText() does not emit returnPressed, so the signal is sent by hand to apply the new
        // width. The 16 digits then make two samples of 8 bits.
        emit window.cntBitLineEdit->returnPressed();
        QCOMPARE(window.loadedSamples()->data().size(), 2);
        // A new window already shows the hue wheel. Going to grey first makes the later trigger a
        // real change.
        if (palette == Palette::HueWheel)
            window.actionPaletteGrey->trigger();

        window.findChild<QAction *>(action)->trigger();

        QCOMPARE(window.photoWidget->colorPalette(), palette);
        // Samples of 8 bits take the values 0 to 255, hence 256 entries.
        const PaletteTables tables = paletteTables(palette, 256);
        // Sample 0 (value 0) is the cursor, sample 1 (value 255) plain.
        const QImage &raster = window.photoWidget->viewRaster();
        // At the starting point size of 5, sample 0 covers x 0 to 4 and sample 1 covers x 5 to 9,
        // so x 2 and x 7 are their middles.
        QCOMPARE(raster.pixel(2, 2), tables.selected[0]);
        QCOMPARE(raster.pixel(7, 2), tables.plain[255]);
        window.close();
    }
    QSettings settings(settingsFile(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("View/Palette")).toString(), paletteName(palette));
}

void TestViewMenu::fitWidth_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("expected"); // 0: the view's width divided by the period

    QTest::newRow("a long period: at least 1") << 5000.0 << 1;
    QTest::newRow("a short period: at most the largest point") << 2.0 << 40;
    QTest::newRow("in between") << 61.25 << 0;
    QTest::newRow("fractional") << 193.5 << 0;
}

void TestViewMenu::fitWidth()
{
    QFETCH(double, period);
    QFETCH(int, expected);

    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.spinBoxStrLength->setValue(period);
    // Taken only once the window is shown, when the layout has given the view its final width.
    const int width = window.photoWidget->viewArea().width();
    // Truncation gives the largest whole point size at which a full period still fits. With a
    // width of 600 and a period of 61.25, 9.79 becomes 9.
    if (expected == 0)
        expected = int(width / period);
    // The computed rows need a view at least one period wide, or the expected size would be 0.
    QVERIFY(expected >= 1);

    window.actionFitWidth->trigger();

    QCOMPARE(window.spinBoxPointSize->value(), expected);
    QCOMPARE(window.photoWidget->property("pointSize").toInt(), expected);
    // States the fit without the division: this size fits and the next one does not. For 600 and
    // 61.25, 9 points take 551.25 and 10 would take 612.5. The ends 1 and 40 are exempt, as the
    // limit decides there.
    QVERIFY(expected * period <= width || expected == 1);
    QVERIFY((expected + 1) * period > width || expected == 40);
}

void TestViewMenu::ctrlWheelSetsPoint()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.openFile(writeFile(dir, QStringLiteral("wheel.txt"), randomBits(5000, 3)));
    const QPoint at(30, 30);
    // An angle of 240 is two notches of 120, and each notch is one point, so the size goes from 5
    // to 7.
    QWheelEvent in(at, window.photoWidget->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.photoWidget, &in);
    QCOMPARE(window.spinBoxPointSize->value(), 7);
    QCOMPARE(window.photoWidget->property("pointSize").toInt(), 7);

    // At the top of "Point:" the wheel stops with it.
    window.spinBoxPointSize->setValue(40);
    // The same event would lead to 42. Both the spin box and the view have to stay at 40, or they
    // would disagree.
    QApplication::sendEvent(window.photoWidget, &in);
    QCOMPARE(window.spinBoxPointSize->value(), 40);
    QCOMPARE(window.photoWidget->property("pointSize").toInt(), 40);
}

VARNEL_TEST_MAIN(TestViewMenu)
#include "tst_viewmenu.moc"
