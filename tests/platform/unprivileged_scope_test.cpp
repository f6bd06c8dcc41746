/*
 * Checks a helper that turns a root test process into an ordinary user for the length of a block.
 * User, group and group count are recorded first, files are written and refused inside the block,
 * and the records are compared after it closes. Started by a plain user, no switch is expected and
 * the same checks still apply.
 */
#include "common/test_support.h"
#include "common/unprivileged_scope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat reads a link itself, not its target; a missing entry yields uid_t(-1), so the comparison
// with a real user fails.
uid_t OwnerOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

// Inside the scope a read-only folder refuses a new file whoever runs the tests; the scope's
// end gives back the user, the groups and the owner of every entry, also of new ones.
TEST(UnprivilegedScope, AReadOnlyFolderBindsInsideAndAllIsGivenBackAtTheEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString old = dir.filePath(QStringLiteral("alt.txt"));
    ASSERT_TRUE(testsupport::writeFileBytes(old, "alt"));
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // With size 0, getgroups returns just the number of groups, so the later check compares
    // counts, not ids.
    const int groups = ::getgroups(0, nullptr);
    const QString home = testsupport::privateHomeDir();
    ASSERT_FALSE(home.isEmpty());
    {
        testsupport::UnprivilegedScope user({dir.path()});
        EXPECT_EQ(user.Switched(), uid == 0);
        EXPECT_NE(::geteuid(), 0u);
        EXPECT_NE(::getuid(), 0u) << "access() asks for the real user";
        // The folders handed over are the user's own: written while writable, refused when not.
        ASSERT_TRUE(testsupport::writeFileBytes(dir.filePath(QStringLiteral("neu/neu.txt")), "neu"));
        // Only dir is passed to the scope, yet the private home must be writable too.
        EXPECT_TRUE(testsupport::writeFileBytes(home + QStringLiteral("/.cache/probe.txt"), "x"));
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        EXPECT_FALSE(testsupport::writeFileBytes(dir.filePath(QStringLiteral("zu.txt")), "x"));
        EXPECT_FALSE(QFileInfo(dir.path()).isWritable());
        // A plain user needs write access here again, or QTemporaryDir could not remove the
        // entries.
        EXPECT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner));
    }
    EXPECT_EQ(::geteuid(), uid);
    EXPECT_EQ(::getuid(), uid);
    EXPECT_EQ(::getegid(), gid);
    EXPECT_EQ(::getgroups(0, nullptr), groups);
    // On Linux, changing the effective user can clear this flag, and switching back does not set
    // it again.
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1) << "the leak checker can still look at the process";
    EXPECT_EQ(OwnerOf(dir.path()), uid);
    EXPECT_EQ(OwnerOf(old), uid);
    EXPECT_EQ(OwnerOf(dir.filePath(QStringLiteral("neu"))), uid);
    EXPECT_EQ(OwnerOf(dir.filePath(QStringLiteral("neu/neu.txt"))), uid);
    EXPECT_EQ(OwnerOf(home), uid);
    EXPECT_EQ(OwnerOf(home + QStringLiteral("/.cache/probe.txt")), uid);
    EXPECT_EQ(testsupport::readFileBytes(old), "alt");
    QFile::remove(home + QStringLiteral("/.cache/probe.txt"));
}

} // namespace
