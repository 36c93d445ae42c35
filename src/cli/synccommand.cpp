/*
 * Finds bit patterns that recur in a file and prints each with its number of matches and the
 * median gap between them. It plans the range a load would cover but loads no samples itself:
 * findSyncWords() gets the path and the range. Results go to standard output, and messages about
 * failure or a partial search to standard error.
 */
#include "synccommand.h"
#include "cli.h"
#include "sampleload.h"
#include "syncwords.h"

#include <QCommandLineParser>
#include <QFileInfo>

CliSyntax syncSyntax()
{
    CliSyntax syntax;
    syntax.description = QStringLiteral(
        "Finds the sync words of FILE read as the window reads it: bit patterns of 8 to 64 bits that recur far "
        "more often than chance, at whatever spacing. Prints up to K of them, best first, one a line: the "
        "pattern, its count of matches and the median gap in samples from one match to the next. A match may "
        "differ from the pattern in one bit for every 8 past the first 12. Prints nothing when there are none.");
    syntax.options = inputOptions();
    syntax.options.append(topOption(QStringLiteral("Sync words to print at most (default 5).")));
    syntax.arguments = {{QStringLiteral("FILE"), QStringLiteral("The bit file to read.")}};
    return syntax;
}

int runSyncCommand(const QStringList &arguments, CliStreams streams)
{
    QCommandLineParser parser;
    if (const int exit = parseCommand(parser, QStringLiteral("sync"), syncSyntax(), arguments, streams); exit >= 0)
        return exit;
    CliInput input;
    int top = 0;
    if (const int exit = readRankingInput(parser, input, top, streams.err); exit != CliSuccess)
        return exit;

    const LoadPlan plan = planLoad(QFileInfo(input.path).size(), input.bitsPerSample, input.startSample, input.mode);
    // The limit `top` is applied by the search, so the loop below prints every word it returns.
    const SyncSearch search =
        findSyncWords({input.path, input.bitsPerSample, plan.startSample, plan.count, input.mode}, top);
    // The status is checked before any word is printed, so a failed search leaves no result lines.
    if (const int exit = searchExit(search.status, input.path,
                                    input.path + QStringLiteral(" is too large for the memory"), streams.err);
        exit != CliSuccess)
        return exit;
    tellPartialSearch(plan, plan.count, streams.err);
    // With 'g' and 12 digits a whole gap prints without decimals, as 256, and a median between two
    // gaps as 256.5.
    for (const SyncWord &word : search.words)
        streams.out << word.bits << ' ' << word.count << ' ' << QString::number(word.medianGap, 'g', 12) << '\n';
    return CliSuccess;
}
