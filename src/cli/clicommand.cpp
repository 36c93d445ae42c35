/*
 * Turns a command's declared syntax into a parser, a usage line and checked option values, then
 * readies its input file. The order matters: parseCommand comes first, then the option readers,
 * then decodeInput, and loadInput last, because decodeInput may point the input at a temporary
 * copy in another mode. Refusals go to the error stream, and the caller learns from a bool, an
 * exit code or, from the two parsing functions, -1 whether to go on.
 */
#include "clicommand.h"
#include "cli.h"
#include "decodedwriter.h"
#include "filedecode.h"
#include "patternsearch.h"
#include "sampleload.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

QList<QCommandLineOption> inputOptions()
{
    return {
        {QStringLiteral("bits"), QStringLiteral("Characters a sample, 1 to 8 (default 1)."), QStringLiteral("N"),
         QStringLiteral("1")},
        {QStringLiteral("start"), QStringLiteral("The first sample to load (default 0)."), QStringLiteral("S"),
         QStringLiteral("0")},
        {QStringLiteral("input"),
         QStringLiteral("How the file becomes bits: text (characters 0 and 1, the default), "
                        "bytes-msb or bytes-lsb (its bytes, most or least significant bit first), "
                        "text-01 (its 0 and 1 characters, every other one skipped) or unpacked "
                        "(a byte a bit, the bit is the byte's lowest)."),
         QStringLiteral("MODE"), QStringLiteral("text")},
        decodeOption(QStringLiteral("decode")),
    };
}

namespace {

// An option as typed, by the name declared first ("-o" where that is a
// letter), with its value: "--period P".
QString optionWord(const QCommandLineOption &option)
{
    const QString first = option.names().constFirst();
    QString word = (first.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + first;
    if (!option.valueName().isEmpty())
        word += QLatin1Char(' ') + option.valueName();
    return word;
}

// Checks all the names of an option, so syntax.required may hold either its short or its long
// form.
bool isRequired(const QCommandLineOption &option, const CliSyntax &syntax)
{
    const QStringList names = option.names();
    return std::any_of(names.begin(), names.end(), [&](const QString &n) { return syntax.required.contains(n); });
}

} // namespace

bool requiredOptionsGiven(const QCommandLineParser &parser, const QString &command, const CliSyntax &syntax,
                          QTextStream &err)
{
    for (const QCommandLineOption &option : syntax.options) {
        // An empty value counts as missing, so an option typed with "" is refused too, while one
        // with a default passes without being typed. The loop ends at the first option missing,
        // which keeps the message to one line.
        if (isRequired(option, syntax) && parser.value(option.names().constFirst()).isEmpty()) {
            err << "varnel-cli: " << command << " needs " << optionWord(option) << "\n";
            return false;
        }
    }
    return true;
}

QString cliSynopsis(const QString &name, const CliSyntax &syntax)
{
    QStringList words{name};
    for (const QCommandLineOption &option : syntax.options) {
        const QString word = optionWord(option);
        // With a required --period P, an optional --top K and the argument FILE, a command x reads
        // "x --period P [--top K] FILE".
        words << (isRequired(option, syntax) ? word : QLatin1Char('[') + word + QLatin1Char(']'));
    }
    for (const CliArgument &argument : syntax.arguments)
        words << argument.name;
    return words.join(QLatin1Char(' '));
}

// The positional arguments given to the parser only shape its help text. QCommandLineParser does
// not enforce their number, which is why parseCommand counts them itself.
void setUpParser(QCommandLineParser &parser, const CliSyntax &syntax)
{
    parser.setApplicationDescription(syntax.description);
    parser.addOptions(syntax.options);
    for (const CliArgument &argument : syntax.arguments)
        parser.addPositionalArgument(argument.name, argument.description);
}

bool readInputOptions(const QCommandLineParser &parser, const QString &path, CliInput &input, QTextStream &err)
{
    bool ok = false;
    // toInt clears ok for text such as "3x" and for numbers beyond int, so both are refused along
    // with 0 and 9. Defaults take the same route as typed values.
    input.bitsPerSample = parser.value(QStringLiteral("bits")).toInt(&ok);
    if (!ok || input.bitsPerSample < 1 || input.bitsPerSample > 8) {
        err << "varnel-cli: --bits takes a whole number from 1 to 8, not '" << parser.value(QStringLiteral("bits"))
            << "'\n";
        return false;
    }
    input.startSample = parser.value(QStringLiteral("start")).toLongLong(&ok);
    if (!ok || input.startSample < 0) {
        err << "varnel-cli: --start takes a sample index of 0 or more, not '" << parser.value(QStringLiteral("start"))
            << "'\n";
        return false;
    }
    // Fields are filled in as they are checked, so after a false return the input is partly set
    // and must not be used.
    if (!readInputMode(parser, input.mode, err))
        return false;
    if (!readDecodeOption(parser, QStringLiteral("decode"), input.chain, err))
        return false;
    input.path = path;
    input.shownPath = path;
    return true;
}

QString inputModeNames()
{
    QStringList names;
    // The modes are listed by hand: a new one has to be added here, or the refusal of a bad
    // --input will not mention it.
    for (const InputMode mode : {InputMode::Text, InputMode::BytesMsbFirst, InputMode::BytesLsbFirst,
                                 InputMode::TextBitsOnly, InputMode::UnpackedBits})
        names << inputModeName(mode);
    return names.join(QStringLiteral(", "));
}

bool readInputMode(const QCommandLineParser &parser, InputMode &mode, QTextStream &err)
{
    if (inputModeFromName(parser.value(QStringLiteral("input")), mode))
        return true;
    err << "varnel-cli: --input takes " << inputModeNames() << ", not '" << parser.value(QStringLiteral("input"))
        << "'\n";
    return false;
}

QCommandLineOption decodeOption(const QString &name)
{
    return {name,
            QStringLiteral("Decode the file's bits with CHAIN before anything else: steps joined by commas, "
                           "e.g. manchester-ieee,uart:8n1; the help of the decode command lists the steps."),
            QStringLiteral("CHAIN")};
}

// The option's name is a parameter because it serves both to look up the value and to start the
// message, which then gives the reason reported by the chain's parser.
bool readDecodeOption(const QCommandLineParser &parser, const QString &name, DecodeChain &chain, QTextStream &err)
{
    QString error;
    if (DecodeChain::parse(parser.value(name), chain, &error))
        return true;
    err << "varnel-cli: --" << name << ": " << error << "\n";
    return false;
}

int decodeInput(CliInput &input, QTextStream &err)
{
    // These two modes are converted even without a chain. With an empty chain, the other modes
    // leave the input untouched and create no file.
    const bool oneBitAByte = input.mode == InputMode::TextBitsOnly || input.mode == InputMode::UnpackedBits;
    if (input.chain.isEmpty() && !oneBitAByte)
        return CliSuccess;
    // QTemporaryFile removes its file when destroyed. Shared ownership keeps the copy on disk as
    // long as some copy of the CliInput still holds it.
    auto copy = std::make_shared<QTemporaryFile>();
    if (!copy->open()) {
        err << "varnel-cli: cannot write a temporary file for the decoded bits\n";
        return CliFileError;
    }
    DecodedWriter writer(*copy, false);
    const FileDecode decoded =
        decodeFile(input.path, input.mode, input.chain,
                   [&writer](const quint64 *words, qint64 count) { return writer.write(words, count); });
    if (!decoded.opened) {
        err << "varnel-cli: cannot read " << input.path << "\n";
        return CliFileError;
    }
    // The writer is finished before the flush, so that anything it still writes is pushed out as
    // well; the copy is later read by name and must be complete by then. A stopped decode counts
    // as a write failure because the callback returns nothing but the writer's result.
    if (!writer.finish() || decoded.stopped || !copy->flush()) {
        err << "varnel-cli: cannot write a temporary file for the decoded bits\n";
        return CliFileError;
    }
    // Decode errors are only a warning: the command goes on with the bits that came out. The
    // message has to precede the change of path below to name the file that was decoded.
    if (decoded.errors > 0)
        err << "varnel-cli: " << decoded.errors << " decode errors in " << input.path << "\n";
    // From here --bits and --start apply to the decoded bits, not to the file as given. The chain
    // stays set, so a second call would decode the copy again; call this once per input. The name
    // is read before the pointer is moved away.
    input.path = copy->fileName();
    input.mode = InputMode::Text;
    input.decodedCopy = std::move(copy);
    return CliSuccess;
}

QCommandLineOption errorsOption()
{
    return {QStringLiteral("errors"),
            QStringLiteral("Bits in which a match may differ from PATTERN, 0 to %1 (default 0).").arg(maxPatternErrors),
            QStringLiteral("K"), QStringLiteral("0")};
}

bool readErrorsOption(const QCommandLineParser &parser, int &errors, QTextStream &err)
{
    bool ok = false;
    errors = parser.value(QStringLiteral("errors")).toInt(&ok);
    // The limit is the constant that the option's help shows, so the two cannot drift apart.
    if (!ok || errors < 0 || errors > maxPatternErrors) {
        err << "varnel-cli: --errors takes a whole number from 0 to " << maxPatternErrors << ", not '"
            << parser.value(QStringLiteral("errors")) << "'\n";
        return false;
    }
    return true;
}

int loadInput(const CliInput &input, SampleVector &samples, QTextStream &err)
{
    switch (loadSampleFile(input.path, input.bitsPerSample, input.startSample, samples, nullptr, input.mode)) {
    case LoadStatus::Loaded:
        return CliSuccess;
    case LoadStatus::NotOpened:
        err << "varnel-cli: cannot read " << input.path << "\n";
        return CliFileError;
    case LoadStatus::OutOfMemory:
        err << "varnel-cli: " << input.path << " is too large for the memory\n";
        return CliFileError;
    }
    // Reached only by a status outside the cases above, which then counts as a file error without
    // a message.
    return CliFileError;
}

int parseCommandLine(QCommandLineParser &parser, const QStringList &arguments, CliStreams streams)
{
    const QCommandLineOption help = parser.addHelpOption();
    // parse() reports back, whereas process() would print and end the program itself, bypassing
    // the given streams. Errors are checked before --help, so an unknown option next to --help is
    // still a usage error.
    if (!parser.parse(arguments)) {
        streams.err << "varnel-cli: " << parser.errorText() << "\n";
        return CliUsageError;
    }
    if (parser.isSet(help)) {
        streams.out << parser.helpText();
        return CliSuccess;
    }
    // No CliExit value is negative, so -1 cannot be mistaken for an exit code.
    return -1;
}

QCommandLineOption topOption(const QString &description)
{
    return {QStringLiteral("top"), description, QStringLiteral("K"), QStringLiteral("5")};
}

bool readTopOption(const QCommandLineParser &parser, int &top, QTextStream &err)
{
    bool ok = false;
    top = parser.value(QStringLiteral("top")).toInt(&ok);
    if (ok && top >= 1)
        return true;
    err << "varnel-cli: --top takes a whole number of 1 or more, not '" << parser.value(QStringLiteral("top")) << "'\n";
    return false;
}

int parseCommand(QCommandLineParser &parser, const QString &name, const CliSyntax &syntax, const QStringList &arguments,
                 CliStreams streams)
{
    setUpParser(parser, syntax);
    // Answered help returns CliSuccess, which is 0, hence the test for >= 0. Leaving before the
    // count below lets --help work without a file.
    if (const int exit = parseCommandLine(parser, arguments, streams); exit >= 0)
        return exit;
    if (parser.positionalArguments().size() == syntax.arguments.size())
        return -1;
    QStringList names;
    for (const CliArgument &argument : syntax.arguments)
        names << argument.name;
    // One argument named FILE gives "takes one FILE"; PATTERN and FILE give "takes a PATTERN and a
    // FILE".
    streams.err << "varnel-cli: " << name << " takes "
                << (names.size() == 1 ? QStringLiteral("one ") + names.first()
                                      : QStringLiteral("a ") + names.join(QStringLiteral(" and a ")))
                << "\n";
    return CliUsageError;
}

int searchExit(SearchStatus status, const QString &path, const QString &outOfMemory, QTextStream &err)
{
    switch (status) {
    case SearchStatus::Complete:
    // A stopped search is no failure: its exit code is the same as that of a complete one.
    case SearchStatus::Stopped:
        return CliSuccess;
    case SearchStatus::NotOpened:
        err << "varnel-cli: cannot read " << path << "\n";
        return CliFileError;
    case SearchStatus::OutOfMemory:
        err << "varnel-cli: " << outOfMemory << "\n";
        return CliFileError;
    case SearchStatus::Failed:
        break;
    }
    err << "varnel-cli: the search of " << path << " failed\n";
    return CliFileError;
}

void tellPartialSearch(const LoadPlan &plan, qint64 searched, QTextStream &err)
{
    // An empty text means there is nothing to tell, so nothing is written.
    if (const QString part = partialSearchText(plan.startSample, searched, plan.sampleCount); !part.isEmpty())
        err << "varnel-cli: " << part << "\n";
}

int readRankingInput(const QCommandLineParser &parser, CliInput &input, int &top, QTextStream &err)
{
    // Taking the first positional argument requires that parseCommand has already returned -1 for
    // a syntax with at least one argument. Both readers run before decodeInput, so a bad --top is
    // refused before any decoding is done, and the short circuit leaves a single message.
    if (!readInputOptions(parser, parser.positionalArguments().first(), input, err) || !readTopOption(parser, top, err))
        return CliUsageError;
    return decodeInput(input, err);
}
