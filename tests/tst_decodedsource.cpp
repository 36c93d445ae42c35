/*
 * Checks that a decoded stream can be read at arbitrary places with the same result as one
 * uninterrupted decode. Setup makes a long coded line with damaged chips, sends it straight
 * through the chain and keeps the bits and errors as a reference for the slots. These let an index
 * job pass over the input, take its snapshot and compare samples, errors or input positions; some
 * stop the job early, give it an input that is only partly ready or run it in the background. The
 * file tests at the end compare with a fresh decode of the bits that the file holds.
 */
#include "bitgroups.h"
#include "decodedsamplesource.h"
#include "decodeindexjob.h"
#include "filedecode.h"
#include "indexpass.h"
#include "memorysamplesource.h"
#include "sampleload.h"
#include "sourceopen.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <mutex>
#include <vector>

// A decoded source over a large input with a three-step chain: reads
// anywhere equal one straight decode, errors and input positions agree with
// it, and what the index pass has not reached is pending.
class TestDecodedSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reads_data();
    void reads();
    void errorsInRange();
    void inputPositions();
    void pendingUntilIndexed();
    void growingInput();
    void inAJob();
    void mappedText();
    void wholeFile_data();
    void wholeFile();

private:
    // Filled once by initTestCase() and only read afterwards, so the slots do not depend on each
    // other's order. `line` holds one chip a byte.
    DecodeChain chain;
    std::vector<quint8> line;
    std::vector<quint8> decoded;
    std::vector<DecodeError> errors;
    SampleSnapshot input;
};

namespace {

// Bytes framed 8n1 with a few idle bits, NRZI-coded inside, then
// Manchester (IEEE) on the line, with chips flipped here and there.
std::vector<quint8> codedLine(qint64 characters, quint32 seed)
{
    QRandomGenerator random(seed);
    std::vector<quint8> uart;
    for (qint64 c = 0; c < characters; ++c) {
        // Zero to two idle bits make a character 10 to 12 bits long, or 20 to 24 chips, so
        // characters do not start at regular distances.
        uart.insert(uart.end(), size_t(random.bounded(3)), 1);
        const int value = int(random.bounded(256));
        uart.push_back(0);
        for (int k = 0; k < 8; ++k)
            uart.push_back(quint8((value >> k) & 1));
        uart.push_back(1);
    }
    std::vector<quint8> chips;
    for (const quint8 bit : uart) {
        // The inverse goes first, then the bit itself: 1 gives 0, 1 and 0 gives 1, 0.
        chips.push_back(quint8(!bit));
        chips.push_back(bit);
    }
    // A single flip makes a pair 00 or 11, which no bit encodes. A chip drawn twice is flipped
    // back, so fewer than 300 may be damaged, and setup asks only for more than 100 errors.
    for (int k = 0; k < 300; ++k)
        chips[size_t(random.bounded(int(chips.size())))] ^= 1;
    return chips;
}

// Takes the first `count` bits, which must exist in `bits` and fit an int.
SampleSnapshot bitsSource(const std::vector<quint8> &bits, qint64 count)
{
    SampleVector samples(static_cast<int>(count));
    std::copy(bits.begin(), bits.begin() + count, samples.begin());
    return std::make_shared<const MemorySampleSource>(std::move(samples), 1);
}

// Runs the pass to its end and returns the snapshot, or null if run() returns false. A
// dynamic_cast hands that null on, so slots that cast need one check for both.
SampleSnapshot indexedSource(const SampleSnapshot &input, const DecodeChain &chain, int bits, qint64 start)
{
    DecodeIndexJob job(input, chain, bits, start);
    if (!job.run({}))
        return {};
    return job.snapshot();
}

} // namespace

void TestDecodedSource::initTestCase()
{
    QString error;
    QVERIFY(DecodeChain::parse(QStringLiteral("manchester-ieee,uart:8n1,nrzi"), chain, &error));
    // Over 5 million input bits: several checkpoints apart.
    line = codedLine(230000, 8);
    // The reference comes from a single feed() over all chips, with no checkpoint or restart
    // involved.
    ChainDecoder decoder(chain);
    decoder.feed(line.data(), qint64(line.size()), decoded, &errors);
    QVERIFY(errors.size() > 100);
    input = bitsSource(line, qint64(line.size()));
    // If the spacing grew past this, the reads would cross fewer checkpoints and still pass, so
    // the length is checked here.
    QVERIFY(qint64(line.size()) > 4 * DecodeLayout::spacing);
}

void TestDecodedSource::reads_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("count");

    // Eight bits for each character put in. The flipped chips can change how many come out, so the
    // expected sizes are taken from the decoded bits, not from this.
    const qint64 total = 230000 * 8;
    QTest::newRow("head") << 1 << qint64(0) << qint64(0) << qint64(100);
    QTest::newRow("whole at bit 8") << 8 << qint64(0) << qint64(0) << total;
    QTest::newRow("across checkpoints") << 1 << qint64(0) << qint64(300000) << qint64(900000);
    QTest::newRow("middle at bit 3") << 3 << qint64(0) << qint64(200001) << qint64(5000);
    QTest::newRow("with a start") << 5 << qint64(1234) << qint64(70000) << qint64(777);
    // Starts at 230000 - 300 = 229700 and asks for 1000 samples, of which about 300 exist.
    QTest::newRow("tail past the end") << 8 << qint64(0) << qint64(total / 8 - 300) << qint64(1000);
    QTest::newRow("one sample deep in") << 7 << qint64(3) << qint64(150000) << qint64(1);
}

void TestDecodedSource::reads()
{
    QFETCH(int, bits);
    QFETCH(qint64, start);
    QFETCH(qint64, first);
    QFETCH(qint64, count);
    const SampleSnapshot source = indexedSource(input, chain, bits, start);
    QVERIFY(source);
    const std::vector<quint8> expected = groupedBits(decoded, bits, start);
    QCOMPARE(source->sampleCount(), qint64(expected.size()));
    QCOMPARE(source->readySamples(), qint64(expected.size()));
    // A read over the end is cut short, not refused, so the count returned is what remains after
    // `first`. The buffer still has room for the full request.
    const qint64 wanted = std::min<qint64>(count, qint64(expected.size()) - first);
    std::vector<quint8> out(static_cast<size_t>(count));
    QCOMPARE(source->read(first, count, out.data()), wanted);
    QVERIFY(std::equal(out.begin(), out.begin() + wanted, expected.begin() + first));
}

void TestDecodedSource::errorsInRange()
{
    const SampleSnapshot source = indexedSource(input, chain, 1, 0);
    const auto *decodedSource = dynamic_cast<const DecodedSampleSource *>(source.get());
    QVERIFY(decodedSource);
    QCOMPARE(decodedSource->errorCount(), qint64(errors.size()));
    // The ranges are half open. The last one, 1 << 30 or 1073741824, is longer than both input and
    // output, so it must return the whole list.
    for (const auto &[first, count] : {std::pair<qint64, qint64>{0, 1000}, {1500000, 400000}, {0, 1 << 30}}) {
        std::vector<DecodeError> expected;
        std::copy_if(errors.begin(), errors.end(), std::back_inserter(expected),
                     [&](const DecodeError &e) { return e.position >= first && e.position < first + count; });
        QVERIFY(decodedSource->errors(first, count) == expected);
    }
}

void TestDecodedSource::inputPositions()
{
    const SampleSnapshot source = indexedSource(input, chain, 1, 0);
    const auto *decodedSource = dynamic_cast<const DecodedSampleSource *>(source.get());
    QVERIFY(decodedSource);
    // The input bit whose decoding wrote each output bit, one bit at a time.
    ChainDecoder stepper(chain);
    std::vector<quint8> scratch;
    std::vector<qint64> firstInput;
    // Feeding single bits shows which one brought each output bit. One input bit can release
    // several, so the inner loop gives them all the same index: if the output grows from 8 to 16
    // at i, entries 8 to 15 become i.
    for (qint64 i = 0; i < 1500000; ++i) {
        stepper.feed(line.data() + i, 1, scratch);
        while (qint64(firstInput.size()) < stepper.state().output)
            firstInput.push_back(i);
    }
    for (const qint64 bit :
         {qint64(0), qint64(1), qint64(7), qint64(8), qint64(65535), qint64(123457), qint64(firstInput.size()) - 1})
        QCOMPARE(decodedSource->inputPosition(bit), firstInput[size_t(bit)]);
    // One past the last decoded bit has no input position.
    QCOMPARE(decodedSource->inputPosition(qint64(decoded.size())), qint64(-1));
}

void TestDecodedSource::pendingUntilIndexed()
{
    DecodeIndexJob job(input, chain, 8, 0);
    // One step leaves most of the input unread, so the snapshot taken next is a partial one.
    QVERIFY(job.step(DecodeLayout::spacing));
    const SampleSnapshot early = job.snapshot();
    const std::vector<quint8> expected = groupedBits(decoded, 8, 0);
    const qint64 ready = early->readySamples();
    QVERIFY(ready > 0);
    QVERIFY(ready < qint64(expected.size()));
    // Before the pass is complete the sample count may be too high but not too low; readySamples()
    // tells how much can be read.
    QVERIFY(early->sampleCount() >= qint64(expected.size()));
    std::vector<quint8> out(size_t(ready) + 50);
    // Of the 60 samples asked for, only the 10 below `ready` are delivered.
    QCOMPARE(early->read(ready - 10, 60, out.data()), qint64(10));
    QVERIFY(std::equal(out.begin(), out.begin() + 10, expected.begin() + ready - 10));
    QCOMPARE(early->valueAt(ready), -1);

    QVERIFY(job.run({}));
    QCOMPARE(job.snapshot()->sampleCount(), qint64(expected.size()));
    // The sample that was pending now has its value, read from a new snapshot and not from
    // `early`.
    QCOMPARE(job.snapshot()->valueAt(ready), int(expected[size_t(ready)]));
}

void TestDecodedSource::growingInput()
{
    // An input whose own pass has reached a third: the decode stops there
    // without completing and goes on once it is handed the grown input.
    const qint64 third = qint64(line.size()) / 3;
    // Reports the full length but delivers only what lies below `ready`. With ready at 100,
    // read(90, 30) gives 10 samples and read(100, 30) gives 0.
    struct PartlyReady final : SampleSource
    {
        PartlyReady(SampleSnapshot all, qint64 ready)
            : all(std::move(all))
            , ready(ready)
        {}
        qint64 sampleCount() const override { return all->sampleCount(); }
        qint64 readySamples() const override { return ready; }
        int bitsPerSample() const override { return 1; }
        qint64 read(qint64 first, qint64 count, quint8 *out) const override
        {
            return first >= ready ? 0 : all->read(first, std::min(count, ready - first), out);
        }
        const SampleSnapshot all;
        const qint64 ready;
    };
    DecodeIndexJob job(std::make_shared<const PartlyReady>(input, third), chain, 1, 0);
    QVERIFY(!job.run({}));
    QVERIFY(!job.isComplete());
    const qint64 early = job.snapshot()->readySamples();
    QVERIFY(early > 0);
    QVERIFY(early < qint64(decoded.size()));
    // The pass goes on from where it stopped, so the new input must agree with the old one on the
    // part already decoded.
    job.updateInput(input);
    QVERIFY(job.run({}));
    const SampleSnapshot done = job.snapshot();
    QCOMPARE(done->sampleCount(), qint64(decoded.size()));
    std::vector<quint8> out(decoded.size());
    QCOMPARE(done->read(0, qint64(out.size()), out.data()), qint64(out.size()));
    // Comparing from the first bit on would show a chip lost or taken twice where the pass was
    // interrupted.
    QVERIFY(out == decoded);
}

void TestDecodedSource::inAJob()
{
    // The pass as the window runs it: a job that publishes sources as it
    // goes, the last one complete.
    auto pass = std::make_shared<DecodeIndexJob>(input, chain, 8, 0);
    // `mutex` and `published` must be declared before `job`: the callback refers to them, and
    // locals are destroyed in reverse order, so the job goes first.
    std::mutex mutex;
    std::vector<SampleSnapshot> published;
    Job job(indexPassWork(pass, [&](const SampleSnapshot &source) {
        // The callback may run on another thread than the test. The checks below read the list
        // without the lock, which relies on the job having finished.
        const std::lock_guard<std::mutex> lock(mutex);
        published.push_back(source);
    }));
    job.start();
    QTRY_VERIFY(job.isFinished());
    QVERIFY(job.failure().isEmpty());
    // Progress is counted in input chips, not in decoded samples.
    QCOMPARE(job.done(), qint64(line.size()));
    QVERIFY(!published.empty());
    // Whoever replaces one published source by the next must not lose samples that were already
    // readable.
    for (size_t k = 1; k < published.size(); ++k)
        QVERIFY(published[k]->readySamples() >= published[k - 1]->readySamples());
    const std::vector<quint8> expected = groupedBits(decoded, 8, 0);
    QCOMPARE(published.back()->sampleCount(), qint64(expected.size()));
    QCOMPARE(published.back()->readySamples(), qint64(expected.size()));
}

void TestDecodedSource::mappedText()
{
    // The bits of a mapped text file, line breaks skipped (text-01).
    QTemporaryDir dir;
    QByteArray text;
    const qint64 used = 3 * DecodeLayout::spacing;
    for (qint64 i = 0; i < used; ++i) {
        text += char('0' + line[size_t(i)]);
        // A break after each 64 bits puts bit i at byte i + i / 64, so bit 64 is byte 65. Taking
        // byte offsets for bit positions would drift by one more on each line.
        if (i % 64 == 63)
            text += '\n';
    }
    OpenedSource opened =
        openSampleSource(writeFile(dir, QStringLiteral("line.txt"), text), InputMode::TextBitsOnly, 1, 0, 0);
    QVERIFY(opened.mapped);
    // If opening returns an index job, the source is complete only after that has run, and its
    // snapshot takes the source's place.
    if (opened.indexJob) {
        QVERIFY(opened.indexJob->run({}));
        opened.source = opened.indexJob->snapshot();
    }
    QCOMPARE(opened.source->sampleCount(), used);
    const SampleSnapshot source = indexedSource(opened.source, chain, 8, 0);
    ChainDecoder decoder(chain);
    std::vector<quint8> straight;
    // The member `decoded` covers the whole line, while the file ends after `used` chips, so a
    // separate reference is needed.
    decoder.feed(line.data(), used, straight);
    const std::vector<quint8> expected = groupedBits(straight, 8, 0);
    std::vector<quint8> out(expected.size());
    QCOMPARE(source->read(0, qint64(out.size()), out.data()), qint64(out.size()));
    QVERIFY(out == expected);
}

void TestDecodedSource::wholeFile_data()
{
    QTest::addColumn<QByteArray>("content");
    // Passed as an int and cast back in the test, so the enum needs no meta-type declaration.
    QTest::addColumn<int>("mode");

    QByteArray chips;
    for (size_t i = 0; i < 700000; ++i)
        chips += char('0' + line[i]);
    QTest::newRow("plain text") << chips << int(InputMode::Text);
    // Where the bytes stop being the characters, early and late, the text's
    // own reader takes over.
    QTest::newRow("carriage returns late") << chips.left(600000) + "\r\n" + chips.mid(600000) << int(InputMode::Text);
    QTest::newRow("carriage returns early") << chips.left(5) + "\r\n" + chips.mid(5) << int(InputMode::Text);
    // One character in two bytes: from here on byte offsets run one ahead of character positions.
    QTest::newRow("utf-8") << chips.left(300000) + "\xc3\xa9" + chips.mid(300000) << int(InputMode::Text);
    // The byte order mark for little endian, so a zero byte follows each digit and '1' is stored
    // as 31 00.
    QByteArray wide("\xff\xfe", 2);
    for (int i = 0; i < 20000; ++i)
        wide += chips.mid(i, 1) + '\0';
    QTest::newRow("utf-16") << wide << int(InputMode::Text);
    QTest::newRow("text-01") << chips.left(333) + " \n" + chips.mid(333) << int(InputMode::TextBitsOnly);
    QTest::newRow("unpacked") << randomBytes(300000, 3) << int(InputMode::UnpackedBits);
    QTest::newRow("bytes") << randomBytes(300000, 4) << int(InputMode::BytesMsbFirst);
}

void TestDecodedSource::wholeFile()
{
    // Streamed through the chain, a file gives what its loaded bits give.
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("capture"), content);
    SampleVector loaded;
    QCOMPARE(loadSampleFile(path, 1, 0, loaded, nullptr, InputMode(mode)), LoadStatus::Loaded);
    // A load pads text whose characters are fewer than its bytes; the
    // mapped source knows how many there are.
    OpenedSource opened = openSampleSource(path, InputMode(mode), 1, 0, 0);
    if (opened.indexJob) {
        QVERIFY(opened.indexJob->run({}));
        opened.source = opened.indexJob->snapshot();
    }
    const qint64 exact = opened.source->sampleCount();
    QVERIFY(exact > 0 && exact <= loaded.size());
    ChainDecoder straight(chain);
    std::vector<quint8> expected;
    // Only the first `exact` bits are fed, since padding at the end of `loaded` would be decoded
    // as if it were in the file.
    straight.feed(loaded.constData(), exact, expected);

    std::vector<quint8> streamed;
    // This local hides the member `decoded`; the reference here is `expected`. Blocks are joined
    // in the order they arrive, and returning true asks for the next one.
    const FileDecode decoded = decodeFile(path, InputMode(mode), chain, [&streamed](const quint8 *bits, qint64 n) {
        streamed.insert(streamed.end(), bits, bits + n);
        return true;
    });
    QVERIFY(decoded.opened);
    QVERIFY(!decoded.stopped);
    QCOMPARE(decoded.inputBits, exact);
    // The error counts are compared too, because equal output bits alone do not show that each
    // error was noticed.
    QCOMPARE(decoded.errors, straight.state().errors);
    QCOMPARE(decoded.outputBits, qint64(expected.size()));
    QVERIFY(streamed == expected);
}

// Sets up the application object whose events QTRY_VERIFY processes while it waits for the job.
QTEST_MAIN(TestDecodedSource)
#include "tst_decodedsource.moc"
