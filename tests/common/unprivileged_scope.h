#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace testsupport {

// Runs the code of its lifetime as an ordinary user when the tests run as root (as they do in
// CI), so that a read-only file or folder binds the code under test as it binds every user who
// starts the program: root writes through any missing write permission.
//
// As root it hands the given folders (with everything in them) and the test run's private home
// (settings, registry, cache and runtime folders) to the user "nobody", and switches the real
// and effective user and group to nobody, keeping root as the saved user so that it can switch
// back. Its end switches back and gives every entry of those folders, old and new, its owner
// back. As any other user it does nothing: permissions already bind.
//
// Threads share the switch (the C library changes the ids of the whole process). A switch that
// the machine refuses is a test failure, not a quiet pass.
class UnprivilegedScope
{
public:
    explicit UnprivilegedScope(const QStringList &folders);
    ~UnprivilegedScope();

    UnprivilegedScope(const UnprivilegedScope &) = delete;
    UnprivilegedScope &operator=(const UnprivilegedScope &) = delete;

    // The scope runs as nobody (the tests run as root and the switch succeeded).
    bool Switched() const { return m_switched; }

private:
    void HandOver(const QString &folder, uid_t uid, gid_t gid);
    void GiveBack();

    QHash<QString, QPair<uid_t, gid_t>> m_owners; // each entry's owner before the scope
    QHash<QString, QPair<uid_t, gid_t>> m_folderOwners; // each handed folder's owner: for new entries
    QList<gid_t> m_groups;
    gid_t m_gids[3] = {0, 0, 0}; // real, effective, saved
    bool m_active = false; // began as root
    bool m_switched = false;
};

} // namespace testsupport
