/*
 * Checks that folder macros such as %APPL% and %TEMP% expand to real paths, that real paths
 * collapse back to macros, and that the folder lookups behind them fall back sensibly. Every test
 * uses a fixture that makes a temporary folder the program folder and redirects the registry store
 * to a file in it. The program path, the Windows folders and the environment variable for the
 * store belong to the whole process, so the fixture must put them back after each test. Most
 * expected values are built from the fixture's root or from Qt's standard locations.
 */
#include "foundation/path_macros.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace
{

// A program installed in a temporary folder, with its own registry store and Windows folders.
class PathMacrosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The canonical path has symbolic links resolved, so the text comparisons below also hold
        // where the system's temporary folder is reached through a link.
        m_root = QDir(m_dir.path()).canonicalPath();
        m_program = m_root + QStringLiteral("/Korvina");
        QDir().mkpath(m_program);
        // The program file itself is not created; its path is enough. The folder part becomes
        // %APPL%, and the name korvina3 returns in korvina3.INI and in the local settings
        // subfolder.
        SetProgramFilePath(m_program + QStringLiteral("/korvina3"));
        // The old value has to be read before the next line replaces it, or TearDown would have
        // nothing to put back.
        m_savedRegistry = qgetenv("KORVINA_REGISTRY_FILE");
        qputenv("KORVINA_REGISTRY_FILE", (m_root + QStringLiteral("/registry.ini")).toLocal8Bit());
    }

    // The test of the default Windows folders expects them before it sets its own, so a folder
    // left by another test in the same process would make it fail.
    void TearDown() override
    {
        SetProgramFilePath(QString());
        SetWindowsFolder(QString());
        SetWindowsSystemFolder(QString());
        qputenv("KORVINA_REGISTRY_FILE", m_savedRegistry);
    }

    // A failed ASSERT leaves only this helper, not the calling test, which runs on with the
    // failure recorded.
    void SetShellFolder(const char *valueName, const QString &folder)
    {
        TKX_Registry reg;
        ASSERT_TRUE(reg.WriteString(QLatin1String(kRegShellFoldersKey), QLatin1String(valueName), folder));
    }

    // Removes the folder with everything in it when the fixture object dies; googletest makes a
    // new object for each test, so registry values written by one test are gone in the next.
    QTemporaryDir m_dir;
    QString m_root;
    QString m_program;
    QByteArray m_savedRegistry;
};

} // namespace

TEST_F(PathMacrosTest, ExpandsTheFirstMacroOfTheOrderInAnyCase)
{
    const QString temp = QDir::tempPath();
    // Without a file name the result is a folder and ends in exactly one slash, whether or not the
    // input ended in a backslash; with both parts empty it stays empty. Example: %appl%\data with
    // x.kvd gives the program folder, then /data/x.kvd.
    struct Case {
        QString path;
        QString fileName;
        QString expected;
    } cases[] = {
        {QStringLiteral("%appl%\\data"), QStringLiteral("x.kvd"), m_program + QStringLiteral("/data/x.kvd")},
        {QStringLiteral("%APPL%\\Data\\"), QString(), m_program + QStringLiteral("/Data/")},
        // Only the first macro of the order is expanded, wherever it stands.
        {QStringLiteral("%APPL%\\%TEMP%"), QString(), m_program + QStringLiteral("/%TEMP%/")},
        {QStringLiteral("%TEMP%\\%Appl%"), QString(),
         QStringLiteral("%TEMP%/") + m_program + QStringLiteral("/")},
        // ... but every occurrence of it.
        {QStringLiteral("%TEMP%;%temp%"), QString(), temp + QStringLiteral(";") + temp + QStringLiteral("/")},
        // Of the file name only its name part counts.
        {QStringLiteral("%TEMP%"), QStringLiteral("C:\\Plans\\bau.kvd"), temp + QStringLiteral("/bau.kvd")},
        {QStringLiteral("/srv/plans"), QStringLiteral("a/b.kvd"), QStringLiteral("/srv/plans/b.kvd")},
        {QString(), QStringLiteral("b.kvd"), QStringLiteral("b.kvd")},
        {QString(), QString(), QString()},
        {QString(), QStringLiteral("%applini%"), QStringLiteral("korvina3.INI")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExpandPathMacros(c.path, c.fileName), c.expected) << c.path.toStdString();
}

TEST_F(PathMacrosTest, IniFileNameFindsTheFileInAnotherCase)
{
    // No INI file exists yet, so the name is formed from the program's name with the extension in
    // capitals.
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("%APPL%"), QStringLiteral("%APPLINI%")),
              m_program + QStringLiteral("/korvina3.INI"));
    // Once a file with a lower-case extension exists, the same call must return the spelling on
    // disk, which matters on file systems that tell case apart.
    QFile f(m_program + QStringLiteral("/korvina3.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("%APPL%"), QStringLiteral("%APPLINI%")),
              m_program + QStringLiteral("/korvina3.ini"));
}

TEST_F(PathMacrosTest, LocalFoldersComeFromTheRegistryElseFromThisMachine)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // These two checks must come before the registry values are written, because those values then
    // take precedence over the locations of the machine.
    EXPECT_EQ(PathMacroFolder(QStringLiteral("%LOCALSET%")), config);
    EXPECT_EQ(PathMacroFolder(QStringLiteral("%LocalApp%")), data);

    SetShellFolder(kRegLocalSettingsValue, m_root + QStringLiteral("/LocalSet\\"));
    SetShellFolder(kRegLocalAppDataValue, m_root + QStringLiteral("/LocalApp"));
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("%LOCALSET%"), QStringLiteral("k.ini")),
              m_root + QStringLiteral("/LocalSet/k.ini"));
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("%LOCALAPP%\\x")), m_root + QStringLiteral("/LocalApp/x/"));
}

TEST_F(PathMacrosTest, WindowsFoldersLieBelowTheProgramDataFolderUnlessSet)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Holds only while no Windows folder has been set, so it has to precede the setters below.
    EXPECT_EQ(WindowsFolder(), data + QStringLiteral("/Windows"));
    EXPECT_TRUE(WindowsSystemFolder().startsWith(WindowsFolder() + QLatin1Char('/')));

    SetWindowsFolder(m_root + QStringLiteral("/win/"));
    SetWindowsSystemFolder(m_root + QStringLiteral("/win/sys"));
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("%WIN%\\Recent")), m_root + QStringLiteral("/win/Recent/"));
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("%WINSYS%")), m_root + QStringLiteral("/win/sys/"));
}

TEST_F(PathMacrosTest, CollapsesWholeFoldersOnly)
{
    SetWindowsFolder(m_root + QStringLiteral("/win"));
    SetWindowsSystemFolder(m_root + QStringLiteral("/win/sys"));
    const QString temp = QDir::tempPath();
    // The match ignores case, and the rest of the path keeps its own separator. The program folder
    // lies in the temporary folder too, so the first rows also need %APPL% to be tried before
    // %TEMP%.
    struct Case {
        QString path;
        QString expected;
    } cases[] = {
        {m_program + QStringLiteral("/Data"), QStringLiteral("%APPL%/Data")},
        {m_program, QStringLiteral("%APPL%")},
        {m_program.toUpper() + QStringLiteral("/Data"), QStringLiteral("%APPL%/Data")},
        {m_program + QStringLiteral("\\Data"), QStringLiteral("%APPL%\\Data")},
        // The system folder lies in the Windows folder, which is tried first.
        {m_root + QStringLiteral("/win/sys/x"), QStringLiteral("%WIN%/sys/x")},
        {temp + QStringLiteral("/plans"), QStringLiteral("%TEMP%/plans")},
        {QStringLiteral("/srv/plans"), QStringLiteral("/srv/plans")},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CollapsePathMacros(c.path), c.expected) << c.path.toStdString();

    // A longer name that begins like the program folder is another folder (these lie in the
    // temporary folder, so they may still collapse to %TEMP%).
    const QString others[] = {m_program + QStringLiteral("2/Data"), m_program + QStringLiteral("_old"),
                              QStringLiteral("/elsewhere") + m_program};
    // The last path holds the program folder in its middle, where it must not be replaced: a match
    // counts only at the start of the path.
    for (const QString &p : others)
        EXPECT_FALSE(CollapsePathMacros(p).contains(QStringLiteral("%APPL%"))) << p.toStdString();
}

TEST_F(PathMacrosTest, CollapsedPathExpandsToTheSameFolder)
{
    SetShellFolder(kRegLocalSettingsValue, m_root + QStringLiteral("/ls"));
    const QString paths[] = {m_program + QStringLiteral("/SysData"), m_root + QStringLiteral("/ls/korvina3"),
                             QDir::tempPath() + QStringLiteral("/a b/c")};
    for (const QString &p : paths) {
        const QString stored = CollapsePathMacros(p);
        // Without this check a path returned unchanged would pass the round trip below as well.
        EXPECT_TRUE(stored.startsWith(QLatin1Char('%'))) << stored.toStdString();
        // Expansion without a file name ends in a slash, which the original path lacks.
        EXPECT_EQ(ExpandPathMacros(stored), p + QLatin1Char('/'));
    }
}

TEST_F(PathMacrosTest, LocalSetPathIsCreatedBelowLocalSettingsElseTemp)
{
    SetShellFolder(kRegLocalSettingsValue, m_root + QStringLiteral("/Local Settings"));
    const QString expected = m_root + QStringLiteral("/Local Settings/korvina3/");
    // The folder does not exist before this call; the call has to create it, as the next check
    // confirms.
    EXPECT_EQ(GetLocalSetPath(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());

    // A local settings folder that cannot be made (its parent is a file) gives the temp folder.
    QFile blocker(m_root + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SetShellFolder(kRegLocalSettingsValue, m_root + QStringLiteral("/blocker"));
    // The fallback is the temporary folder itself, with no korvina3 subfolder.
    EXPECT_EQ(GetLocalSetPath(), QDir::tempPath() + QLatin1Char('/'));
}

TEST_F(PathMacrosTest, ReachablePaths)
{
    EXPECT_TRUE(IsPathReachable(m_program));
    EXPECT_TRUE(IsPathReachable(QStringLiteral("%APPL%")));
    EXPECT_TRUE(IsPathReachable(QStringLiteral("%TEMP%\\")));
    EXPECT_FALSE(IsPathReachable(m_program + QStringLiteral("/missing")));
    // A bare relative name is not reachable, although a folder of that name exists in the
    // fixture's root.
    EXPECT_FALSE(IsPathReachable(QStringLiteral("Korvina")));
    EXPECT_FALSE(IsPathReachable(QString()));
}
