#pragma once

#include <QProcess>
#include <QStringList>

// The command line front end run as a process on the home folder home, in German unless the
// environment says otherwise: "NAME=value" sets a variable, "NAME" alone removes it.
struct CliResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline CliResult runCli(const QString &home, const QStringList &arguments,
                        const QStringList &environment = {})
{
    QProcess process;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("LUMETRA4_HOME"), home);
    variables.insert(QStringLiteral("LUMETRA4_LANG"), QStringLiteral("de"));
    for (const QString &assignment : environment) {
        if (assignment.contains(u'='))
            variables.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
        else
            variables.remove(assignment);
    }
    process.setProcessEnvironment(variables);
    process.start(QStringLiteral(LUMETRA4_CLI), arguments);
    if (!process.waitForFinished(60000))
        qFatal("lumetra4 did not finish");
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
