/*
 * Searches a file for a bit pattern and prints the first sample of each match, or just their
 * number. The arguments are checked from the cheapest on, then the input is decoded, and only then
 * is the range planned and searched. Results go to standard output, while errors and the note
 * about a partial search go to standard error, so the output can be piped into another program.
 */
#include "cli.h"
#include "clicommand.h"
#include "patternsearch.h"
#include "sampleload.h"

#include <QCommandLineParser>
#include <QFileInfo>

CliSyntax findSyntax()
{
    CliSyntax syntax;
    syntax.description =
        QStringLiteral("Prints the first sample of every match of PATTERN in the characters of the loaded samples, "
                       "one a line, counted from the first loaded sample as the window's Pos: shows it. PATTERN "
                       "is 0 and 1; spaces and _ are ignored. A match lies within one run of 0 and 1: any other "
                       "character, a line feed too, ends it. With --errors K a match may differ from PATTERN in up "
                       "to K bits.");
    syntax.options = inputOptions();
    syntax.options.append(errorsOption());
    syntax.options.append({QStringLiteral("count"), QStringLiteral("Print only the number of matches.")});
    // The order of these two entries is the order in which runFind() reads the positional
    // arguments: pattern at 0, file at 1.
    syntax.arguments = {{QStringLiteral("PATTERN"), QStringLiteral("The bits to find, e.g. \"1111 1001\".")},
                        {QStringLiteral("FILE"), QStringLiteral("The file to search.")}};
    return syntax;
}

int runFind(const QStringList &arguments, CliStreams streams)
{
    QCommandLineParser parser;
    if (const int exit = parseCommand(parser, QStringLiteral("find"), findSyntax(), arguments, streams); exit >= 0)
        return exit;
    const QStringList positional = parser.positionalArguments();
    const ParsedPattern pattern = parsePattern(positional.at(0));
    if (!pattern.error.isEmpty()) {
        streams.err << "varnel-cli: " << pattern.error << "\n";
        return CliUsageError;
    }
    // A pattern made only of ignored characters is no parse error but leaves no bits, so it needs
    // its own check.
    if (pattern.bits.isEmpty()) {
        streams.err << "varnel-cli: the pattern holds no 0 or 1\n";
        return CliUsageError;
    }
    CliInput input;
    if (!readInputOptions(parser, positional.at(1), input, streams.err))
        return CliUsageError;
    int errors = 0;
    if (!readErrorsOption(parser, errors, streams.err))
        return CliUsageError;
    // Runs before the path, mode and file size are used below, so the plan and the search both
    // work on the input as it stands after this call.
    if (const int exit = decodeInput(input, streams.err); exit != CliSuccess)
        return exit;

    // The characters of the samples a load would hold; the samples
    // themselves are not needed.
    const LoadPlan plan = planLoad(QFileInfo(input.path).size(), input.bitsPerSample, input.startSample, input.mode);
    // The search is limited to the range of the load plan, which keeps its matches within the
    // samples the window would show.
    const SearchResult result = searchFile({input.path, input.bitsPerSample, plan.startSample, plan.count, input.mode},
                                           pattern.bits, {}, errors);
    if (const int exit = searchExit(
            result.status, input.path,
            QStringLiteral("too many matches in ") + input.path + QStringLiteral(" for the memory"), streams.err);
        exit != CliSuccess)
        return exit;
    tellPartialSearch(plan, plan.count, streams.err);
    const MatchSet &matches = result.matches;
    if (parser.isSet(QStringLiteral("count"))) {
        streams.out << matches.count() << "\n";
        return CliSuccess;
    }
    // Stepping on by one bit, not by the pattern's length, also prints overlapping matches: 101 in
    // 10101 is found at bits 0 and 2. A negative offset ends the loop.
    for (qint64 offset = matches.nextFrom(0); offset >= 0; offset = matches.nextFrom(offset + 1))
        streams.out << matchSamples(offset, pattern.bits.size(), input.bitsPerSample).first << "\n";
    return CliSuccess;
}
