#ifndef VARNEL_RENDERCOMMAND_H
#define VARNEL_RENDERCOMMAND_H

#include "clicommand.h"

// `varnel-cli render`: the whole raster (or its first rows) as a PNG, drawn
// as the view draws it without cursor and selection.
CliSyntax renderSyntax();
int runRenderCommand(const QStringList &arguments, CliStreams streams);

#endif // VARNEL_RENDERCOMMAND_H
