#ifndef VARNEL_DECODESTEP_H
#define VARNEL_DECODESTEP_H

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

// One step of a line decode, between a file's bits and the raster.
enum class DecodeKind {
    Invert,           // every bit flipped
    Nrzi,             // a change = 1, no change = 0 (the first bit against 0)
    Nrzs,             // no change = 1, a change = 0 (the first bit against 0)
    ManchesterIeee,   // pairs: 01 -> 1, 10 -> 0
    ManchesterThomas, // pairs: 10 -> 1, 01 -> 0
    DiffManchester,   // pairs that differ: 1 when the first half repeats the last half before
    Xor,              // xor with a mask repeated from the first bit
    Reflect,          // each group of 8 bits reversed
    Uart,             // asynchronous characters, data bits out most significant first
    Unrepeat,         // the first bit of every N
};

enum class DecodeErrorKind {
    BadPair, // a Manchester pair 00 or 11
    StopBit, // a UART stop bit 0
    Parity,  // a UART parity bit that does not match
};

// A decode error at `position` of a step's (or a chain's) output: the bits it
// dropped would have started there.
struct DecodeError
{
    qint64 position = 0;
    DecodeErrorKind kind = DecodeErrorKind::BadPair;

    bool operator==(const DecodeError &other) const { return position == other.position && kind == other.kind; }
};

struct DecodeStep
{
    DecodeKind kind = DecodeKind::Invert;
    // Manchester: pairs start at this input bit (0 or 1).
    int pairOffset = 0;
    // Xor: the mask's bits, 0 or 1 each.
    std::vector<quint8> mask;
    // Uart: data bits 5 to 8, parity 'n', 'e' or 'o', stop bits 1 or 2.
    int dataBits = 8;
    char parity = 'n';
    int stopBits = 1;
    // Unrepeat: the bits a kept bit stands for.
    int repeat = 2;

    // The step as the command line names it: "uart:8n1", "manchester-ieee:1".
    QString name() const;
    // Parses one step; on a bad name or parameter returns false and says
    // why in `error` (without the list of valid steps).
    static bool parse(const QString &text, DecodeStep &step, QString *error = nullptr);

    bool operator==(const DecodeStep &other) const;
};

// Every step the command line and the settings accept, one per line, with
// its parameters: the text a refusal shows.
QString decodeStepList();
// Each step once, as it parses with its usual parameters ("uart:8n1",
// "xor:01"): what a chain editor offers.
QStringList decodeStepExamples();

#endif // VARNEL_DECODESTEP_H
