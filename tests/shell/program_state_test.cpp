/*
 * Checks the program's start and end against a throw-away installation in a temporary folder. The
 * fixture tests first lay out files, permissions, registry values or regional settings and then
 * call Create, which reads them; anything changed after that call would come too late. What Create
 * found is read from the state's own fields, and what it left behind from the disk, the registry
 * store and the log of the scripted prompt. Finish then closes the run, and the regional settings
 * fall back when the state is destroyed.
 */
#include "shell/program_state.h"

#include "common/unprivileged_scope.h"
#include "document/planfile/temp_file_headers.h"
#include "foundation/locale_settings.h"
#include "foundation/text_codec.h"
#include "platform/registry.h"
#include "shell_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Adds a settings file that places the local settings folder in Lokal below the program's folder,
// so the start log and the user settings land inside the temporary directory.
class ProgramStateTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        // The base goes first: it sets m_program, from which ProgramPath builds the path of the
        // settings file.
        ShellFixture::SetUp();
        ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("korvina3.set")),
                                       {QStringLiteral("[Path]"), QStringLiteral("LocalSet=%APPL%\\Lokal\\")}));
    }

    // Reads the stored value through a new registry object instead of asking the state. An empty
    // optional equals no number, so comparing with 0 demands a stored zero; a missing value would
    // fail.
    static std::optional<qint64> RegistryHandle()
    {
        return TKX_Registry().ReadInteger(TKX_ProgramState::RegistryKey(), QLatin1String(kRegHandleValue));
    }
};

} // namespace

TEST_F(ProgramStateTest, CreateReadsFoldersWritesTheStartLogAndOpensTheUserSettings)
{
    QDir().mkpath(ProgramPath(QStringLiteral("Data")));
    // An empty file is enough: ProjectDataPresent turns true below although Project.DAT holds no
    // bytes.
    QFile project(ProgramPath(QStringLiteral("Data/Project.DAT")));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.close();

    TKX_ProgramState state;
    // The two kinds of argument: the switch /EXPL sets ViewerMode, and the argument without a
    // slash becomes the plan file.
    state.Create({QStringLiteral("/EXPL"), QStringLiteral("plan.kvd")});
    EXPECT_TRUE(state.ViewerMode);
    EXPECT_EQ(state.CommandLine.PlanFile, QStringLiteral("plan.kvd"));
    EXPECT_FALSE(state.SysDataReadOnly);
    EXPECT_TRUE(state.ProjectDataPresent);
    // The start log is the user's, in the user's local settings folder.
    EXPECT_EQ(ReadTextFileLines(ProgramPath(QStringLiteral("Lokal/StartInf.txt"))).value_or(QStringList()).size(), 2);
    // SysData exists and is writable here, so the missing log shows a choice of folder and not a
    // failed write.
    EXPECT_FALSE(QFileInfo::exists(ProgramPath(QStringLiteral("SysData/StartInf.txt"))));
    EXPECT_EQ(state.UserSettings.FileName(), ProgramPath(QStringLiteral("Lokal/korvina3.INI")));
    EXPECT_TRUE(m_prompt.Log().empty());
}

// The program's regional settings are those the machine gives, the short date widened and a
// thousands separator equal to the decimal one dropped; they are the state's own and in force
// from its start to its end.
TEST_F(ProgramStateTest, TheStatesRegionalSettingsAreInForceWhileItLives)
{
    // Both separators are set to a dot, the one case in which the thousands separator has to go.
    TKX_LocaleSettings machine;
    machine.ShortDateFormat = QStringLiteral("d.M.yy");
    machine.DecimalSeparator = u'.';
    machine.ThousandSeparator = u'.';
    // Declared outside the inner block, so these settings are in force before the state is created
    // and outlive it.
    TKX_LocaleSettingsScope machineScope(machine);
    {
        TKX_ProgramState state;
        // Building the state changes nothing yet; the switch to its own settings happens in
        // Create.
        EXPECT_EQ(LocaleSettings().ShortDateFormat, QStringLiteral("d.M.yy"));
        state.Create({});
        EXPECT_EQ(LocaleSettings().ShortDateFormat, QStringLiteral("DD.MM.YYYY"));
        EXPECT_TRUE(LocaleSettings().ThousandSeparator.isNull());
        EXPECT_EQ(LocaleSettings().DecimalSeparator, u'.');
    }
    // Compares addresses: the scope's own object is in force again, not merely an equal copy. Its
    // thousands separator is still the dot, so the dropping above did not touch the machine's
    // settings.
    EXPECT_EQ(&LocaleSettings(), &machineScope.Settings());
    EXPECT_EQ(LocaleSettings().ThousandSeparator, u'.');
}

TEST_F(ProgramStateTest, UnwritableSystemDataFolderIsReadOnlyWithOneWarning)
{
    // Permission bits do not hold back a process with root rights, so the missing write bit counts
    // only when the test runs without them.
    testsupport::UnprivilegedScope user({m_root});
    QFile::setPermissions(ProgramPath(QStringLiteral("SysData")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    TKX_ProgramState state;
    state.Create({});
    // The write right comes back before the checks, so a failed ASSERT cannot leave the folder
    // locked.
    QFile::setPermissions(ProgramPath(QStringLiteral("SysData")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(state.SysDataReadOnly);
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    EXPECT_EQ(m_prompt.Log().front().kind, pkWarning);
    EXPECT_TRUE(m_prompt.Log().front().text.contains(ProgramPath(QStringLiteral("SysData/"))));
}

// An installed program whose folder its users cannot write: the program starts, tells once that
// the system data cannot be changed, and keeps what the user's work leaves (start log, path
// favourites, settings) in the user's own folders, also where the settings file names the former
// shared Recent folder in the program's folder.
TEST_F(ProgramStateTest, AReadOnlyProgramFolderKeepsTheUsersFilesInTheUsersFolders)
{
    // Each round has its own home folder, so the second cannot pass on files the first one left.
    for (const bool formerRecent : {false, true}) {
        SCOPED_TRACE(formerRecent);
        const QString home = m_root + (formerRecent ? QStringLiteral("/home2") : QStringLiteral("/home1"));
        QDir().mkpath(home);
        // This value is what %LOCALSET% stands for in the settings file: with home1 the local
        // settings folder becomes home1/korvina3/.
        TKX_Registry().WriteString(QLatin1String(kRegShellFoldersKey), QLatin1String(kRegLocalSettingsValue), home);
        QStringList settings{QStringLiteral("[Path]"), QStringLiteral("LocalSet=%LOCALSET%\\korvina3\\")};
        if (formerRecent)
            settings << QStringLiteral("Recent=%APPL%\\Recent");
        ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("korvina3.set")), settings));
        // Taken after the settings file is written, so that file belongs to the list compared at
        // the end of the round.
        const QStringList before = QDir(m_program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // The prompt lives as long as the fixture; without this the second round would count two
        // warnings.
        m_prompt.ClearLog();
        {
            testsupport::UnprivilegedScope user({m_root});
            // Reading and entering stay allowed for everyone and only writing is taken away, so
            // the settings file can still be found.
            const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
            QFile::setPermissions(ProgramPath(QStringLiteral("SysData")), readOnly);
            QFile::setPermissions(m_program, readOnly);
            TKX_ProgramState state;
            state.Create({});
            EXPECT_TRUE(state.SysDataReadOnly);
            EXPECT_EQ(state.Folders().LocalSet, home + QStringLiteral("/korvina3/"));
            EXPECT_EQ(state.Folders().Recent, home + QStringLiteral("/korvina3/Recent/"));
            EXPECT_TRUE(QFileInfo(state.Folders().Recent).isDir());
            EXPECT_EQ(ReadTextFileLines(home + QStringLiteral("/korvina3/StartInf.txt")).value_or(QStringList()).size(), 2);
            EXPECT_EQ(state.UserSettings.FileName(), home + QStringLiteral("/korvina3/korvina3.INI"));
            // Removing entries needs the write bit on their folder, so it is given back before the
            // temporary directory is cleared.
            const auto writable = readOnly | QFileDevice::WriteOwner;
            QFile::setPermissions(m_program, writable);
            QFile::setPermissions(ProgramPath(QStringLiteral("SysData")), writable);
        }
        // The one warning names the system data folder; nothing new stands in the program's folder.
        ASSERT_EQ(m_prompt.Log().size(), 1u);
        EXPECT_TRUE(m_prompt.Log().front().text.contains(ProgramPath(QStringLiteral("SysData/"))));
        EXPECT_EQ(QDir(m_program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }
}

TEST_F(ProgramStateTest, RegistryValuesArePublishedAndTheHandleClearedAtTheEnd)
{
    // Stored without a closing slash; Create hands the folder out with one, as the check of
    // SalvanaFolder shows. Nothing is stored for the other program, so VerimoFolder stays empty.
    TKX_Registry().WriteString(TKX_ProgramState::RegistryKey(TKX_ProgramState::kSalvanaTitle),
                               QLatin1String(kRegExePathValue), QStringLiteral("/opt/salvana"));
    TKX_ProgramState state;
    state.Create({});
    state.PublishWindow(4711);
    EXPECT_EQ(RegistryHandle(), 4711);
    EXPECT_EQ(TKX_Registry().ReadString(TKX_ProgramState::RegistryKey(), QLatin1String(kRegExePathValue)),
              m_program + QLatin1Char('/'));
    EXPECT_EQ(state.SalvanaFolder, QStringLiteral("/opt/salvana/"));
    EXPECT_TRUE(state.VerimoFolder.isEmpty());

    // Changed before Finish, after which the settings file on disk must contain the value.
    state.UserSettings.WriteInteger(QStringLiteral("frmHaupt"), QStringLiteral("Top"), 12);
    EXPECT_TRUE(state.Finish());
    EXPECT_EQ(RegistryHandle(), 0);
    EXPECT_TRUE(ReadTextFile(ProgramPath(QStringLiteral("Lokal/korvina3.INI")))->contains(QStringLiteral("Top=12")));
}

TEST_F(ProgramStateTest, DebugSwitchWritesTheStartLines)
{
    TKX_ProgramState state;
    // Set before Create, which writes the first lines. The path ends in a slash and the file
    // korvina3.dbg appears directly in it.
    state.DebugLog.SetDebugFilePath(m_root + QLatin1Char('/'));
    state.Create({QStringLiteral("/DEBUG")});
    const auto text = ReadTextFile(m_root + QStringLiteral("/korvina3.dbg"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(QStringLiteral("frmHaupt Create: 1 arguments")));
    EXPECT_TRUE(text->contains(QStringLiteral("frmHaupt argument: /DEBUG")));
}

TEST(LocaleSeparatorTest, EqualThousandSeparatorIsDropped)
{
    TKX_LocaleSettings settings;
    settings.DecimalSeparator = u'.';
    settings.ThousandSeparator = u'.';
    DropEqualThousandSeparator(settings);
    EXPECT_TRUE(settings.ThousandSeparator.isNull());
    // The first call cleared the thousands separator, so both are set again for the opposite case:
    // comma and dot differ and both stay.
    settings.DecimalSeparator = u',';
    settings.ThousandSeparator = u'.';
    DropEqualThousandSeparator(settings);
    EXPECT_EQ(settings.ThousandSeparator, QChar(u'.'));
}

TEST_F(ProgramStateTest, CreateFindsTheUndoSnapshotsAnEarlierRunLeftInTheUsersCache)
{
    // The user's cache is the test's own; a run that crashed left its session folder there.
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", (m_root + QStringLiteral("/cache")).toLocal8Bit());
    const QString temp = m_root + QStringLiteral("/cache/korvina3/undo/session-alt");
    ASSERT_TRUE(QDir().mkpath(temp + QStringLiteral("/korvina-undo-x")));
    // The shared temporary folder is no place for snapshots: one there is not offered.
    ASSERT_TRUE(QDir().mkpath(ProgramPath(QStringLiteral("Temp"))));
    // This replaces the fixture's whole settings file, so the LocalSet entry has to be repeated
    // beside the new Temp entry.
    ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("korvina3.set")),
                                   {QStringLiteral("[Path]"), QStringLiteral("LocalSet=%APPL%\\Lokal\\"),
                                    QStringLiteral("Temp=%APPL%\\Temp")}));
    // The two lines that make a file an undo snapshot here; Fremd.001 below has a shorter Type and
    // no Version and is passed over.
    const QStringList snapshot = {QStringLiteral("[System]"), QStringLiteral("Type=Brentwick Korvina UNDO Datei"),
                                  QStringLiteral("Version=3.0")};
    ASSERT_TRUE(WriteTextFileLines(temp + QStringLiteral("/Rohbau.001"), snapshot));
    ASSERT_TRUE(WriteTextFileLines(temp + QStringLiteral("/Rohbau.002"),
                                   snapshot + QStringList{QStringLiteral("[Projektkopf]"),
                                                          QStringLiteral("Projekt=Rohbau Nord")}));
    ASSERT_TRUE(WriteTextFileLines(temp + QStringLiteral("/korvina-undo-x/Neu.001"), snapshot));
    ASSERT_TRUE(WriteTextFileLines(temp + QStringLiteral("/Fremd.001"), {QStringLiteral("[System]"),
                                                                         QStringLiteral("Type=Brentwick Korvina")}));
    ASSERT_TRUE(WriteTextFileLines(ProgramPath(QStringLiteral("Temp/Geteilt.001")), snapshot));

    TKX_ProgramState state;
    state.Create({});
    qputenv("XDG_CACHE_HOME", savedCache);
    // Counts groups, not files: Rohbau.001 and Rohbau.002 make one, Neu.001 in the subfolder the
    // second.
    ASSERT_EQ(state.TempFiles.Count(), 2) << "a file without the undo signature is no left-over";
    EXPECT_EQ(state.TempFiles.GetParent(0)->BaseName(), QStringLiteral("Rohbau"));
    EXPECT_EQ(state.TempFiles.GetParent(0)->Count(), 2);
    EXPECT_EQ(state.TempFiles.GetParent(1)->BaseName(), QStringLiteral("Neu"));
    EXPECT_EQ(state.TempFiles.ProfileFolder, state.Folders().SysData);
    // Each group carries the header of its newest snapshot for the recovery to show.
    const TKX_TempFilePlanHeaders *headers = TKX_TempFilePlanHeaders::Of(*state.TempFiles.GetParent(0));
    ASSERT_NE(headers, nullptr);
    // Only Rohbau.002 holds a project title, so finding it proves that the header comes from the
    // higher number.
    EXPECT_EQ(headers->PlanHeader.Title(), QStringLiteral("Rohbau Nord"));
}
