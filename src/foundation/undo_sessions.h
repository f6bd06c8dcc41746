#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

// Where the undo snapshots of the documents live: in the user's own cache folder, one session
// folder per running program, held by a lock file for as long as that program runs. A program
// that ends normally removes its session folder; one that crashed leaves it behind with a lock
// whose process is gone, and only such folders are offered for recovery: a folder whose program
// still runs (here or on another computer sharing the home folder) never is.
class TKX_UndoSessions
{
public:
    // Session folders are named with this prefix below the root.
    static constexpr const char *kSessionPrefix = "session-";
    // The lock file inside a session folder.
    static constexpr const char *kLockName = "owner.lock";

    // The user's cache folder for undo snapshots ("<cache>/korvina3/undo").
    static QString DefaultRoot();

    explicit TKX_UndoSessions(const QString &root = DefaultRoot());
    ~TKX_UndoSessions();
    TKX_UndoSessions(const TKX_UndoSessions &) = delete;
    TKX_UndoSessions &operator=(const TKX_UndoSessions &) = delete;

    QString Root() const { return m_root; }

    // This program's session folder, made (user-only) and locked on first use; empty when it
    // cannot be made.
    QString Folder();

    // The session folders under the root whose program no longer runs, by name; left-over
    // folders without anything in them besides their lock are removed on the way.
    QStringList LeftOverFolders() const;

    // The normal end: this session's folder goes, unless document folders are still in it (the
    // snapshots a recovered plan keeps when it is closed unsaved); its lock is released in any
    // case, so that a kept folder is offered at the next start.
    void Close();

private:
    QString m_root;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
};
