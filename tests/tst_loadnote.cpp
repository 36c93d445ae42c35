/*
 * Feeds hand-made LoadEnd values to loadNote and compares the text, with no file read. Each row
 * sets read, planned and fromStart so that the load ends whole, stopped, capped, or both of the
 * last two.
 */
#include "loadnote.h"

#include <QtTest>

// The status bar's note after a load that read less than the file holds.
class TestLoadNote : public QObject
{
    Q_OBJECT

private slots:
    void notes_data();
    void notes();
};

void TestLoadNote::notes_data()
{
    QTest::addColumn<qint64>("read");
    QTest::addColumn<qint64>("planned");
    QTest::addColumn<qint64>("fromStart");
    QTest::addColumn<bool>("capped");
    QTest::addColumn<QString>("note");

    // The counts need 64 bits: cap + 100 is 2147483723, past the largest int, 2147483647.
    const qint64 cap = 2147483623;
    QTest::newRow("whole load") << qint64(3000) << qint64(3000) << qint64(3000) << false << QString();
    QTest::newRow("nothing to read") << qint64(0) << qint64(0) << qint64(0) << false << QString();
    QTest::newRow("stopped") << qint64(12000) << qint64(2000000) << qint64(2000000) << false
                             << "Load stopped: 12 000 of 2 000 000 samples read";
    // Zero read is worth a note only when something was planned; the row with 0 of 0 stays silent.
    QTest::newRow("stopped at once") << qint64(0) << qint64(5000) << qint64(5000) << false
                                     << "Load stopped: 0 of 5 000 samples read";
    QTest::newRow("cut at the cap") << cap << cap << cap + 100 << true
                                    << "Only 2 147 483 623 of the 2 147 483 723 samples from \"Start:\" fit one "
                                       "load: reach the rest through \"Start:\"";
    // Both notes join into one sentence: the stop counts against planned, the cap against
    // fromStart, 7 samples more.
    QTest::newRow("cut at the cap and stopped")
        << qint64(1000) << cap << cap + 7 << true
        << "Load stopped: 1 000 of 2 147 483 623 samples read; only 2 147 483 623 of the 2 147 483 630 samples "
           "from \"Start:\" fit one load: reach the rest through \"Start:\"";
}

void TestLoadNote::notes()
{
    QFETCH(qint64, read);
    QFETCH(qint64, planned);
    QFETCH(qint64, fromStart);
    QFETCH(bool, capped);
    LoadEnd end;
    end.read = read;
    end.planned = planned;
    end.fromStart = fromStart;
    end.capped = capped;
    QTEST(loadNote(end), "note");
}

QTEST_GUILESS_MAIN(TestLoadNote)
#include "tst_loadnote.moc"
