// The search runner with stand-in searches: a new search never waits for
// the one it replaces, whatever a search throws is reported, and every
// thread is joined.

#include "searchrunner.h"
#include "testsupport.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <new>
#include <stdexcept>

namespace {

// A search that stays inside until the test lets it go, cancelled or not.
struct HeldSearch
{
    QSemaphore entered;
    QSemaphore gate;
    std::atomic<bool> returned{false};
    std::atomic<bool> sawCancel{false};

    SearchResult run(const SearchProgress &progress)
    {
        entered.release();
        // Only a safety net: a runner that waits for this search would
        // otherwise wait for ever, and the test would hang instead of fail.
        gate.tryAcquire(1, 60000);
        SearchResult result;
        sawCancel = !progress(0);
        result.status = sawCancel ? SearchStatus::Stopped : SearchStatus::Complete;
        result.matches = MatchSet(10);
        result.matches.add(1);
        result.matches.finish();
        returned = true;
        return result;
    }
};

// Two matches, at 3 and 7, at once.
SearchResult quickSearch()
{
    SearchResult result;
    result.matches = MatchSet(10);
    result.matches.add(3);
    result.matches.add(7);
    result.matches.finish();
    return result;
}

const SearchInput input{QStringLiteral("unused"), 1, 0, 10};

} // namespace

class TestSearchRunner : public QObject
{
    Q_OBJECT
private slots:
    void newSearchDoesNotWaitForOld();
    void stoppedSearchJoinedAtEnd();
    void failureReported_data();
    void failureReported();
    void errorsReachTheSearch();
};

void TestSearchRunner::newSearchDoesNotWaitForOld()
{
    HeldSearch held;
    SearchRunner runner;
    runner.setSearchFunction([&](const SearchInput &, const QByteArray &pattern, const SearchProgress &progress, int) {
        return pattern == "1" ? held.run(progress) : quickSearch();
    });
    QSignalSpy finished(&runner, &SearchRunner::finished);
    runner.start(input, "1");
    QVERIFY(held.entered.tryAcquire(1, 20000));

    runner.start(input, "0");
    // The old search is still inside: the new one did not wait for it.
    QVERIFY(!held.returned);
    QCOMPARE(runner.endingCount(), 1);
    QVERIFY(runner.isRunning());

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QCOMPARE(runner.status(), SearchStatus::Complete);
    QCOMPARE(runner.matches()->count(), qint64(2));

    // Let the old one end: it saw its cancel, is joined, and what it
    // found is dropped.
    held.gate.release();
    QTRY_COMPARE_WITH_TIMEOUT(runner.endingCount(), 0, 20000);
    QVERIFY(held.returned);
    QVERIFY(held.sawCancel);
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(runner.matches()->count(), qint64(2));
    QCOMPARE(runner.matches()->at(0), qint64(3));
}

void TestSearchRunner::stoppedSearchJoinedAtEnd()
{
    HeldSearch held;
    {
        SearchRunner runner;
        runner.setSearchFunction([&](const SearchInput &, const QByteArray &, const SearchProgress &progress, int) {
            return held.run(progress);
        });
        runner.start(input, "1");
        QVERIFY(held.entered.tryAcquire(1, 20000));
        runner.stop();
        QVERIFY(!runner.isRunning());
        QCOMPARE(runner.endingCount(), 1);
        QVERIFY(!held.returned);
        held.gate.release();
        // Gone with the search still (or just) ending: the runner joins it.
    }
    QVERIFY(held.returned);
    QVERIFY(held.sawCancel);
}

void TestSearchRunner::failureReported_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("failure");

    QTest::newRow("out of memory") << 0 << int(SearchStatus::OutOfMemory) << QString();
    QTest::newRow("standard exception") << 1 << int(SearchStatus::Failed) << QStringLiteral("disk on fire");
    QTest::newRow("anything else") << 2 << int(SearchStatus::Failed) << QStringLiteral("an unknown error");
}

void TestSearchRunner::failureReported()
{
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(QString, failure);

    SearchRunner runner;
    runner.setSearchFunction([kind](const SearchInput &, const QByteArray &pattern, const SearchProgress &, int) {
        if (pattern == "0")
            return quickSearch();
        if (kind == 0)
            throw std::bad_alloc();
        if (kind == 1)
            throw std::runtime_error("disk on fire");
        throw 42;
    });
    QSignalSpy finished(&runner, &SearchRunner::finished);
    runner.start(input, "1");
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QCOMPARE(int(runner.status()), status);
    QCOMPARE(runner.failure(), failure);
    QVERIFY(runner.matches());
    QVERIFY(runner.matches()->isEmpty());
    QVERIFY(!runner.isRunning());

    // The runner goes on working.
    runner.start(input, "0");
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 20000);
    QCOMPARE(runner.status(), SearchStatus::Complete);
    QCOMPARE(runner.failure(), QString());
    QCOMPARE(runner.matches()->count(), qint64(2));
}

// The bits a match may differ in go with the pattern to the search, and
// the matches that differ come back marked.
void TestSearchRunner::errorsReachTheSearch()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("bits.txt"), "0110 0111 0100");
    SearchRunner runner;
    QSignalSpy finished(&runner, &SearchRunner::finished);
    runner.start({path, 1, 0, 14}, "0110", 1);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QCOMPARE(runner.status(), SearchStatus::Complete);
    const std::shared_ptr<const MatchSet> matches = runner.matches();
    QCOMPARE(matches->count(), qint64(3));
    QCOMPARE(matches->at(0), qint64(0));
    QVERIFY(matches->isExact(0));
    QCOMPARE(matches->at(1), qint64(5));
    QVERIFY(!matches->isExact(5));
    QCOMPARE(matches->at(2), qint64(10));
    QVERIFY(!matches->isExact(10));
    QCOMPARE(matches->inexactCount(), qint64(2));
}

QTEST_GUILESS_MAIN(TestSearchRunner)
#include "tst_searchrunner.moc"
