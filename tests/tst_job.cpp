// The one job mechanism: what the work returns, throws or is told reaches
// the owner on its own thread, and nothing of it waits for the work.

#include "job.h"

#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <new>
#include <stdexcept>

class TestJob : public QObject
{
    Q_OBJECT

private slots:
    void endsOnTheOwnersThread_data();
    void endsOnTheOwnersThread();
    void progressReachesTheOwner();
    void cancelReachesTheWork();
    void forgottenJobGoesWithoutWaiting();
    void destructorJoinsTheWork();
};

// The outcome number picks what the work does: 0 returns, 1 to 3 throw. A runtime error passes on
// its own text, while running out of memory and a thrown int, which has no what(), get fixed
// wording.
void TestJob::endsOnTheOwnersThread_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("failure");

    QTest::newRow("returns") << 0 << QString();
    QTest::newRow("throws a runtime error") << 1 << QStringLiteral("disk on fire");
    QTest::newRow("runs out of memory") << 2 << QStringLiteral("not enough memory");
    QTest::newRow("throws something else") << 3 << QStringLiteral("an unknown error");
}

void TestJob::endsOnTheOwnersThread()
{
    QFETCH(int, outcome);
    QFETCH(QString, failure);

    // Atomic because the work's thread writes it and the test's thread reads it.
    std::atomic<QThread *> workThread{nullptr};
    Job job([&](JobControl &) {
        workThread = QThread::currentThread();
        if (outcome == 1)
            throw std::runtime_error("disk on fire");
        if (outcome == 2)
            throw std::bad_alloc();
        if (outcome == 3)
            throw 42;
    });
    QThread *finishedOn = nullptr;
    connect(&job, &Job::finished, this, [&] { finishedOn = QThread::currentThread(); });
    QSignalSpy finished(&job, &Job::finished);
    job.start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QVERIFY(job.isFinished());
    QVERIFY(!job.isRunning());
    QCOMPARE(job.failure(), failure);
    QCOMPARE(finishedOn, QThread::currentThread());
    QVERIFY(workThread.load() != QThread::currentThread());
}

void TestJob::progressReachesTheOwner()
{
    // halfway tells the test that the first report is made; gate then holds the work, so the
    // report of 50 can be seen before 200 replaces it. The timeout on the gate lets the work end
    // even if the test fails early.
    QSemaphore halfway;
    QSemaphore gate;
    Job job([&](JobControl &control) {
        control.setProgress(50, 200);
        halfway.release();
        gate.tryAcquire(1, 60000);
        control.setProgress(200, 200);
    });
    job.setProgressInterval(1);
    QSignalSpy progressed(&job, &Job::progressed);
    job.start();
    QVERIFY(halfway.tryAcquire(1, 20000));
    // 50 of 200 is 25 percent. Waiting on the semaphore runs no event loop, so this value is there
    // before any progressed() signal has been delivered.
    QCOMPARE(job.percent(), 25);
    QTRY_VERIFY_WITH_TIMEOUT(!progressed.isEmpty() && progressed.last().at(0).toLongLong() == 50, 20000);
    QCOMPARE(progressed.last().at(1).toLongLong(), qint64(200));
    gate.release();
    // Late but in time: no events are processed since the gate opened, so finished(), which comes
    // on this thread, cannot have been sent yet.
    QSignalSpy finished(&job, &Job::finished);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    // The last report before finished() gives the end.
    QCOMPARE(progressed.last().at(0).toLongLong(), qint64(200));
    QCOMPARE(job.percent(), 100);
}

void TestJob::cancelReachesTheWork()
{
    QSemaphore entered;
    std::atomic<bool> sawCancel{false};
    Job job([&](JobControl &control) {
        entered.release();
        // Ends on cancellation alone, so finished() can arrive below only if cancel() got through
        // to the work.
        while (!control.isCancelled())
            QThread::yieldCurrentThread();
        sawCancel = true;
    });
    QSignalSpy finished(&job, &Job::finished);
    job.start();
    QVERIFY(entered.tryAcquire(1, 20000));
    QVERIFY(job.isRunning());
    job.cancel();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QVERIFY(sawCancel);
    QVERIFY(job.isCancelled());
    QVERIFY(job.failure().isEmpty());
}

void TestJob::forgottenJobGoesWithoutWaiting()
{
    QSemaphore entered;
    QSemaphore gate;
    std::atomic<bool> returned{false};
    // The work ignores the cancel and waits at the gate, which keeps it inside while
    // cancelAndForget() returns. Nobody here deletes the job: the QPointer turning null shows that
    // it deleted itself once the work was done.
    QPointer<Job> job = new Job([&](JobControl &) {
        entered.release();
        gate.tryAcquire(1, 60000);
        returned = true;
    });
    QSignalSpy finished(job.data(), &Job::finished);
    job->start();
    QVERIFY(entered.tryAcquire(1, 20000));
    job->cancelAndForget();
    // Returned while the work is still inside.
    QVERIFY(!returned);
    QVERIFY(job);
    gate.release();
    QTRY_VERIFY_WITH_TIMEOUT(job.isNull(), 20000);
    QVERIFY(returned);
    // A forgotten job stays silent, even though its work ran to the end.
    QCOMPARE(finished.count(), 0);
}

void TestJob::destructorJoinsTheWork()
{
    // Both are declared outside the inner block because the work still uses them while the job is
    // being destroyed.
    std::atomic<bool> returned{false};
    QSemaphore entered;
    {
        // Nobody calls cancel() here. The destructor must ask the work to stop and then wait for
        // it; without the first the loop would spin forever, and without the second returned could
        // still be false below.
        Job job([&](JobControl &control) {
            entered.release();
            while (!control.isCancelled())
                QThread::yieldCurrentThread();
            returned = true;
        });
        job.start();
        QVERIFY(entered.tryAcquire(1, 20000));
    }
    QVERIFY(returned);
}

QTEST_MAIN(TestJob)
#include "tst_job.moc"
