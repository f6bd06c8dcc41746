#include "platform/one_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace
{

const QString kCriticalSection = QStringLiteral(".OneInstance.CriticalSection");
const QString kDefault = QStringLiteral(".OneInstance.Default");
constexpr int kMaxLineLength = 64 * 1024;

QString SafeName(const QString &name)
{
    QString result = name;
    result.replace(QLatin1Char('/'), QLatin1Char('_'));
    return result;
}

} // namespace

TKX_OneInstance::TKX_OneInstance(const QString &title, QObject *parent)
    : QObject(parent), m_title(title), m_folder(DefaultFolder())
{
}

TKX_OneInstance::~TKX_OneInstance()
{
    if (m_server)
        m_server->close();
}

QString TKX_OneInstance::DefaultFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath() + QStringLiteral("/korvina-") + qEnvironmentVariable("USER");
        QDir().mkpath(folder);
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder;
}

QString TKX_OneInstance::LockFilePath() const
{
    return m_folder + QLatin1Char('/') + SafeName(m_title + kCriticalSection);
}

QString TKX_OneInstance::ServerName() const
{
    return m_folder + QLatin1Char('/') + SafeName(m_title + kDefault);
}

bool TKX_OneInstance::IsKnownRequest(const QString &line)
{
    return line == kActivateRequest ||
           (line.startsWith(QStringLiteral("[FileOpen(")) && line.endsWith(QStringLiteral(")]")));
}

bool TKX_OneInstance::Claim()
{
    if (m_first)
        return true;
    QDir().mkpath(m_folder);
    if (!m_lock) {
        m_lock = std::make_unique<QLockFile>(LockFilePath());
        // A lock left by a process that is gone is taken over; a living holder keeps it however
        // long it runs.
        m_lock->setStaleLockTime(0);
    }
    if (!m_lock->tryLock(0))
        return false;

    // Holding the lock, any socket file found is a leftover of an instance that died.
    QLocalServer::removeServer(ServerName());
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(ServerName())) {
        // Without the socket later starts cannot reach us, but we are still the one instance.
        m_server.reset();
    } else {
        connect(m_server.get(), &QLocalServer::newConnection, this, &TKX_OneInstance::HandleConnection);
    }
    m_first = true;
    return true;
}

void TKX_OneInstance::HandleConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The socket's own slot: it runs only while the socket lives, and touches nothing but the
        // socket. The requests it reads run once it has returned, from the event loop: a request
        // may open dialogs whose event loops delete the socket meanwhile (its peer has gone).
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { ReadRequests(*socket); });
    }
}

void TKX_OneInstance::ReadRequests(QLocalSocket &socket)
{
    while (socket.canReadLine()) {
        const QString line = QString::fromUtf8(socket.readLine(kMaxLineLength)).trimmed();
        const bool known = IsKnownRequest(line);
        socket.write(known ? "OK\n" : "ERROR\n");
        if (known)
            QMetaObject::invokeMethod(this, [this, line] { RunRequest(line); }, Qt::QueuedConnection);
    }
    socket.flush();
    // A peer that sends an endless line without a line end is cut off.
    if (socket.bytesAvailable() > kMaxLineLength)
        socket.abort();
}

void TKX_OneInstance::RunRequest(const QString &line)
{
    if (line == kActivateRequest && OnActivate)
        OnActivate();
    if (OnRequest)
        OnRequest(line);
}

bool TKX_OneInstance::SendRequest(const QString &request, int timeoutMs) const
{
    if (request.contains(QLatin1Char('\n')) || request.contains(QLatin1Char('\r')))
        return false;
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running instance may hold the lock but not yet listen; try again until the deadline.
    while (true) {
        socket.connectToServer(ServerName());
        if (socket.waitForConnected(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(request.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
        return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() ||
            !socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    const QByteArray answer = socket.readLine().trimmed();
    socket.disconnectFromServer();
    return answer == "OK";
}
