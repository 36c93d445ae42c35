// A missing, empty, unreadable or damaged Varnel.ini: the window still
// opens, at a usable size, and closing it writes settings that read back.

#include "mainwindow.h"
#include "testsupport.h"
#include "unprivilegedscope.h"
#include "windowplacement.h"

#include <QScreen>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

QString settingsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("Varnel.ini"));
}

void removeSettings()
{
    const QString path = settingsPath();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(path);
    QDir(path).removeRecursively();
}

void writeSettings(const QByteArray &content)
{
    removeSettings();
    QDir().mkpath(QFileInfo(settingsPath()).path());
    QFile file(settingsPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the settings file");
}

} // namespace

class TestBadSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void windowOpensAtUsableSize_data();
    void windowOpensAtUsableSize();
    void folderInPlaceOfSettings();
    void unreadableSettings();

private:
    QSize formSize;
};

void TestBadSettings::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    removeSettings();
    MainWindow window;
    formSize = window.size();
    QVERIFY(formSize.width() >= 400 && formSize.height() >= 300);
}

void TestBadSettings::cleanup()
{
    removeSettings();
}

void TestBadSettings::windowOpensAtUsableSize_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no settings file
    QTest::addColumn<QSize>("expected");     // empty: the form's own size

    QTest::newRow("missing") << QByteArray() << QSize();
    QTest::newRow("empty") << QByteArray("") << QSize();
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 131 + 7) % 256);
    QTest::newRow("binary garbage") << binary << QSize();
    QTest::newRow("geometry is text") << QByteArray("[Window]\nGeometry=hello\n") << QSize();
    QTest::newRow("geometry is a number") << QByteArray("[Window]\nGeometry=42\n") << QSize();
    QTest::newRow("geometry is a point") << QByteArray("[Window]\nGeometry=@Point(10 10)\n") << QSize();
    QTest::newRow("geometry of zero size") << QByteArray("[Window]\nGeometry=@Rect(10 10 0 0)\n") << QSize();
    QTest::newRow("geometry of zero width") << QByteArray("[Window]\nGeometry=@Rect(10 10 0 500)\n") << QSize();
    QTest::newRow("geometry of negative size") << QByteArray("[Window]\nGeometry=@Rect(10 10 -640 -480)\n") << QSize();
    QTest::newRow("geometry cut short") << QByteArray("[Window]\nGeometry=@Rect(10 10\n") << QSize();
    QTest::newRow("state is garbage") << QByteArray("[Window]\nState=@ByteArray(\\0\\x1garbage)\n") << QSize();
    QTest::newRow("recent path is garbage") << QByteArray("[Path]\nRecentFilePath=@Rect(1 2 3 4)\n") << QSize();
    // Kept within the screens, or its backing store could not be made, and
    // the whole window, frame included, on the screen.
    const QSize room =
        QGuiApplication::primaryScreen()->availableGeometry().marginsRemoved(windowFrameAllowance).size();
    QTest::newRow("geometry far larger than the screens")
        << QByteArray("[Window]\nGeometry=@Rect(0 0 100000 100000)\n") << room;
    QTest::newRow("geometry higher than the screens") << QByteArray("[Window]\nGeometry=@Rect(5 5 600 100000)\n")
                                                      << QSize(std::min(600, room.width()), room.height());
    // Corners at the ends of an int: the title bar above lies beyond one.
    QTest::newRow("geometry at the smallest corner, of the largest size")
        << QByteArray("[Window]\nGeometry=@Rect(-2147483648 -2147483648 2147483647 2147483647)\n") << room;
    QTest::newRow("geometry with the smallest top")
        << QByteArray("[Window]\nGeometry=@Rect(100 -2147483648 800 500)\n") << QSize(800, 500).boundedTo(room);
    QTest::newRow("geometry with the smallest left")
        << QByteArray("[Window]\nGeometry=@Rect(-2147483648 100 800 500)\n") << QSize(800, 500).boundedTo(room);
    QTest::newRow("geometry ending at the largest int")
        << QByteArray("[Window]\nGeometry=@Rect(2147483000 2147483000 647 647)\n") << QSize(647, 647).boundedTo(room);
    // Grown to room for the inputs and a view some rows tall.
    QTest::newRow("geometry of one pixel")
        << QByteArray("[Window]\nGeometry=@Rect(0 0 1 1)\n") << QSize(400, 300).boundedTo(room);
    // Moved back onto the screen, keeping its size.
    QTest::newRow("geometry far off the screen")
        << QByteArray("[Window]\nGeometry=@Rect(100000 100000 800 500)\n") << QSize(800, 500).boundedTo(room);
    QTest::newRow("geometry at negative positions")
        << QByteArray("[Window]\nGeometry=@Rect(-9000 -9000 800 500)\n") << QSize(800, 500).boundedTo(room);
    // The control: a sound rectangle is applied.
    QTest::newRow("sound geometry") << QByteArray("[Window]\nGeometry=@Rect(20 40 700 500)\n") << QSize(700, 500);
}

void TestBadSettings::windowOpensAtUsableSize()
{
    QFETCH(QByteArray, content);
    QFETCH(QSize, expected);

    removeSettings();
    if (!content.isNull())
        writeSettings(content);

    QSize saved;
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (expected.isEmpty()) {
            QCOMPARE(window.size(), formSize);
        } else if (window.size() != expected) {
            // The form's own minimum may ask for more than the settings gave,
            // never for less, and never for more than the screens.
            QVERIFY(window.width() >= expected.width() && window.height() >= expected.height());
            QCOMPARE(window.size().boundedTo(QGuiApplication::primaryScreen()->virtualSize()), window.size());
        }
        QVERIFY(window.photoWidget->width() > 100 && window.photoWidget->height() > 100);
        // The title bar's strip above the client area lies on the screen.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(screen.intersects(QRect(window.geometry().left(), window.geometry().top() - 30, window.width(), 30)),
                 qPrintable(QStringLiteral("%1 %2").arg(window.geometry().left()).arg(window.geometry().top())));
        // A window placed from the settings lies on the screen whole, title
        // bar and borders included.
        const QRect framed = window.geometry().marginsAdded(windowFrameAllowance);
        if (!expected.isEmpty()) {
            QVERIFY2(screen.contains(framed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                             .arg(framed.left())
                                                             .arg(framed.top())
                                                             .arg(framed.width())
                                                             .arg(framed.height())));
        }
        saved = window.size();
        window.close();
    }

    // What the window saved reads back, with room for its frame on the
    // screen.
    MainWindow again;
    QCOMPARE(again.size(),
             saved.boundedTo(
                 QGuiApplication::primaryScreen()->availableGeometry().marginsRemoved(windowFrameAllowance).size()));
}

void TestBadSettings::folderInPlaceOfSettings()
{
    // QSettings keeps a failed write of a path in memory for the next
    // reader in this process; a name of its own keeps it from other tests.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(name + QStringLiteral("-folder"));
    const auto restoreName = qScopeGuard([name] { QCoreApplication::setApplicationName(name); });
    QVERIFY(QDir().mkpath(settingsPath()));
    const auto removeFolder = qScopeGuard([] { QDir(settingsPath()).removeRecursively(); });

    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), formSize);
    window.close();
    QVERIFY(QFileInfo(settingsPath()).isDir());
}

void TestBadSettings::unreadableSettings()
{
#ifndef Q_OS_UNIX
    QSKIP("file permissions are shown on Unix only");
#else
    writeSettings("[Window]\nGeometry=@Rect(20 30 800 500)\n");
    QVERIFY(QFile::setPermissions(settingsPath(), QFile::WriteOwner));
    std::unique_ptr<MainWindow> window;
    {
        UnprivilegedScope unprivileged;
        if (!unprivileged.active)
            QSKIP("cannot take the identity of an ordinary user here");
        window = std::make_unique<MainWindow>();
    }
    QCOMPARE(window->size(), formSize);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->size(), formSize);
#endif
}

VARNEL_TEST_MAIN(TestBadSettings)
#include "tst_badsettings.moc"
