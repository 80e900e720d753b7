#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// Lets a second start on a home folder bring the running program's window to the front, so the
// user is not left looking for it. The running program listens on a local socket named after
// its home folder, in the abstract namespace: a crashed program leaves nothing behind.
class RunningProgramCall : public QObject
{
    Q_OBJECT
public:
    // Listens for calls on homeFolder; onCall runs in the event loop for each one.
    RunningProgramCall(const QString &homeFolder, std::function<void()> onCall,
                       QObject *parent = nullptr);

    // Asks the program running on homeFolder to show its window; true when it answered.
    static bool ask(const QString &homeFolder);

private:
    static QString socketName(const QString &homeFolder);

    QLocalServer *m_server;
    std::function<void()> m_onCall;
};
