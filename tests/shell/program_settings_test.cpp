/*
 * Checks how the program's settings file supplies folders and contact addresses. A test writes the
 * file, or leaves it out, then has a settings object read it and compares the resolved paths.
 * Missing keys, unusable folders and a write-protected location must lead to fallbacks without
 * prompting the user, which the empty prompt log confirms. Tests that change permissions restore
 * them before they end.
 */
#include "shell/program_settings.h"

#include "common/test_support.h"
#include "common/unprivileged_scope.h"
#include "foundation/text_codec.h"
#include "shell_fixture.h"

#include <QFile>

namespace {

class ProgramSettingsTest : public ShellFixture
{
protected:
    // Writes the file in Windows-1252 at the place the settings object looks for it, so it has to
    // be called before the settings are read.
    void WriteSet(const QString &text)
    {
        ASSERT_TRUE(WriteFileAtomic(TKX_ProgramSettings::DefaultFileName(), EncodeWindows1252(text)));
    }
};

} // namespace

TEST_F(ProgramSettingsTest, FileLiesBesideTheProgram)
{
    EXPECT_EQ(TKX_ProgramSettings::DefaultFileName(), ProgramPath(QStringLiteral("korvina3.set")));
}

TEST_F(ProgramSettingsTest, FoldersAreReadWithMacrosExpanded)
{
    // The standard project folder must exist, because a missing one is replaced by the temporary
    // folder.
    QDir().mkpath(m_root + QStringLiteral("/Projekte"));
    // The entries vary on purpose: macros in either case, backslashes, and endings with and
    // without a separator. The results all use forward slashes and end in exactly one.
    WriteSet(QStringLiteral("[Path]\r\nData=%APPL%\\Daten\r\nSysData=%APPL%\\SysData\r\nReport=%APPL%\\Berichte\r\n"
                            "Recent=%appl%\\Zuletzt\r\nTemp=%TEMP%\r\nStdProject=") +
             m_root + QStringLiteral("/Projekte\r\nLocalSet=%APPL%\\Lokal\\\r\n"));
    TKX_ProgramSettings settings;
    settings.ReadFolders();
    const TKX_ProgramFolders &f = settings.Folders();
    EXPECT_EQ(f.Data, ProgramPath(QStringLiteral("Daten/")));
    EXPECT_EQ(f.SysData, ProgramPath(QStringLiteral("SysData/")));
    EXPECT_EQ(f.Report, ProgramPath(QStringLiteral("Berichte/")));
    EXPECT_EQ(f.Recent, ProgramPath(QStringLiteral("Zuletzt/")));
    EXPECT_EQ(f.Temp, QDir::tempPath() + QLatin1Char('/'));
    EXPECT_EQ(f.StdProject, m_root + QStringLiteral("/Projekte/"));
    EXPECT_EQ(f.LocalSet, ProgramPath(QStringLiteral("Lokal/")));
    EXPECT_TRUE(QFileInfo(f.LocalSet).isDir()) << "the local settings folder is created";
    EXPECT_TRUE(settings.Writable());
    EXPECT_TRUE(m_prompt.Log().empty());
}

TEST_F(ProgramSettingsTest, MissingKeysTakeTheirDefaultsAndAreWrittenBackInMacroForm)
{
    // No settings file is written first, so every folder comes from its default and the reading
    // itself creates the file.
    TKX_ProgramSettings settings;
    settings.ReadFolders();
    const TKX_ProgramFolders &f = settings.Folders();
    EXPECT_EQ(f.Data, ProgramPath(QStringLiteral("Data/")));
    EXPECT_EQ(f.SysData, ProgramPath(QStringLiteral("SysData/")));
    EXPECT_EQ(f.Report, ProgramPath(QStringLiteral("Report/")));
    // The path favourites are the user's: in the user's local settings folder.
    EXPECT_EQ(f.Recent, PathMacroFolder(QStringLiteral("%LOCALSET%")) + QStringLiteral("/korvina3/Recent/"));
    EXPECT_EQ(f.Recent, f.LocalSet + QStringLiteral("Recent/"));
    // No "Projekte" folder: the standard project folder becomes the temporary folder.
    EXPECT_EQ(f.StdProject, f.Temp);
    EXPECT_EQ(f.LocalSet, PathMacroFolder(QStringLiteral("%LOCALSET%")) + QStringLiteral("/korvina3/"));

    // Reads the raw entries. They must still contain the macros rather than expanded paths, so
    // that they stay valid when the program folder or the user changes.
    const TKX_IniFile written(TKX_ProgramSettings::DefaultFileName());
    EXPECT_EQ(written.ReadString(QStringLiteral("Path"), QStringLiteral("Data")), QStringLiteral("%APPL%/Data/"));
    EXPECT_EQ(written.ReadString(QStringLiteral("Path"), QStringLiteral("LocalSet")), QStringLiteral("%LOCALSET%\\korvina3\\"));
    EXPECT_EQ(written.ReadString(QStringLiteral("Path"), QStringLiteral("Temp")), QStringLiteral("%TEMP%/"));
}

TEST_F(ProgramSettingsTest, UnreachableTemporaryFolderFallsBackToTemp)
{
    WriteSet(QStringLiteral("[Path]\r\nTemp=") + m_root + QStringLiteral("/gibtsnicht\r\n"));
    TKX_ProgramSettings settings;
    settings.ReadFolders();
    EXPECT_EQ(settings.Folders().Temp, QDir::tempPath() + QLatin1Char('/'));
    EXPECT_TRUE(m_prompt.Log().empty());
}

TEST_F(ProgramSettingsTest, UnwritableFileOnlyClearsTheWritableFlag)
{
    WriteSet(QStringLiteral("[Path]\r\nData=%APPL%\\D\r\n"));
    const QByteArray before = testsupport::readFileBytes(TKX_ProgramSettings::DefaultFileName());
    // Permission bits do not hold back a superuser, so this test needs an ordinary user to see the
    // write fail.
    testsupport::UnprivilegedScope user({m_root});
    // The folder loses its write permission, not the file: nothing can be created or renamed in
    // it. The execute bit stays because the file inside could not be reached without it.
    QFile::setPermissions(m_program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    TKX_ProgramSettings settings;
    settings.ReadFolders();
    EXPECT_FALSE(settings.Writable());
    EXPECT_FALSE(settings.WriteFolders(true)) << "nothing is written without the flag";
    // The checks above use EXPECT, which does not leave the test, so this line is reached even
    // after a failure and the folder can be cleaned up.
    QFile::setPermissions(m_program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(settings.Folders().Data, ProgramPath(QStringLiteral("D/")));
    EXPECT_EQ(testsupport::readFileBytes(TKX_ProgramSettings::DefaultFileName()), before);
    EXPECT_TRUE(m_prompt.Log().empty());
}

TEST_F(ProgramSettingsTest, AMissingSystemDataFolderBecomesTheProgramFolderARecentFolderTheUsers)
{
    testsupport::UnprivilegedScope user({m_root});
    WriteSet(QStringLiteral("[Path]\r\nSysData=%APPL%\\Zu\\Sys\r\nRecent=%APPL%\\Zu\\Rec\r\n"));
    TKX_ProgramSettings settings;
    settings.ReadFolders();
    // The parent folder is created only after reading and then made read-only, so the two folders
    // below it are missing and cannot be created. That forces FixMissingFolders to use its
    // substitutes.
    QDir().mkpath(ProgramPath(QStringLiteral("Zu")));
    QFile::setPermissions(ProgramPath(QStringLiteral("Zu")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    settings.FixMissingFolders();
    QFile::setPermissions(ProgramPath(QStringLiteral("Zu")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(settings.Folders().SysData, m_program + QLatin1Char('/'));
    EXPECT_EQ(settings.Folders().Recent, settings.Folders().LocalSet);
}

TEST_F(ProgramSettingsTest, ContactAddressesHaveDefaults)
{
    // Only one address is given, which shows that each key falls back on its own. The contacts are
    // read without a call to ReadFolders.
    WriteSet(QStringLiteral("[Kontakt]\r\nSupportEMail=hilfe@example.org\r\n"));
    TKX_ProgramSettings settings;
    const TKX_ContactAddresses c = settings.Contacts();
    EXPECT_EQ(c.SupportMail, QStringLiteral("hilfe@example.org"));
    EXPECT_EQ(c.OrderMail, QStringLiteral("bestellung@brentwick.example"));
    EXPECT_EQ(c.InfoMail, QStringLiteral("info@brentwick.example"));
    EXPECT_EQ(c.WebAddress, QStringLiteral("https://www.brentwick.example"));
    EXPECT_EQ(c.RemoteSupport, QStringLiteral("https://www.brentwick.example/fernwartung"));
}
