#include "sampleload.h"
#include "samplereader.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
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

bool openSampleFile(QFile &file, const QString &path)
{
    const QFileInfo info(path);
    if (file.isOpen())
        file.close();
    file.setFileName(info.absoluteFilePath());
    return info.isFile() && file.open(QIODevice::ReadOnly | QIODevice::Text);
}

qint64 readSamples(QFile &file, QTextStream &stream, int bitsPerSample, qint64 startSample, quint8 *out,
                   qint64 count, const LoadProgress &progress)
{
    SampleReader reader(file, stream, bitsPerSample, samplesPerChunk, qint64(bitsPerSample) * startSample);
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
        samples.clear();
        samples.squeeze();
        samples.resize(int(plan.count));
    } catch (const std::bad_alloc &) {
        samples.clear();
        samples.squeeze();
        return LoadStatus::OutOfMemory;
    }
    readSamples(file, stream, bitsPerSample, plan.startSample, samples.data(), plan.count);
    return LoadStatus::Loaded;
}
