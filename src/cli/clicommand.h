#ifndef VARNEL_CLICOMMAND_H
#define VARNEL_CLICOMMAND_H

#include "decodechain.h"
#include "inputmode.h"
#include "patternsearch.h"
#include "sampleload.h"
#include "samplevector.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QTextStream>

#include <memory>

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
    // --decode: the steps between the file's bits and the samples.
    DecodeChain chain;
    // The file as given, for messages, while `path` may name its decoded
    // copy (see decodeInput).
    QString shownPath;
    std::shared_ptr<QTemporaryFile> decodedCopy;
};

// --bits, --start, --input and --decode, which every command that reads a
// file takes.
QList<QCommandLineOption> inputOptions();

// Reads the shared options and the file argument. On a bad value writes one
// line to `err` and returns false.
bool readInputOptions(const QCommandLineParser &parser, const QString &path, CliInput &input, QTextStream &err);

// The commands read files as text, bytes or loaded samples; a file read
// in a mode of one bit a byte, or through a decode chain, is first written
// out as its bits in "0"/"1" text to a temporary file that `input` then
// names (in text mode), so every command reads it alike. Returns
// CliSuccess, or writes one line to `err` and returns CliFileError.
int decodeInput(CliInput &input, QTextStream &err);

// The names of every input mode, for --input's help and its refusal.
QString inputModeNames();
// Reads --input; on a bad name writes one line to `err` and returns false.
bool readInputMode(const QCommandLineParser &parser, InputMode &mode, QTextStream &err);

// An option that takes a decode chain, and its reading: a bad chain is
// refused on `err` with the list of valid steps.
QCommandLineOption decodeOption(const QString &name);
bool readDecodeOption(const QCommandLineParser &parser, const QString &name, DecodeChain &chain, QTextStream &err);

// --errors K: the bits in which a match may differ from its pattern.
QCommandLineOption errorsOption();
// Reads --errors; on a bad value writes one line to `err` and returns false.
bool readErrorsOption(const QCommandLineParser &parser, int &errors, QTextStream &err);

// --top K: how many results a command prints at most (default 5).
QCommandLineOption topOption(const QString &description);
// Reads --top; on a bad value writes one line to `err` and returns false.
bool readTopOption(const QCommandLineParser &parser, int &top, QTextStream &err);
// Reads the one FILE with the input options and --top, then decodes the
// input when asked: what the commands that rank what they find start with.
// Returns CliSuccess to go on, else the exit code.
int readRankingInput(const QCommandLineParser &parser, CliInput &input, int &top, QTextStream &err);

// Loads the input as the window does. Returns CliSuccess, or writes one line
// to `err` and returns CliFileError.
int loadInput(const CliInput &input, SampleVector &samples, QTextStream &err);

// Parses `arguments` and answers --help; returns -1 to go on, else the exit
// code (a parse error is written to `err`).
int parseCommandLine(QCommandLineParser &parser, const QStringList &arguments, CliStreams streams);

// Sets `parser` up for `syntax`, parses `arguments` for the command `name`
// and answers --help, then checks that exactly the arguments the syntax
// names are given. Returns -1 to go on, else the exit code (what is wrong
// written to `err`).
int parseCommand(QCommandLineParser &parser, const QString &name, const CliSyntax &syntax, const QStringList &arguments,
                 CliStreams streams);

// The exit code of a search of `path` that ended in `status`: success when
// it completed or stopped, else a file error, told on `err` (`outOfMemory`
// says what did not fit).
int searchExit(SearchStatus status, const QString &path, const QString &outOfMemory, QTextStream &err);

// Tells on `err` when a search of `searched` samples from `plan`'s start
// saw only part of the file.
void tellPartialSearch(const LoadPlan &plan, qint64 searched, QTextStream &err);

// varnel-cli decode: a file's bits through a decode chain, written out.
CliSyntax decodeSyntax();
int runDecode(const QStringList &arguments, CliStreams streams);

// varnel-cli find: the first sample of every match of a bit pattern.
CliSyntax findSyntax();
int runFind(const QStringList &arguments, CliStreams streams);

#endif // VARNEL_CLICOMMAND_H
