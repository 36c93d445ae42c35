/*
 * Runs work for a caller that wants no exceptions and turns whatever it throws into a translated
 * reason.
 */
#include "workfailure.h"

#include <QCoreApplication>

#include <exception>
#include <new>

QString runCatching(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::bad_alloc &) {
        return QCoreApplication::translate("MainWindow", "not enough memory");
    } catch (const std::exception &e) {
        const QString what = QString::fromLocal8Bit(e.what());
        // An empty reason would read as success, so it is replaced.
        return what.isEmpty() ? QCoreApplication::translate("MainWindow", "an unknown error") : what;
    } catch (...) {
        return QCoreApplication::translate("MainWindow", "an unknown error");
    }
    return {};
}
