// Reading ahead on a thread of its own: the pieces come in order and whole,
// whatever the piece size and the ring, and a reader given up early or a
// file that cannot be read end cleanly.
#include "readahead.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

class TestReadAhead : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }
    void piecesInOrder_data();
    void piecesInOrder();
    void givenUpEarly();
    void missingFile();

private:
    QTemporaryDir dir;
};

void TestReadAhead::piecesInOrder_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<int>("ring");
    QTest::newRow("empty") << 0 << 16 << 4;
    QTest::newRow("one short piece") << 5 << 16 << 4;
    QTest::newRow("whole pieces") << 64 << 16 << 2;
    QTest::newRow("a short last piece") << 1000 << 7 << 3;
    QTest::newRow("more pieces than the ring") << 100000 << 1024 << 2;
}

void TestReadAhead::piecesInOrder()
{
    QFETCH(int, size);
    QFETCH(int, pieceSize);
    QFETCH(int, ring);
    const QByteArray content = randomBytes(size, quint32(size));
    const QString path = writeFile(dir, QStringLiteral("file-%1").arg(size), content);
    ReadAhead file(path, pieceSize, ring);
    QVERIFY(file.isOpen());
    QCOMPARE(file.size(), qint64(size));
    QByteArray read;
    for (ReadAhead::Piece piece = file.next(); piece.size > 0; piece = file.next()) {
        QVERIFY(piece.size <= pieceSize);
        read.append(piece.data, int(piece.size));
    }
    QCOMPARE(read, content);
    // The end stays the end.
    QCOMPARE(file.next().size, qint64(0));
}

void TestReadAhead::givenUpEarly()
{
    const QString path = writeFile(dir, QStringLiteral("long"), randomBytes(1 << 20, 5));
    for (int taken = 0; taken < 3; ++taken) {
        // The reader waits for a free slot when the destructor stops it.
        ReadAhead file(path, 1024, 2);
        for (int k = 0; k < taken; ++k)
            QCOMPARE(file.next().size, qint64(1024));
    }
}

void TestReadAhead::missingFile()
{
    ReadAhead file(dir.filePath(QStringLiteral("none")), 16);
    QVERIFY(!file.isOpen());
    QCOMPARE(file.next().size, qint64(0));
}

QTEST_GUILESS_MAIN(TestReadAhead)
#include "tst_readahead.moc"
