/*
 * Turns a file holding text, packed bits or one bit a byte into one byte per sample, written to
 * memory the caller supplies. A load opens the file, measures it with inputLength, lets planLoad
 * settle the range and hands that range to readSamples, which picks one of three readers by mode.
 * Samples the file cannot deliver become 0, so a load that runs to its end fills the whole range.
 * The readers report after each chunk, and that is the point where a caller can stop them.
 */
#include "sampleload.h"
#include "bitcharacters.h"
#include "byteconversion.h"
#include "pageprefaulter.h"
#include "samplereader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

LoadPlan planLoad(qint64 fileSize, int bitsPerSample, qint64 startSample, InputMode mode)
{
    LoadPlan plan;
    const qint64 size = std::max<qint64>(fileSize, 0);
    // Here a byte is one character or one bit, so 10 bytes at 3 bits give 3 samples. Otherwise a
    // byte gives 8 bits: 10 / 3 * 8 + 10 % 3 * 8 / 3 = 24 + 2 = 26, the same as 80 / 3 but without
    // forming size * 8, which could overflow. bitsPerSample must not be 0.
    if (mode == InputMode::Text || mode == InputMode::TextBitsOnly || mode == InputMode::UnpackedBits)
        plan.sampleCount = size / bitsPerSample;
    else
        plan.sampleCount = size / bitsPerSample * 8 + size % bitsPerSample * 8 / bitsPerSample;
    plan.startSample = std::clamp<qint64>(startSample, 0, plan.sampleCount);
    plan.count = plan.sampleCount - plan.startSample;
    // The cap also keeps the count within int, to which loadSampleFile narrows it for
    // SampleVector.
    if (plan.count > largestLoad) {
        plan.count = largestLoad;
        plan.capped = true;
    }
    return plan;
}

namespace {

// Bytes read from the file at a time in a byte mode.
constexpr qint64 byteBlock = qint64(1) << 20;

qint64 readByteSamples(QFile &file, int bits, qint64 startSample, bool lsbFirst, quint8 *out, qint64 count,
                       const LoadProgress &progress)
{
    // The bytes as they are: text mode would drop carriage returns.
    const bool textMode = file.isTextModeEnabled();
    file.setTextModeEnabled(false);
    const qint64 startBit = startSample * bits;
    std::vector<uchar> block(static_cast<size_t>(byteBlock));
    // A sample may begin inside a byte: sample 5 at 3 bits begins at bit 15, so block[0] is byte 1
    // and conversion starts at its bit 7.
    qint64 blockStart = startBit / 8; // file position of block[0]
    qint64 blockFill = 0;
    // A failed seek counts as the end of the file, so the loop reads nothing and fills with 0.
    bool atEnd = !file.seek(blockStart);
    qint64 loaded = 0;
    while (loaded < count) {
        const int writable = int(std::min<qint64>(samplesPerChunk, count - loaded));
        const qint64 bit = startBit + loaded * bits;
        // Rounded up to take in a byte used only in part: 1000 samples of 3 bits from bit 15 end
        // before bit 3015, so bytes before position 377 are needed.
        const qint64 needEnd = (bit + qint64(writable) * bits + 7) / 8;
        if (needEnd > blockStart + blockFill && !atEnd) {
            // Keep the bytes still needed and fill the block up behind them.
            const qint64 keep = bit / 8 - blockStart;
            std::memmove(block.data(), block.data() + keep, size_t(blockFill - keep));
            blockStart += keep;
            blockFill -= keep;
            const qint64 got = file.read(reinterpret_cast<char *>(block.data()) + blockFill, byteBlock - blockFill);
            if (got <= 0)
                atEnd = true;
            else
                blockFill += got;
        }
        const qint64 availableBits = (blockStart + blockFill) * 8 - bit;
        // Past the end of the file the available bits go negative; the clamp turns that into no
        // groups.
        const int groups = int(std::clamp<qint64>(availableBits / bits, 0, writable));
        convertBitGroups(block.data() + (bit / 8 - blockStart), int(bit % 8), bits, lsbFirst, out + loaded, groups);
        // Bits the file no longer holds (it shrank) give 0.
        if (groups < writable)
            std::memset(out + loaded + groups, 0, size_t(writable - groups));
        loaded += writable;
        if (progress && !progress(loaded))
            break;
    }
    file.setTextModeEnabled(textMode);
    return loaded;
}

// A bit a byte: the "0"/"1" bytes of text-01 or each byte's lowest bit.
qint64 readByteBitSamples(QFile &file, int bits, qint64 startSample, bool textBits, quint8 *out, qint64 count,
                          const LoadProgress &progress)
{
    const bool textMode = file.isTextModeEnabled();
    file.setTextModeEnabled(false);
    qint64 skip = startSample * bits;
    // Unpacked bits are where they are; text bits are counted from the start.
    const bool atStart = textBits ? file.seek(0) : file.seek(skip);
    if (!textBits)
        skip = 0;
    std::vector<uchar> block(static_cast<size_t>(byteBlock));
    // Fewer than `bits` bits are carried into a new block, and a block makes at most one bit per
    // byte, so this size holds both.
    std::vector<quint8> unit(static_cast<size_t>(byteBlock + bits));
    qint64 held = 0; // bits of a sample begun in the block before
    qint64 loaded = 0;
    while (atStart && loaded < count) {
        const qint64 got = file.read(reinterpret_cast<char *>(block.data()), byteBlock);
        if (got <= 0)
            break;
        quint8 *fresh = unit.data() + held;
        qint64 made = got;
        if (textBits)
            made = keepBitCharacters(block.data(), got, fresh);
        else
            unpackBits(block.data(), got, fresh);
        // A skip can span several blocks. Until it is used up nothing is held, so the skipped bits
        // never include a carried one.
        const qint64 skipped = std::min(skip, made);
        std::memmove(fresh, fresh + skipped, size_t(made - skipped));
        skip -= skipped;
        const qint64 available = held + made - skipped;
        const qint64 groups = std::min(available / bits, count - loaded);
        for (qint64 done = 0; done < groups;) {
            const qint64 piece = std::min<qint64>(samplesPerChunk, groups - done);
            groupBits(unit.data() + done * bits, bits, out + loaded, piece);
            done += piece;
            loaded += piece;
            if (progress && !progress(loaded)) {
                file.setTextModeEnabled(textMode);
                return loaded;
            }
        }
        // A block of 1048576 bits at 3 bits a sample gives 349525 samples and leaves 1 bit, which
        // moves to the front to begin the next sample.
        held = available - groups * bits;
        std::memmove(unit.data(), unit.data() + groups * bits, size_t(held));
    }
    // Bits the file no longer holds (it shrank) give 0.
    while (loaded < count) {
        const qint64 piece = std::min<qint64>(samplesPerChunk, count - loaded);
        std::memset(out + loaded, 0, size_t(piece));
        loaded += piece;
        if (progress && !progress(loaded))
            break;
    }
    file.setTextModeEnabled(textMode);
    return loaded;
}

} // namespace

qint64 inputLength(QFile &file, InputMode mode)
{
    if (mode != InputMode::TextBitsOnly)
        return file.size();
    const bool textMode = file.isTextModeEnabled();
    file.setTextModeEnabled(false);
    const qint64 length = countFileBitCharacters(file);
    file.setTextModeEnabled(textMode);
    return std::max<qint64>(length, 0);
}

qint64 parseStartSample(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // toLongLong also fails on overflow, so a failure alone does not tell a huge number from a
    // word. Twenty nines pass the digit test below and give the largest index; "abc" and an
    // overflowing negative number give 0.
    if (ok)
        return std::max<qint64>(value, 0);
    const QString digits = text.trimmed();
    const bool allDigits = !digits.isEmpty() && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    return allDigits ? std::numeric_limits<qint64>::max() : 0;
}

bool openSampleFile(QFile &file, const QString &path)
{
    const QFileInfo info(path);
    if (file.isOpen())
        file.close();
    file.setFileName(info.absoluteFilePath());
    // isFile() has to stay on the left: && then skips open() for a pipe, where opening could
    // block.
    return info.isFile() && file.open(QIODevice::ReadOnly | QIODevice::Text);
}

qint64 readSamples(QFile &file, int bitsPerSample, qint64 startSample, quint8 *out, qint64 count,
                   const LoadProgress &progress, CharacterIndex *index, InputMode mode)
{
    if (mode == InputMode::TextBitsOnly || mode == InputMode::UnpackedBits)
        return readByteBitSamples(file, bitsPerSample, startSample, mode == InputMode::TextBitsOnly, out, count,
                                  progress);
    if (mode != InputMode::Text)
        return readByteSamples(file, bitsPerSample, startSample, mode == InputMode::BytesLsbFirst, out, count,
                               progress);
    // The start is a byte offset, one byte per character, multiplied in 64 bits. The reader's
    // destructor restores the file's text mode.
    SampleReader reader(file, bitsPerSample, samplesPerChunk, qint64(bitsPerSample) * startSample);
    reader.keepIndex(index);
    qint64 loaded = 0;
    while (loaded < count) {
        const int writable = int(std::min<qint64>(samplesPerChunk, count - loaded));
        // The last chunk may store fewer samples, but the reader still consumes a full chunk of
        // characters.
        reader.readChunk(out + loaded, writable);
        loaded += writable;
        if (progress && !progress(loaded))
            break;
    }
    return loaded;
}

LoadStatus loadSampleFile(const QString &path, int bitsPerSample, qint64 startSample, SampleVector &samples,
                          LoadPlan *planOut, InputMode mode)
{
    QFile file;
    if (!openSampleFile(file, path))
        return LoadStatus::NotOpened;
    const LoadPlan plan = planLoad(inputLength(file, mode), bitsPerSample, startSample, mode);
    // Set before allocation, so the caller has the plan even when memory runs out. If the file did
    // not open, neither this nor `samples` is touched.
    if (planOut)
        *planOut = plan;
    try {
        // The previous samples are lost from here on, even if the allocation fails. data() may
        // change too, so it is fetched only afterwards.
        samples.prepareFill(int(plan.count));
    } catch (const std::bad_alloc &) {
        samples.squeeze();
        return LoadStatus::OutOfMemory;
    }
    // Declared before the prefaulter so that it is destroyed after it.
    std::atomic<qint64> front{0};
    const PagePrefaulter prefaulter(samples.data(), plan.count, front);
    const auto progress = [&front](qint64 done) {
        // Relaxed order passes on the count alone; it does not promise another thread sees the
        // samples written before it.
        front.store(done, std::memory_order_relaxed);
        return true;
    };
    // The vector has size 0 until this call makes the samples visible.
    samples.setFilled(
        int(readSamples(file, bitsPerSample, plan.startSample, samples.data(), plan.count, progress, nullptr, mode)));
    return LoadStatus::Loaded;
}

QString partialSearchText(qint64 startSample, qint64 loaded, qint64 fileSamples)
{
    // Reaching the end exactly is complete: 100 samples from 200 on in a file of 300 give no text.
    if (startSample + loaded >= fileSamples)
        return {};
    if (startSample == 0)
        return QCoreApplication::translate("MainWindow", "only the first %1 of the file's %2 samples were searched")
            .arg(loaded)
            .arg(fileSamples);
    return QCoreApplication::translate("MainWindow",
                                       "only the %1 samples from sample %2 on of the file's %3 were searched")
        .arg(loaded)
        .arg(startSample)
        .arg(fileSamples);
}
