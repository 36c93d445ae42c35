// Replays the inputs kept beside the fuzz target (its seed corpus and every
// input it found failing) through the same check: each group converts as
// QString::toInt in base 2 gives it.

#include "../fuzz/groupcheck.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestFuzzRegressions : public QObject
{
    Q_OBJECT

private slots:
    void keptInputs_data();
    void keptInputs();
};

void TestFuzzRegressions::keptInputs_data()
{
    QTest::addColumn<QString>("path");
    int count = 0;
    for (const char *folder : {"corpus", "regressions"}) {
        const QDir dir(QStringLiteral(VARNEL_SOURCE_DIR "/fuzz/") + QLatin1String(folder));
        for (const QFileInfo &info : dir.entryInfoList(QDir::Files, QDir::Name)) {
            if (info.fileName().startsWith(QLatin1Char('.')))
                continue;
            const QByteArray name = QByteArray(folder) + '/' + info.fileName().toUtf8();
            QTest::newRow(name.constData()) << info.filePath();
            ++count;
        }
    }
    // The seed corpus is in the repository: an empty table means a wrong path.
    QVERIFY(count >= 5);
}

void TestFuzzRegressions::keptInputs()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray input = file.readAll();
    const QString failure =
        checkGroupInput(reinterpret_cast<const std::uint8_t *>(input.constData()), std::size_t(input.size()));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
