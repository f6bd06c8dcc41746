/*
 * Lowers a root test process to an ordinary user for the lifetime of an object and undoes it
 * afterwards. The constructor records owners and hands folders over while it is still root, then
 * saves the groups and drops groups and user. GiveBack, run by the destructor or after a failed
 * switch, regains root first, because changing groups and owners needs it. The owner tables link
 * both halves. Links themselves change owner, not their targets.
 */
#include "common/unprivileged_scope.h"

#include "common/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The folder and every entry below it (hidden ones too), links not followed.
QStringList EntriesOf(const QString &folder)
{
    QStringList entries{folder};
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    return entries;
}

QString ErrorText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

UnprivilegedScope::UnprivilegedScope(const QStringList &folders)
{
    if (::geteuid() != 0)
        return;
    // Used when the user database has no entry for nobody.
    uid_t uid = 65534;
    gid_t gid = 65534;
    if (const passwd *nobody = ::getpwnam("nobody")) {
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    // Set before anything changes hands, so that the destructor restores the folders.
    m_active = true;
    QStringList handed = folders;
    if (!privateHomeDir().isEmpty())
        handed << privateHomeDir();
    for (const QString &folder : std::as_const(handed))
        HandOver(QDir(folder).absolutePath(), uid, gid);

    // The first call only asks for the number of groups, the second fetches them.
    const int count = ::getgroups(0, nullptr);
    m_groups.resize(qMax(count, 0));
    if (count > 0 && ::getgroups(count, m_groups.data()) != count)
        m_groups.clear();
    ::getresgid(&m_gids[0], &m_gids[1], &m_gids[2]);
    // Groups first: once the user is no longer root, they cannot be changed.
    if (::setgroups(1, &gid) != 0 || ::setresgid(gid, gid, 0) != 0 || ::setresuid(uid, uid, 0) != 0) {
        ADD_FAILURE() << "cannot run as the user nobody: " << ErrorText().toStdString();
        // The switch may have succeeded in part, so everything is undone at once; this clears
        // m_active, and the destructor does not repeat it.
        GiveBack();
        return;
    }
    m_switched = true;
}

UnprivilegedScope::~UnprivilegedScope()
{
    if (m_active)
        GiveBack();
}

void UnprivilegedScope::HandOver(const QString &folder, uid_t uid, gid_t gid)
{
    struct stat top {};
    if (::lstat(QFile::encodeName(folder).constData(), &top) != 0)
        return;
    // Kept as the owner for entries that the tests create later in this folder.
    m_folderOwners.insert(folder, {top.st_uid, top.st_gid});
    for (const QString &entry : EntriesOf(folder)) {
        const QByteArray name = QFile::encodeName(entry);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0)
            continue;
        // The owner must be recorded before lchown replaces it.
        m_owners.insert(entry, {st.st_uid, st.st_gid});
        if (::lchown(name.constData(), uid, gid) != 0)
            ADD_FAILURE() << "cannot hand " << entry.toStdString() << " over: " << ErrorText().toStdString();
    }
}

void UnprivilegedScope::GiveBack()
{
    m_active = false;
    m_switched = false;
    // The user comes first, the reverse of the constructor's order: the saved root id allows this
    // step, and root then allows the other two.
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(m_gids[0], m_gids[1], m_gids[2]) != 0 ||
        ::setgroups(size_t(m_groups.size()), m_groups.data()) != 0)
        ADD_FAILURE() << "cannot switch back to root: " << ErrorText().toStdString();
    // A change of user leaves the process undumpable, which would keep the leak checker's tracer
    // out at the end of the run.
    ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    for (auto folder = m_folderOwners.cbegin(); folder != m_folderOwners.cend(); ++folder) {
        for (const QString &entry : EntriesOf(folder.key())) {
            // An entry missing from the table is new and takes the owner of its handed folder.
            const QPair<uid_t, gid_t> owner = m_owners.value(entry, folder.value());
            if (::lchown(QFile::encodeName(entry).constData(), owner.first, owner.second) != 0)
                ADD_FAILURE() << "cannot give " << entry.toStdString() << " back: " << ErrorText().toStdString();
        }
    }
    m_folderOwners.clear();
    m_owners.clear();
}

} // namespace testsupport
