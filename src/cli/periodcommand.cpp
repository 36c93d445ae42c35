#include "periodcommand.h"
#include "cli.h"
#include "periodfinder.h"

#include <QCommandLineParser>

CliSyntax periodSyntax()
{
    CliSyntax syntax;
    syntax.description =
        QStringLiteral("Finds the repeating frame lengths of FILE read as the window reads it. Prints up to K "
                       "candidates, best first, one a line: the period in samples, the score (0 to 1) and, "
                       "when a frame start shows, the first sample from S where a frame starts. Prints nothing "
                       "for a stream without repetition.");
    syntax.options = inputOptions();
    syntax.options.append({QStringLiteral("top"), QStringLiteral("Candidates to print at most (default 5)."),
                           QStringLiteral("K"), QStringLiteral("5")});
    syntax.arguments = {{QStringLiteral("FILE"), QStringLiteral("The bit file to read.")}};
    return syntax;
}

int runPeriodCommand(const QStringList &arguments, CliStreams streams)
{
    QCommandLineParser parser;
    setUpParser(parser, periodSyntax());
    if (const int exit = parseCommandLine(parser, arguments, streams); exit >= 0)
        return exit;
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        streams.err << "varnel-cli: period takes one FILE\n";
        return CliUsageError;
    }
    CliInput input;
    if (!readInputOptions(parser, files.first(), input, streams.err))
        return CliUsageError;
    bool ok = false;
    const int top = parser.value(QStringLiteral("top")).toInt(&ok);
    if (!ok || top < 1) {
        streams.err << "varnel-cli: --top takes a whole number of 1 or more, not '"
                    << parser.value(QStringLiteral("top")) << "'\n";
        return CliUsageError;
    }

    SampleVector samples;
    if (const int exit = loadInput(input, samples, streams.err); exit != CliSuccess)
        return exit;
    const PeriodSearch search = findPeriods(samples.constData(), samples.size(), input.bitsPerSample);
    int printed = 0;
    for (const PeriodCandidate &candidate : search.candidates) {
        if (printed++ == top)
            break;
        streams.out << QString::number(candidate.period, 'f', periodDecimals(candidate.period, samples.size())) << ' '
                    << QString::number(candidate.score, 'f', 4);
        if (candidate.hasPhase())
            streams.out << ' ' << candidate.firstFrameStart();
        streams.out << '\n';
    }
    return CliSuccess;
}
