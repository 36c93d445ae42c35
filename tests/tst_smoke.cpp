/*
 * Builds the main window without showing it and checks its title and that blockFrame starts
 * disabled.
 */
#include "mainwindow.h"

#include <QtTest>

class TestSmoke : public QObject
{
    Q_OBJECT
private slots:
    // Runs before the other slots, so the standard paths already point to test locations when the
    // window is built.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void windowStarts()
    {
        MainWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Varnel"));
        QVERIFY(!window.blockFrame->isEnabled());
    }
};

QTEST_MAIN(TestSmoke)
#include "tst_smoke.moc"
