/*
 * Prints texts of the string table by their numbers, one per line, in the running language.
 */
#include "cli/StringsCommand.h"

#include "cli/Command.h"
#include "text/StringTable.h"

int runStringsCommand(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.contains(QStringLiteral("--help"))) {
        printLine(QStringLiteral("Usage: lumetra4 strings NUMBER...\n"
                                 "Prints each numbered text of the string table in the running "
                                 "language (LUMETRA4_LANG overrides it), one per line."));
        // No argument at all is a misuse (2); an explicit --help succeeds (0).
        return arguments.isEmpty() ? 2 : 0;
    }
    int exitCode = 0;
    for (const QString &argument : arguments) {
        bool ok = false;
        const int number = argument.toInt(&ok);
        // A non-number is reported but the remaining numbers are still printed. The exit code
        // keeps the error's code once one argument was bad.
        if (!ok) {
            exitCode = usageError(QStringLiteral("not a string number: ") + argument);
            continue;
        }
        printLine(StringTable::instance().text(number));
    }
    return exitCode;
}
