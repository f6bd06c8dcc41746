/*
 * Checks that registering a file type writes a MIME package and a desktop entry, that program
 * paths are quoted for the Exec line, and that a failed write comes back as false. The tests that
 * call Register first point DataFolder at a folder of their own and clear RefreshDatabases, so
 * these settings have to be in place before the call. Written files are checked by reading them
 * back as text.
 */
#include "platform/file_type_registration.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A file that cannot be opened gives a null string, so a missing file shows up as failed text
// checks.
QString FileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(FileTypeRegistrationTest, WritesTheMimeTypeAndTheDesktopEntryBelowTheDataFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TKX_FileTypeRegistration registration;
    registration.DataFolder = dir.path();
    registration.RefreshDatabases = false;
    ASSERT_TRUE(registration.Register(QStringLiteral("/opt/korvina/korvina3")));

    EXPECT_EQ(registration.MimeFile(), dir.path() + QStringLiteral("/mime/packages/korvina3.xml"));
    EXPECT_EQ(registration.DesktopFile(), dir.path() + QStringLiteral("/applications/korvina3.desktop"));
    const QString mime = FileText(registration.MimeFile());
    EXPECT_TRUE(mime.contains(QStringLiteral("<mime-type type=\"application/x-korvina-plan\">")));
    EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.kvd\"/>")));
    const QString desktop = FileText(registration.DesktopFile());
    EXPECT_TRUE(desktop.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nExec=/opt/korvina/korvina3 %f\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nMimeType=application/x-korvina-plan;\n")));

    // A second start leaves unchanged files alone.
    const QDateTime written = QFileInfo(registration.DesktopFile()).lastModified();
    ASSERT_TRUE(registration.Register(QStringLiteral("/opt/korvina/korvina3")));
    EXPECT_EQ(QFileInfo(registration.DesktopFile()).lastModified(), written);
}

TEST(FileTypeRegistrationTest, ProgramPathsWithReservedCharactersAreQuoted)
{
    // Two backslashes reach the entry before a reserved character: one quotes it and the other
    // escapes that backslash, so a$b is expected as a\\$b.
    struct Case {
        const char *program;
        const char *exec;
    } cases[] = {
        {"/opt/korvina/korvina3", "Exec=/opt/korvina/korvina3 %f"},
        {"/home/bau leiter/korvina3", "Exec=\"/home/bau leiter/korvina3\" %f"},
        {"/home/a$b/k\"v", "Exec=\"/home/a\\\\$b/k\\\\\"v\" %f"},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(TKX_FileTypeRegistration::DesktopText(QString::fromUtf8(c.program)).contains(QString::fromUtf8(c.exec)))
            << c.program << "\n" << TKX_FileTypeRegistration::DesktopText(QString::fromUtf8(c.program)).toStdString();
}

TEST(FileTypeRegistrationTest, AFolderThatCannotBeWrittenIsReportedWithoutHarm)
{
    TKX_FileTypeRegistration registration;
    // Linux lets nobody create folders directly in /proc, root included, so the write fails
    // whatever user runs the test.
    registration.DataFolder = QStringLiteral("/proc/korvina-not-writable");
    registration.RefreshDatabases = false;
    EXPECT_FALSE(registration.Register(QStringLiteral("/opt/korvina/korvina3")));
    EXPECT_FALSE(registration.Register(QString()));
}
