#include "sampleload.h"
#include "samplereader.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <limits>
#include <new>

LoadPlan planLoad(qint64 fileSize, int bitsPerSample, qint64 startSample)
{
    LoadPlan plan;
    plan.sampleCount = std::max<qint64>(fileSize, 0) / bitsPerSample;
    plan.startSample = std::clamp<qint64>(startSample, 0, plan.sampleCount);
    plan.count = plan.sampleCount - plan.startSample;
    if (plan.count > largestLoad) {
        plan.count = largestLoad;
        plan.capped = true;
    }
    return plan;
}

qint64 parseStartSample(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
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
    return info.isFile() && file.open(QIODevice::ReadOnly | QIODevice::Text);
}

qint64 readSamples(QFile &file, QTextStream &stream, int bitsPerSample, qint64 startSample, quint8 *out,
                   qint64 count, const LoadProgress &progress, CharacterIndex *index)
{
    SampleReader reader(file, stream, bitsPerSample, samplesPerChunk, qint64(bitsPerSample) * startSample);
    reader.keepIndex(index);
    qint64 loaded = 0;
    while (loaded < count) {
        const int writable = int(std::min<qint64>(samplesPerChunk, count - loaded));
        reader.readChunk(out + loaded, writable);
        loaded += writable;
        if (progress && !progress(loaded))
            break;
    }
    return loaded;
}

LoadStatus loadSampleFile(const QString &path, int bitsPerSample, qint64 startSample, SampleVector &samples,
                          LoadPlan *planOut)
{
    QFile file;
    if (!openSampleFile(file, path))
        return LoadStatus::NotOpened;
    QTextStream stream(&file);
    const LoadPlan plan = planLoad(file.size(), bitsPerSample, startSample);
    if (planOut)
        *planOut = plan;
    try {
        samples.prepareFill(int(plan.count));
    } catch (const std::bad_alloc &) {
        samples.squeeze();
        return LoadStatus::OutOfMemory;
    }
    samples.setFilled(int(readSamples(file, stream, bitsPerSample, plan.startSample, samples.data(), plan.count)));
    return LoadStatus::Loaded;
}
