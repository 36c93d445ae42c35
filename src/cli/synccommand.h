#ifndef VARNEL_SYNCCOMMAND_H
#define VARNEL_SYNCCOMMAND_H

#include "clicommand.h"

// varnel-cli sync: the bit patterns that start the frames of a file.
CliSyntax syncSyntax();
int runSyncCommand(const QStringList &arguments, CliStreams streams);

#endif // VARNEL_SYNCCOMMAND_H
