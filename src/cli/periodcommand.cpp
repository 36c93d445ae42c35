/*
 * Loads the samples of a file, looks for repeating frame lengths and prints the best candidates.
 * Unlike a search that reads the file itself, findPeriods() works on the samples in memory, so the
 * load must succeed first. Each candidate becomes one line whose later columns depend on whether a
 * frame start and shorter levels were found.
 */
#include "periodcommand.h"
#include "cli.h"
#include "periodfinder.h"
#include "sampleload.h"

#include <QFileInfo>

#include <QCommandLineParser>

CliSyntax periodSyntax()
{
    CliSyntax syntax;
    syntax.description =
        QStringLiteral("Finds the repeating frame lengths of FILE read as the window reads it. Prints up to K "
                       "candidates, best first, one a line: the period in samples, the score (0 to 1) and, "
                       "when a frame start shows, the first sample from S where a frame starts (\"-\" when none "
                       "shows), then, for a frame made of shorter levels, each level as period:score joined by "
                       "'>', shortest first. Prints nothing for a stream without repetition.");
    syntax.options = inputOptions();
    syntax.options.append(topOption(QStringLiteral("Candidates to print at most (default 5).")));
    syntax.arguments = {{QStringLiteral("FILE"), QStringLiteral("The bit file to read.")}};
    return syntax;
}

int runPeriodCommand(const QStringList &arguments, CliStreams streams)
{
    QCommandLineParser parser;
    if (const int exit = parseCommand(parser, QStringLiteral("period"), periodSyntax(), arguments, streams); exit >= 0)
        return exit;
    CliInput input;
    int top = 0;
    if (const int exit = readRankingInput(parser, input, top, streams.err); exit != CliSuccess)
        return exit;

    SampleVector samples;
    if (const int exit = loadInput(input, samples, streams.err); exit != CliSuccess)
        return exit;
    // A file larger than one load is searched only as far as it was loaded.
    const LoadPlan plan = planLoad(QFileInfo(input.path).size(), input.bitsPerSample, input.startSample, input.mode);
    // The number of samples really loaded is passed, not the planned count, because that is what
    // the search below covers.
    tellPartialSearch(plan, samples.size(), streams.err);
    const PeriodSearch search = findPeriods(samples.constData(), samples.size(), input.bitsPerSample);
    int printed = 0;
    // The candidates are printed in the order findPeriods() returns them, so cutting the list
    // after `top` keeps the first ones. An empty list prints nothing and still counts as success.
    for (const PeriodCandidate &candidate : search.candidates) {
        if (printed++ == top)
            break;
        streams.out << QString::number(candidate.period, 'f', periodDecimals(candidate.period, samples.size())) << ' '
                    << QString::number(candidate.score, 'f', 4);
        // The dash holds the place of the missing frame start so that the levels stay in the
        // fourth column. A candidate without a start and with at most one level ends after its
        // score.
        if (candidate.hasPhase())
            streams.out << ' ' << candidate.firstFrameStart();
        else if (candidate.levels.size() > 1)
            streams.out << " -";
        // A frame made of shorter levels lists them, shortest first, each
        // as period:score.
        if (candidate.levels.size() > 1) {
            QStringList levels;
            // Two levels of 8 and 32 samples could print as 8:0.9000>32:0.9500; the 'g' format
            // drops trailing zeros from the period, while scores keep four decimals.
            for (const PeriodLevel &level : candidate.levels)
                levels << QString::number(level.period, 'g', 12) + QLatin1Char(':') +
                              QString::number(level.score, 'f', 4);
            streams.out << ' ' << levels.join(QLatin1Char('>'));
        }
        streams.out << '\n';
    }
    return CliSuccess;
}
