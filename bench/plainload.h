#ifndef VARNEL_PLAINLOAD_H
#define VARNEL_PLAINLOAD_H

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

// The baseline a load is measured against: what a plain program does to
// read a "0"/"1" file into one byte a sample of `bits` characters. It
// read()s the file in 1 MiB pieces into a freshly allocated vector and
// converts each group on the way, with no checks.
inline void plainLoadOnce(const QString &path, qint64 fileSize, int bits)
{
    const qint64 n = fileSize / bits;
    std::vector<char> piece(1 << 20);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    std::vector<quint8> samples(size_t(n), 0);
    qint64 k = 0;
    for (ssize_t got; (got = ::read(fd, piece.data(), piece.size())) > 0;) {
        if (bits == 1) {
            for (ssize_t i = 0; i < got && k < n; ++i)
                samples[size_t(k++)] = quint8(piece[size_t(i)] - '0');
        } else {
            for (ssize_t i = 0; i + bits <= got && k < n; i += bits) {
                unsigned value = 0;
                for (int j = 0; j < bits; ++j)
                    value = value * 2 + unsigned(piece[size_t(i + j)] - '0');
                samples[size_t(k++)] = quint8(value);
            }
        }
    }
    ::close(fd);
    benchmark::DoNotOptimize(samples.data());
    benchmark::ClobberMemory();
}

// The same for a binary file read as bytes: every bit expanded to one byte
// at "Bit:" 1, the bytes copied as they are at "Bit:" 8.
inline void plainByteLoadOnce(const QString &path, qint64 fileSize, int bits)
{
    std::vector<unsigned char> piece(1 << 20);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    std::vector<quint8> samples(size_t(fileSize * 8 / bits), 0);
    size_t k = 0;
    for (ssize_t got; (got = ::read(fd, piece.data(), piece.size())) > 0;) {
        if (bits == 1) {
            for (ssize_t i = 0; i < got; ++i) {
                for (int j = 7; j >= 0; --j)
                    samples[k++] = quint8((piece[size_t(i)] >> j) & 1);
            }
        } else {
            std::copy(piece.data(), piece.data() + got, samples.data() + k);
            k += size_t(got);
        }
    }
    ::close(fd);
    benchmark::DoNotOptimize(samples.data());
    benchmark::ClobberMemory();
}

// The plainest read of a file: read() in 1 MiB pieces, nothing done with
// the bytes; the baseline of the passes that must read a whole file.
inline void plainRead(benchmark::State &state, const QString &path)
{
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        qint64 total = 0;
        for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += got;
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

#endif // VARNEL_PLAINLOAD_H
