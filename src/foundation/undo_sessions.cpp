#include "foundation/undo_sessions.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace
{

QString LockPathOf(const QString &folder)
{
    return QDir(folder).filePath(QLatin1String(TKX_UndoSessions::kLockName));
}

// True when no file below the folder is left but (perhaps) its lock file: empty document
// folders count as nothing.
bool HoldsOnlyItsLock(const QString &folder)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QString lock = LockPathOf(folder);
    while (it.hasNext())
        if (!it.next().startsWith(lock))
            return false;
    return true;
}

} // namespace

QString TKX_UndoSessions::DefaultRoot()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : QDir(cache).filePath(QStringLiteral("korvina3/undo"));
}

TKX_UndoSessions::TKX_UndoSessions(const QString &root) : m_root(root) {}

TKX_UndoSessions::~TKX_UndoSessions() = default;

QString TKX_UndoSessions::Folder()
{
    if (!m_folder.isEmpty() || m_root.isEmpty())
        return m_folder;
    if (!QDir().mkpath(m_root))
        return QString();
    QFile::setPermissions(m_root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // QTemporaryDir makes the folder readable by this user only.
    QTemporaryDir folder(QDir(m_root).filePath(QLatin1String(kSessionPrefix) + QStringLiteral("XXXXXX")));
    if (!folder.isValid())
        return QString();
    folder.setAutoRemove(false);
    auto lock = std::make_unique<QLockFile>(LockPathOf(folder.path()));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        QDir(folder.path()).removeRecursively();
        return QString();
    }
    m_lock = std::move(lock);
    m_folder = folder.path();
    return m_folder;
}

QStringList TKX_UndoSessions::LeftOverFolders() const
{
    QStringList result;
    if (m_root.isEmpty())
        return result;
    const QDir root(m_root);
    const QStringList names = root.entryList({QLatin1String(kSessionPrefix) + QLatin1Char('*')},
                                             QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString folder = root.filePath(name);
        if (QFileInfo(folder) == QFileInfo(m_folder))
            continue;
        // A lock of a running program cannot be taken: its pid lives on this computer, or it
        // was written on another one, where it cannot be checked and never counts as stale.
        QLockFile probe(LockPathOf(folder));
        probe.setStaleLockTime(0);
        if (!probe.tryLock(0))
            continue;
        probe.unlock();
        if (HoldsOnlyItsLock(folder)) {
            QDir(folder).removeRecursively();
            continue;
        }
        result.append(folder);
    }
    return result;
}

void TKX_UndoSessions::Close()
{
    if (m_folder.isEmpty())
        return;
    const QStringList documents = QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Loose files (none are written there) and the lock go with the folder.
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
    if (documents.isEmpty())
        QDir(m_folder).removeRecursively();
    m_folder.clear();
}
