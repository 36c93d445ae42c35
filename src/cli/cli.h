#ifndef VARNEL_CLI_H
#define VARNEL_CLI_H

#include <QStringList>

// Exit codes of varnel-cli.
enum CliExit {
    CliSuccess = 0,
    CliFileError = 1,  // the file could not be read or loaded
    CliUsageError = 2, // a bad command, option or argument
};

// Runs `varnel-cli COMMAND [OPTIONS] ARGS` (arguments[0] is the program) and
// returns its exit code. Results go to standard output, one clear line per
// error to standard error.
int runCli(const QStringList &arguments);

#endif // VARNEL_CLI_H
