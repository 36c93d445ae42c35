#ifndef VARNEL_LOADNOTE_H
#define VARNEL_LOADNOTE_H

#include <QString>
#include <QtGlobal>

// How a load ended, as far as the status bar tells it.
struct LoadEnd
{
    qint64 read = 0;      // samples the load read
    qint64 planned = 0;   // samples it set out to read
    qint64 fromStart = 0; // samples from "Start:" to the end of the file
    bool capped = false;  // the file holds more than one load takes
};

// The status bar's note after a load: how many samples a stopped load read
// of how many, and, after a load cut at the largest one, that the rest is
// reached through "Start:". Empty after a whole load.
QString loadNote(const LoadEnd &end);

#endif // VARNEL_LOADNOTE_H
