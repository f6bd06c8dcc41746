#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// Keeps a program to one running instance per user, and carries requests from later starts to
// the running instance.
//
// The first instance holds a lock file and listens on a local socket, both named from the
// program's title ("<title>.OneInstance.CriticalSection" and "<title>.OneInstance.Default") and
// kept in the user's private runtime folder; the socket accepts connections of the same user
// only. A later process finds the lock taken, connects to the socket, sends its request and
// ends.
//
// The socket speaks lines of UTF-8 text, one request per line, each answered by one line:
//   "ACTIVATE"            come to the front                         -> "OK"
//   "[FileOpen(<path>)]"  the desktop's open request for a file      -> "OK"
//   anything else                                                    -> "ERROR"
// Every request is handed to OnRequest; "ACTIVATE" also raises OnActivate. Both run from the event
// loop after the socket's handler has answered and returned, never inside it.
class TKX_OneInstance : public QObject
{
    Q_OBJECT
public:
    // The request that brings the running instance to the front.
    static inline const QString kActivateRequest = QStringLiteral("ACTIVATE");

    explicit TKX_OneInstance(const QString &title, QObject *parent = nullptr);
    ~TKX_OneInstance() override;

    // The folder of the lock file and the socket: the user's runtime folder, else a private
    // folder below the temporary folder. Tests point it elsewhere with SetFolder before Claim.
    static QString DefaultFolder();
    void SetFolder(const QString &folder) { m_folder = folder; }
    QString LockFilePath() const;
    QString ServerName() const;

    // Takes the lock and starts listening. True when this process is the first instance; asking
    // again in the first instance answers true again. False when another instance holds the
    // lock (or the lock cannot be taken at all).
    bool Claim();
    bool IsFirstInstance() const { return m_first; }

    // Sends one request to the running instance and waits for its answer, at most timeoutMs in
    // all (the running instance may still be starting). True when it answered "OK".
    bool SendRequest(const QString &request, int timeoutMs = 5000) const;

    std::function<void()> OnActivate;
    std::function<void(const QString &request)> OnRequest;

    // Whether a request line is one this channel understands.
    static bool IsKnownRequest(const QString &line);

private:
    void HandleConnection();
    // Answers every whole line the socket holds and queues the known requests.
    void ReadRequests(QLocalSocket &socket);
    // One request, run from the event loop after the socket's handler has returned.
    void RunRequest(const QString &line);

    QString m_title;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    bool m_first = false;
};
