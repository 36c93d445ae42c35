/*
 * Picks a subcommand by the first word after the program name and runs it on the standard streams;
 * what it returns becomes the exit code. Dispatch and usage text read the same table, so an entry
 * added there can be both run and listed.
 */
#include "cli.h"
#include "clicommand.h"
#include "periodcommand.h"
#include "rendercommand.h"
#include "synccommand.h"

#include <QTextStream>

#include <cstdio>
#include <vector>

namespace {

// Every subcommand, in the order the usage text lists them.
const std::vector<CliCommand> commands = {
    {"period", periodSyntax, runPeriodCommand}, {"find", findSyntax, runFind},
    {"sync", syncSyntax, runSyncCommand},       {"render", renderSyntax, runRenderCommand},
    {"decode", decodeSyntax, runDecode},
};

void writeUsage(QTextStream &stream)
{
    stream << "Usage: varnel-cli COMMAND [OPTIONS] FILE\n\nCommands:\n";
    for (const CliCommand &command : commands) {
        stream << "  " << cliSynopsis(QString::fromLatin1(command.name), command.syntax()) << "\n";
    }
    stream << "\n'varnel-cli COMMAND --help' describes a command's options.\n";
}

} // namespace

int runCli(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The command name stays at index 0, where QCommandLineParser expects a program name and skips
    // it. Dropping it here would make the parser swallow the command's first real argument.
    const QStringList rest = arguments.mid(1);
    if (rest.isEmpty()) {
        writeUsage(err);
        return CliUsageError;
    }
    const QString name = rest.first();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        writeUsage(out);
        return CliSuccess;
    }
    for (const CliCommand &command : commands) {
        if (name == QLatin1String(command.name))
            return command.run(rest, {out, err});
    }
    err << "varnel-cli: unknown command '" << name << "'\n";
    writeUsage(err);
    return CliUsageError;
}
