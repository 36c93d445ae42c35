#include "characterindex.h"
#include "mappedfile.h"
#include "mappedtextsource.h"
#include "plainascii.h"
#include "sampleload.h"
#include "testsupport.h"
#include "textindexjob.h"

#include <QRandomGenerator>
#include <QTextCodec>
#include <QtTest>

#include <vector>

// A text file read through its mapping and index pass gives, sample for
// sample, what a load of it gives, whatever its characters are.
class TestMappedText : public QObject
{
    Q_OBJECT

private slots:
    void sameAsLoad_data();
    void sameAsLoad();
    void anyWindow_data();
    void anyWindow();
    void pendingThenIndexed();
    void cancelled();
    void shrunkWhileIndexed();
    void grownWhileIndexed();
};

namespace {

QByteArray utf16(const QString &text, const char *codec)
{
    return QTextCodec::codecForName(codec)->fromUnicode(text);
}

// Random text over `alphabet`, `length` characters.
QString randomText(const QString &alphabet, int length, quint32 seed)
{
    QRandomGenerator random(seed);
    QString text(length, QChar());
    for (QChar &c : text)
        c = alphabet.at(int(random.bounded(alphabet.size())));
    return text;
}

// Lines of bits ended by "\r\n", `size` bytes or a little more.
QByteArray crlfLines(int size, quint32 seed)
{
    QByteArray text;
    for (quint32 line = 0; text.size() < size; ++line)
        text += randomBits(61, seed + line) + "\r\n";
    return text;
}

QByteArray fixture(const QString &name)
{
    const QString bits = QStringLiteral("01");
    if (name == QLatin1String("plain"))
        return randomBits(70001, 1);
    if (name == QLatin1String("crlf"))
        return crlfLines(600000, 2);
    if (name == QLatin1String("lone returns"))
        return randomText(QStringLiteral("0101\r"), 40000, 3).toLatin1();
    if (name == QLatin1String("utf-8 multibyte"))
        return randomText(QStringLiteral("0101\u00e9\u20ac") + QString::fromUcs4(U"\U0001D7D8"), 40000, 4).toUtf8();
    if (name == QLatin1String("multibyte across a piece"))
        return QByteArray(16383, '1') + QString(QChar(0x20ac)).toUtf8() + randomBits(20000, 5);
    if (name == QLatin1String("utf-8 with byte-order mark"))
        return "\xef\xbb\xbf" + crlfLines(40000, 6);
    if (name == QLatin1String("utf-16 le"))
        return utf16(randomText(QStringLiteral("0101\r\n"), 30000, 7), "UTF-16LE").prepend("\xff\xfe");
    if (name == QLatin1String("utf-16 be"))
        return utf16(randomText(QStringLiteral("01\u00e901\n"), 30000, 8), "UTF-16BE").prepend("\xfe\xff");
    if (name == QLatin1String("binary junk"))
        return randomBytes(50000, 9);
    if (name == QLatin1String("spaces and signs"))
        return randomText(QStringLiteral("0011 +-2\t"), 30000, 10).toLatin1();
    // Plain for more than a block of the load's direct reading, then
    // returns: the load's stream takes over at that block's start.
    if (name == QLatin1String("late returns"))
        return randomBits(2500000, 11) + crlfLines(300000, 12);
    // As above, and a byte-order mark where a piece of the stream starts.
    if (name == QLatin1String("mark at a piece start")) {
        QByteArray text = randomBits(2146304, 13);
        text[2100000] = '\r';
        return text + "\xef\xbb\xbf" + randomBits(30000, 14);
    }
    return {};
}

const QStringList fixtureNames = {
    QStringLiteral("plain"),
    QStringLiteral("crlf"),
    QStringLiteral("lone returns"),
    QStringLiteral("utf-8 multibyte"),
    QStringLiteral("multibyte across a piece"),
    QStringLiteral("utf-8 with byte-order mark"),
    QStringLiteral("utf-16 le"),
    QStringLiteral("utf-16 be"),
    QStringLiteral("binary junk"),
    QStringLiteral("spaces and signs"),
    QStringLiteral("late returns"),
    QStringLiteral("mark at a piece start"),
};

// What a load reads: all the samples its plan holds (0 past the text).
std::vector<quint8> loaded(const QString &path, int bits, qint64 start)
{
    QFile file;
    if (!openSampleFile(file, path))
        return {};
    const LoadPlan plan = planLoad(file.size(), bits, start);
    std::vector<quint8> out(size_t(plan.count));
    readSamples(file, bits, plan.startSample, out.data(), plan.count);
    return out;
}

// The characters a load's copy reads from the first sample's byte on.
QString loadedCharacters(const QString &path, int bits, qint64 start)
{
    QFile file;
    if (!openSampleFile(file, path))
        return {};
    const LoadPlan plan = planLoad(file.size(), bits, start);
    CharacterIndex index;
    index.codec = textFileCodec(file.peek(4));
    return readLoadedCharacters(file, index, plan.startSample * bits, 0, file.size());
}

std::shared_ptr<const MappedTextSource> indexed(const QString &path, int bits, qint64 start)
{
    TextIndexJob job(std::make_shared<const MappedFile>(path), bits, start);
    job.run({});
    return std::dynamic_pointer_cast<const MappedTextSource>(job.snapshot());
}

} // namespace

void TestMappedText::sameAsLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("start");

    for (const QString &name : fixtureNames) {
        // The large fixtures at a "Bit:" where the load's stream takes over
        // after the first block (1, 8) and one where it reads from the start.
        const bool large = fixture(name).size() > (1 << 20);
        for (int bits = 1; bits <= 8; ++bits) {
            if (large && bits != 1 && bits != 3 && bits != 8)
                continue;
            for (const qint64 start : {qint64(0), qint64(7), qint64(20011) / bits})
                QTest::addRow("%s, bit %d, start %lld", qPrintable(name), bits, start) << name << bits << start;
        }
    }
}

void TestMappedText::sameAsLoad()
{
    QFETCH(QString, name);
    QFETCH(int, bits);
    QFETCH(qint64, start);

    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("text.txt"), fixture(name));
    const std::vector<quint8> expected = loaded(path, bits, start);
    const QString characters = loadedCharacters(path, bits, start);
    const auto source = indexed(path, bits, start);
    QVERIFY(source);
    QVERIFY(source->isComplete());
    QCOMPARE(source->bitsPerSample(), bits);
    QCOMPARE(source->sampleCount(), qint64(characters.size()) / bits);
    QCOMPARE(source->readySamples(), source->sampleCount());

    std::vector<quint8> samples(expected.size() + 10, 0xee);
    const qint64 count = source->read(0, qint64(samples.size()), samples.data());
    QCOMPARE(count, source->sampleCount());
    QVERIFY(count <= qint64(expected.size()));
    for (qint64 i = 0; i < count; ++i) {
        if (samples[size_t(i)] != expected[size_t(i)])
            QFAIL(qPrintable(
                QStringLiteral("sample %1: %2, loaded %3").arg(i).arg(samples[size_t(i)]).arg(expected[size_t(i)])));
    }
    // Past the text a load holds zeros; the source ends there instead.
    for (size_t i = size_t(count); i < expected.size(); ++i)
        QCOMPARE(expected[i], quint8(0));
    QCOMPARE(source->valueAt(count), -1);
    QCOMPARE(source->characters(0, characters.size() + 5), characters);
}

void TestMappedText::anyWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("bits");

    QTest::newRow("crlf, bit 1") << QStringLiteral("crlf") << 1;
    QTest::newRow("crlf, bit 3") << QStringLiteral("crlf") << 3;
    QTest::newRow("late returns, bit 8") << QStringLiteral("late returns") << 8;
    QTest::newRow("utf-16 le, bit 2") << QStringLiteral("utf-16 le") << 2;
    QTest::newRow("multibyte, bit 5") << QStringLiteral("utf-8 multibyte") << 5;
}

void TestMappedText::anyWindow()
{
    QFETCH(QString, name);
    QFETCH(int, bits);

    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("text.txt"), fixture(name));
    const std::vector<quint8> expected = loaded(path, bits, 0);
    const auto source = indexed(path, bits, 0);
    const qint64 count = source->sampleCount();
    QVERIFY(count > 1000);
    QRandomGenerator random(21);
    std::vector<quint8> window(5000);
    // Windows anywhere, each on its own: from a checkpoint, across one, at
    // the end.
    for (int trial = 0; trial < 200; ++trial) {
        const qint64 first = qint64(random.bounded(quint32(count)));
        const qint64 length = 1 + qint64(random.bounded(quint32(window.size())));
        const qint64 got = source->read(first, length, window.data());
        QCOMPARE(got, std::min(length, count - first));
        for (qint64 i = 0; i < got; ++i)
            QCOMPARE(window[size_t(i)], expected[size_t(first + i)]);
    }
}

void TestMappedText::pendingThenIndexed()
{
    QTemporaryDir dir;
    const QByteArray content = fixture(QStringLiteral("late returns"));
    const QString path = writeFile(dir, QStringLiteral("text.txt"), content);
    const std::vector<quint8> expected = loaded(path, 1, 0);
    TextIndexJob job(std::make_shared<const MappedFile>(path), 1, 0);

    // Before any step nothing is ready, and nothing reads as a value.
    const SampleSnapshot before = job.snapshot();
    QCOMPARE(before->readySamples(), qint64(0));
    QCOMPARE(before->sampleCount(), qint64(content.size()));
    QCOMPARE(before->valueAt(0), -1);

    // One megabyte of plain bytes: ready as they are.
    QVERIFY(job.step(1 << 20));
    const SampleSnapshot plain = job.snapshot();
    QCOMPARE(plain->readySamples(), qint64(1 << 20));
    QCOMPARE(plain->valueAt((1 << 20) - 1), int(expected[(1 << 20) - 1]));
    QCOMPARE(plain->valueAt(1 << 20), -1);

    // Up to the returns: the plain bytes are ready, what follows pending.
    QVERIFY(job.step(2 << 20));
    const SampleSnapshot partial = job.snapshot();
    QCOMPARE(partial->readySamples(), qint64(2500061));
    QVERIFY(partial->sampleCount() > partial->readySamples());
    std::vector<quint8> out(content.size());
    QCOMPARE(partial->read(2500050, 100, out.data()), qint64(11));

    // The rest, published step by step with progress.
    std::vector<SampleSnapshot> published;
    qint64 lastDone = -1;
    const bool complete = job.run([&](const SampleSnapshot &source, qint64 done, qint64 total) {
        published.push_back(source);
        lastDone = done;
        return total == qint64(content.size());
    });
    QVERIFY(complete);
    QCOMPARE(lastDone, qint64(content.size()));
    QVERIFY(!published.empty());
    const SampleSnapshot last = published.back();
    QCOMPARE(last->readySamples(), last->sampleCount());
    // While the pass runs the count is the most the file can still hold:
    // never below the exact one, never past one sample a byte.
    for (const SampleSnapshot &source : {before, plain, partial}) {
        QVERIFY(source->sampleCount() >= last->sampleCount());
        QVERIFY(source->sampleCount() <= qint64(content.size()));
    }
    for (const SampleSnapshot &source : published) {
        QVERIFY(source->sampleCount() >= last->sampleCount());
        QVERIFY(source->readySamples() <= last->sampleCount());
    }
    QVERIFY(last->sampleCount() < qint64(content.size()));
    QCOMPARE(last->read(0, qint64(out.size()), out.data()), last->sampleCount());
    for (qint64 i = 0; i < last->sampleCount(); ++i)
        QCOMPARE(out[size_t(i)], expected[size_t(i)]);

    // An earlier source stays as it was published.
    QCOMPARE(partial->readySamples(), qint64(2500061));
    QCOMPARE(partial->valueAt(2500061), -1);
    QCOMPARE(plain->readySamples(), qint64(1 << 20));
}

void TestMappedText::cancelled()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("text.txt"), fixture(QStringLiteral("crlf")));
    TextIndexJob job(std::make_shared<const MappedFile>(path), 2, 0);
    std::atomic<bool> cancel{true};
    QVERIFY(!job.run({}, &cancel));
    QVERIFY(!job.isComplete());
    QCOMPARE(job.snapshot()->readySamples(), qint64(0));
    // Stopped from the progress call after its first step.
    int calls = 0;
    QVERIFY(!job.run(
        [&](const SampleSnapshot &, qint64, qint64) {
            ++calls;
            return false;
        },
        nullptr));
    QCOMPARE(calls, 1);
}

void TestMappedText::shrunkWhileIndexed()
{
    QTemporaryDir dir;
    const QByteArray content = crlfLines(2000000, 30);
    const QString path = writeFile(dir, QStringLiteral("text.txt"), content);
    const auto file = std::make_shared<const MappedFile>(path);
    TextIndexJob job(file, 1, 0);
    while (job.snapshot()->readySamples() < 500000)
        QVERIFY(job.step(1 << 20));
    const SampleSnapshot early = job.snapshot();
    const qint64 ready = early->readySamples();
    QVERIFY(ready > 0);

    QFile writer(path);
    QVERIFY(writer.open(QIODevice::ReadWrite));
    QVERIFY(writer.resize(100000));
    writer.close();

    // The pass ends where the file now ends and says it changed; reading
    // what is gone stops short.
    QVERIFY(!file->hasChanged());
    job.run({});
    QVERIFY(job.isComplete());
    QVERIFY(file->hasChanged());
    QCOMPARE(job.snapshot()->sampleCount(), job.snapshot()->readySamples());
    std::vector<quint8> out(static_cast<size_t>(ready));
    const qint64 got = early->read(0, ready, out.data());
    QVERIFY2(got < ready, qPrintable(QStringLiteral("%1 of %2").arg(got).arg(ready)));
    QVERIFY(file->hasChanged());
}

void TestMappedText::grownWhileIndexed()
{
    QTemporaryDir dir;
    const QByteArray content = crlfLines(300000, 31);
    const QString path = writeFile(dir, QStringLiteral("text.txt"), content);
    const QString copy = writeFile(dir, QStringLiteral("copy.txt"), content);
    TextIndexJob job(std::make_shared<const MappedFile>(path), 2, 0);
    QVERIFY(job.step(1 << 16));

    QFile writer(path);
    QVERIFY(writer.open(QIODevice::Append));
    QVERIFY(writer.write(crlfLines(300000, 32)) > 0);
    writer.close();

    // The source is the file as it was mapped: what was appended is not
    // part of it, however far the pass goes after it.
    QVERIFY(job.run({}));
    const SampleSnapshot source = job.snapshot();
    const std::vector<quint8> expected = loaded(copy, 2, 0);
    QCOMPARE(source->sampleCount(), qint64(loadedCharacters(copy, 2, 0).size()) / 2);
    std::vector<quint8> samples(expected.size());
    QCOMPARE(source->read(0, qint64(samples.size()), samples.data()), source->sampleCount());
    for (qint64 i = 0; i < source->sampleCount(); ++i)
        QCOMPARE(samples[size_t(i)], expected[size_t(i)]);
}

QTEST_GUILESS_MAIN(TestMappedText)
#include "tst_mappedtext.moc"
