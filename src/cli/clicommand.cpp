#include "clicommand.h"
#include "cli.h"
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
                        "bytes-msb or bytes-lsb (its bytes, most or least significant bit first)."),
         QStringLiteral("MODE"), QStringLiteral("text")},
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
        words << (isRequired(option, syntax) ? word : QLatin1Char('[') + word + QLatin1Char(']'));
    }
    for (const CliArgument &argument : syntax.arguments)
        words << argument.name;
    return words.join(QLatin1Char(' '));
}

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
    if (!inputModeFromName(parser.value(QStringLiteral("input")), input.mode)) {
        err << "varnel-cli: --input takes text, bytes-msb or bytes-lsb, not '" << parser.value(QStringLiteral("input"))
            << "'\n";
        return false;
    }
    input.path = path;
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
    return CliFileError;
}

int parseCommandLine(QCommandLineParser &parser, const QStringList &arguments, CliStreams streams)
{
    const QCommandLineOption help = parser.addHelpOption();
    if (!parser.parse(arguments)) {
        streams.err << "varnel-cli: " << parser.errorText() << "\n";
        return CliUsageError;
    }
    if (parser.isSet(help)) {
        streams.out << parser.helpText();
        return CliSuccess;
    }
    return -1;
}
