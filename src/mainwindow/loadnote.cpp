/*
 * Collects up to two parts, the stopped load before the capped one, so a load that was both gets
 * both, joined by "; ".
 */
#include "loadnote.h"
#include "findbar.h"

#include <QCoreApplication>
#include <QStringList>

QString loadNote(const LoadEnd &end)
{
    QStringList parts;
    if (end.read < end.planned) {
        parts << QCoreApplication::translate("MainWindow", "Load stopped: %1 of %2 samples read")
                     .arg(groupedNumber(end.read), groupedNumber(end.planned));
    }
    if (end.capped) {
        parts << QCoreApplication::translate("MainWindow", "only %1 of the %2 samples from \"Start:\" fit one load: "
                                                           "reach the rest through \"Start:\"")
                     .arg(groupedNumber(end.planned), groupedNumber(end.fromStart));
    }
    QString note = parts.join(QStringLiteral("; "));
    // at(0) needs a non-empty string. The capital matters when the second part, which begins in
    // lower case, stands alone.
    if (!note.isEmpty())
        note[0] = note.at(0).toUpper();
    return note;
}
