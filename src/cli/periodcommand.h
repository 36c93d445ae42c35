#ifndef VARNEL_PERIODCOMMAND_H
#define VARNEL_PERIODCOMMAND_H

#include "clicommand.h"

// `varnel-cli period [--bits N] [--start S] [--top K] FILE`: prints the
// repeating frame lengths found, best first, one a line: the period in
// samples, the score and, when a frame start shows, the first sample (from
// S) where a frame starts.
CliSyntax periodSyntax();
int runPeriodCommand(const QStringList &arguments, CliStreams streams);

#endif // VARNEL_PERIODCOMMAND_H
