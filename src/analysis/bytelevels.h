#ifndef VARNEL_BYTELEVELS_H
#define VARNEL_BYTELEVELS_H

#include "charsignal.h"
#include "lagcorrelation.h"

#include <QtGlobal>

#include <functional>
#include <vector>

// A frame of whole bytes found in characters that group into bytes.
struct ByteLevel
{
    qint64 bytes = 0;       // the frame length
    double score = 0;       // 0 to 1: how much more often two frames agree column by column than two bytes at random
    qint64 phase = -1;      // the first character of the frame's most stable block, in [0, 8 * bytes)
    bool alikeOnly = false; // found only as neighbouring frames that resemble each other, not as fixed columns
    bool samples = false;   // the frame of samples wider than a byte, whose high bytes change slowly: the frame
                            // itself however its content repeats
};

struct ByteFrames
{
    bool structured = false; // the characters group into bytes
    int alignment = 0;       // the character where bytes start, 0 to 7
    double unitScore = 0;    // how much the byte's own columns explain
    std::vector<ByteLevel> levels;
};

// Frames of whole bytes in data made of bytes (a picture, PCM audio, a
// transport stream, an archive): the byte is the shortest level, and a
// fold at a whole number of bytes is a level of its own when its byte
// columns agree markedly more than the byte alone explains. Columns are
// compared as whole byte values, which sees a sync byte, a header or an
// audio sample's high byte where single characters do not. `acf` is the
// characters' lag correlation, from which longer frames are proposed.
ByteFrames findByteFrames(const CharSignal &signal, const LagCorrelation &acf, qint64 longestBytes,
                          const std::function<bool()> &keepGoing);

// The first character of a row that ends in padding (a BMP row is padded
// with zero bytes to a multiple of four): the one after the only run of
// columns that are zero in nearly every frame. Negative when the frame has
// no such run, or has other fixed columns (a sync byte), which mark the
// start better.
qint64 rowStartAfterPadding(const CharSignal &signal, qint64 frameBytes);

// The first character of the first row after a header at the data's start
// (a PPM's text line): the rows that follow resemble the row after them
// byte for byte, the header does not. Negative when the first row starts
// like the others, or the rows do not resemble each other.
qint64 rowStartAfterHeader(const CharSignal &signal, qint64 frameBytes);

// The first character of the first short frame (up to 16 bytes: PCM
// samples) after a header: the header is the stretch at the data's start
// whose bytes differ from the frame after them as the frame's columns
// rarely do (an audio sample's high byte follows the frame before closely).
// That end is known to a few bytes; the frames start on the coarsest word
// boundary within a frame of it among the bytes where a frame may start:
// `startByte` and every `startStep` bytes from it (each channel's sample
// start). Negative without a clear header.
qint64 frameStartAfterHeader(const CharSignal &signal, qint64 frameBytes, qint64 startByte = 0, qint64 startStep = 1);

#endif // VARNEL_BYTELEVELS_H
