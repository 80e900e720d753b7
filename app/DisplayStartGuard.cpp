/*
 * While a guard object lives, every fatal Qt message is replaced by the program's localised
 * no-display text on stderr and exit code 1. Other messages go on to the handler that was
 * installed before, and the destructor puts that handler back.
 */
#include "app/DisplayStartGuard.h"

#include "text/StringTable.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler previousHandler = nullptr;

void explainMissingDisplay(QtMsgType type, const QMessageLogContext &context,
                           const QString &message)
{
    if (type != QtFatalMsg) {
        if (previousHandler)
            previousHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s\n", resString(TextId::ErrorNoDisplay).toLocal8Bit().constData());
    std::fflush(stderr);
    // _Exit ends the process at once, without destructors or atexit handlers.
    std::_Exit(1);
}

} // namespace

DisplayStartGuard::DisplayStartGuard()
{
    previousHandler = qInstallMessageHandler(explainMissingDisplay);
}

DisplayStartGuard::~DisplayStartGuard()
{
    qInstallMessageHandler(previousHandler);
}
