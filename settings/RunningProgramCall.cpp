/*
 * Provides a one-line request and answer over a local socket whose name is derived from the home
 * folder. The running program builds RunningProgramCall, which listens and answers "show" with
 * "shown" after running onCall. A second start calls ask instead, which gives up after three
 * seconds at any step and returns true only on that exact answer.
 */
#include "settings/RunningProgramCall.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

const QByteArray showRequest = QByteArrayLiteral("show\n");
const QByteArray shownAnswer = QByteArrayLiteral("shown\n");
constexpr int answerMilliseconds = 3000;

} // namespace

QString RunningProgramCall::socketName(const QString &homeFolder)
{
    // The path is made absolute first, so a relative and an absolute spelling of one folder hash
    // to the same socket name.
    const QByteArray folder = QDir(homeFolder).absolutePath().toUtf8();
    return QStringLiteral("lumetra4desktop-")
           + QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex());
}

RunningProgramCall::RunningProgramCall(const QString &homeFolder, std::function<void()> onCall,
                                       QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
    , m_onCall(std::move(onCall))
{
    // This has to be set before listen, and ask sets it before connecting, so both sides look in
    // the same namespace.
    m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    // Without the channel the program works as before; a second start then only says so.
    m_server->listen(socketName(homeFolder));
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *caller = m_server->nextPendingConnection()) {
            connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
            connect(caller, &QLocalSocket::readyRead, this, [this, caller] {
                // readyRead can fire before the whole line has come; returning here waits for more
                // bytes.
                if (!caller->canReadLine())
                    return;
                if (caller->readLine() == showRequest) {
                    m_onCall();
                    caller->write(shownAnswer);
                    caller->flush();
                }
                // Any complete line, known or not, ends the call; the disconnected signal then
                // deletes the socket.
                caller->disconnectFromServer();
            });
        }
    });
}

bool RunningProgramCall::ask(const QString &homeFolder)
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(socketName(homeFolder));
    if (!socket.waitForConnected(answerMilliseconds))
        return false;
    socket.write(showRequest);
    if (!socket.waitForBytesWritten(answerMilliseconds))
        return false;
    // One readyRead may bring only part of the answer, and each wait gets its own three seconds.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(answerMilliseconds))
            return false;
    }
    return socket.readLine() == shownAnswer;
}
