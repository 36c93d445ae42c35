#ifndef VARNEL_CLICOMMAND_H
#define VARNEL_CLICOMMAND_H

#include "samplevector.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

class QCommandLineParser;

// The streams a command writes to; tests hand in strings.
struct CliStreams
{
    QTextStream &out;
    QTextStream &err;
};

// One subcommand: `run` gets its own arguments, its name first.
struct CliCommand
{
    const char *name;
    const char *synopsis; // the line the usage text shows for it
    int (*run)(const QStringList &arguments, CliStreams streams);
};

// Where and how a command reads its input file, from the options every
// reading command shares.
struct CliInput
{
    QString path;
    int bitsPerSample = 1;
    qint64 startSample = 0;
};

// Adds --bits and --start to `parser`.
void addInputOptions(QCommandLineParser &parser);

// Reads the shared options and the file argument. On a bad value writes one
// line to `err` and returns false.
bool readInputOptions(const QCommandLineParser &parser, const QString &path, CliInput &input, QTextStream &err);

// Loads the input as the window does. Returns CliSuccess, or writes one line
// to `err` and returns CliFileError.
int loadInput(const CliInput &input, SampleVector &samples, QTextStream &err);

// Parses `arguments` and answers --help; returns -1 to go on, else the exit
// code (a parse error is written to `err`).
int parseCommandLine(QCommandLineParser &parser, const QStringList &arguments, CliStreams streams);

// varnel-cli find: the first sample of every match of a bit pattern.
int runFind(const QStringList &arguments, CliStreams streams);

#endif // VARNEL_CLICOMMAND_H
