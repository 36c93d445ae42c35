#ifndef VARNEL_CLICOMMAND_H
#define VARNEL_CLICOMMAND_H

#include "inputmode.h"
#include "samplevector.h"

#include <QCommandLineOption>
#include <QList>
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

// A positional argument, as the usage and --help name it.
struct CliArgument
{
    QString name;
    QString description;
};

// What a command accepts. Its parser is set up from this and the usage
// text is written from it, so the usage cannot leave an option out.
struct CliSyntax
{
    QString description;
    QList<QCommandLineOption> options; // --help aside
    QStringList required;              // names of the options it cannot do without
    QList<CliArgument> arguments;
};

// One subcommand: `run` gets its own arguments, its name first.
struct CliCommand
{
    const char *name;
    CliSyntax (*syntax)();
    int (*run)(const QStringList &arguments, CliStreams streams);
};

// The usage line of a command: every option, those it can do without in
// brackets, then its arguments.
QString cliSynopsis(const QString &name, const CliSyntax &syntax);

void setUpParser(QCommandLineParser &parser, const CliSyntax &syntax);

// Whether every option in syntax.required has a value; if not, says which
// on `err` ("varnel-cli: render needs --period P").
bool requiredOptionsGiven(const QCommandLineParser &parser, const QString &command, const CliSyntax &syntax,
                          QTextStream &err);

// Where and how a command reads its input file, from the options every
// reading command shares.
struct CliInput
{
    QString path;
    int bitsPerSample = 1;
    qint64 startSample = 0;
    InputMode mode = InputMode::Text;
};

// --bits, --start and --input, which every command that reads a file takes.
QList<QCommandLineOption> inputOptions();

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
CliSyntax findSyntax();
int runFind(const QStringList &arguments, CliStreams streams);

#endif // VARNEL_CLICOMMAND_H
