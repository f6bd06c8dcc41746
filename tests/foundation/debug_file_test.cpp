/*
 * Exercises the debug log against real files: nothing is created until the log is active, lines
 * are appended with CR LF and an optional time stamp, and folder placeholders become real paths on
 * the first write. The fixture fixes the clock and records prompts, so stamps are predictable and
 * a failed open appears as a logged warning that a test can inspect. Some tests also change the
 * program path, environment variables or the current folder, which the whole process shares.
 */
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "foundation/debug_file.h"
#include "foundation/locale_settings.h"
#include "foundation/path_macros.h"
#include "foundation/prompt.h"
#include "platform/registry.h"

#include "common/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace
{

// The order of the members matters: each scope takes the address of the object declared just
// before it, and destruction in reverse order ends the scope first.
class DebugFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // unusable folder.
        ASSERT_TRUE(m_dir.isValid());
        // Symbolic links are resolved because paths are compared as text. The closing slash lets
        // file names be appended directly.
        m_folder = QDir(m_dir.path()).canonicalPath() + QLatin1Char('/');
    }

    QTemporaryDir m_dir;
    QString m_folder;
    // The 45 milliseconds show that the stamp pads them to three digits, as 045.
    TKX_FixedClock m_clock{EncodeDateTime(2024, 3, 5, 14, 7, 9, 45)};
    TKX_ClockScope m_clockScope{&m_clock};
    TKX_ScriptedPrompt m_prompt;
    TKX_PromptScope m_promptScope{&m_prompt};
};

} // namespace

TEST_F(DebugFileTest, InactiveLogCreatesNothing)
{
    TDebugFile log;
    EXPECT_FALSE(log.Active());
    // Opening a file in this missing folder would raise a warning, so the empty prompt log shows
    // that the inactive log did not even try.
    log.SetDebugFilePath(m_folder + QStringLiteral("missing/"));
    log.WriteLine(QStringLiteral("x"));
    log.SetDebugFilePath(m_folder);
    log.WriteLine(QStringLiteral("x"));
    EXPECT_TRUE(QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(m_prompt.Log().empty());
}

TEST_F(DebugFileTest, LinesCarryTheTimeStampAndAreAppended)
{
    TDebugFile log;
    log.SetDebugFilePath(m_folder);
    log.SetDebugFileName(QStringLiteral("korvina3.dbg"));
    log.SetActive(true);
    log.WriteLine(QStringLiteral("frmHaupt Start"));
    m_clock.Advance(1.0);
    log.SetAddTimeStamp(false);
    log.WriteLine(QStringLiteral("Größe"));

    // The umlaut and the sharp s are single bytes, F6 and DF, not UTF-8 pairs. The literal is
    // split before the e because a hex escape takes in every hex digit that follows. The second
    // line has no stamp, since the setting was switched off between the writes.
    EXPECT_EQ(testsupport::readFileBytes(m_folder + QStringLiteral("korvina3.dbg")),
              QByteArray("05.03.2024  14:07:09:045   frmHaupt Start\r\nGr\xF6\xDF"
                         "e\r\n"));
    EXPECT_TRUE(m_prompt.Log().empty());
}

TEST_F(DebugFileTest, TimeStampKeepsItsFormUnderAnotherTimeSeparator)
{
    TKX_LocaleSettings dotted;
    dotted.TimeSeparator = u'.';
    TKX_LocaleSettingsScope scope(dotted);
    // With the separator of the current locale the time would read 14.07.09.
    EXPECT_EQ(TDebugFile::TimeStamp(m_clock.Now()), QStringLiteral("05.03.2024  14:07:09:045"));
}

TEST_F(DebugFileTest, UnwritableFolderWarnsOnce)
{
    TDebugFile log;
    const QString folder = m_folder + QStringLiteral("missing/");
    log.SetDebugFilePath(folder);
    log.SetActive(true);
    log.WriteLine(QStringLiteral("one"));
    log.WriteLine(QStringLiteral("two"));

    // The failed target is remembered, so the second write stays silent and frequent logging does
    // not bring a prompt for every line.
    ASSERT_EQ(m_prompt.Log().size(), 1u);
    const auto &warning = m_prompt.Log().front();
    EXPECT_EQ(warning.kind, pkWarning);
    EXPECT_EQ(warning.buttons, pbCancel);
    EXPECT_EQ(warning.text, QStringLiteral("Datei konnte nicht geöffnet werden!\r\n") + folder +
                                QStringLiteral("DEBUG.DBG"));
    EXPECT_FALSE(QFileInfo::exists(folder));

    // Another file is a new target, with a warning of its own.
    log.SetDebugFileName(QStringLiteral("other.dbg"));
    log.WriteLine(QStringLiteral("three"));
    EXPECT_EQ(m_prompt.Log().size(), 2u);
}

TEST_F(DebugFileTest, PlaceHoldersResolveOnTheFirstWrite)
{
    const QString program = m_folder + QStringLiteral("prog");
    QDir().mkpath(program);
    // The argument is the path of the program file; the log uses the folder that holds it. The
    // file itself need not exist here.
    SetProgramFilePath(program + QStringLiteral("/korvina3"));

    TDebugFile exeLog;
    exeLog.SetDebugFilePath(TDebugFile::kExeDir);
    exeLog.SetActive(true);
    exeLog.WriteLine(QStringLiteral("x"));
    // The first write replaces the placeholder in the property itself, so later reads return the
    // real folder.
    EXPECT_EQ(exeLog.DebugFilePath(), program + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("/DEBUG.DBG")));

    TDebugFile localLog;
    // A new log starts with the local placeholder and returns it unresolved until something is
    // written.
    EXPECT_EQ(localLog.DebugFilePath(), QStringLiteral("<LOCAL-Dir>"));
    localLog.SetDebugFileName(QStringLiteral("korvina3.dbg"));
    localLog.SetActive(true);
    localLog.WriteLine(QStringLiteral("x"));
    EXPECT_EQ(localLog.DebugFilePath(), GetLocalSetPath());
    EXPECT_TRUE(QFileInfo::exists(GetLocalSetPath() + QStringLiteral("korvina3.dbg")));
    QFile::remove(GetLocalSetPath() + QStringLiteral("korvina3.dbg"));

    SetProgramFilePath(QString());
}

TEST_F(DebugFileTest, WithoutReachableFoldersTheLogGoesToTheCurrentFolder)
{
    // Neither the local settings folder (its parent is a file) nor the temporary folder exists.
    const QString blocker = m_folder + QStringLiteral("blocker");
    // Nothing can exist below a regular file, so both folders stay unreachable even for a user
    // whom access rights would not stop.
    ASSERT_TRUE(testsupport::writeFileBytes(blocker, "x"));
    const QString work = m_folder + QStringLiteral("work");
    ASSERT_TRUE(QDir().mkpath(work));
    const QByteArray savedRegistry = qgetenv("KORVINA_REGISTRY_FILE");
    const QByteArray savedTemp = qgetenv("TMPDIR");
    const QString savedCurrent = QDir::currentPath();
    qputenv("KORVINA_REGISTRY_FILE", (m_folder + QStringLiteral("registry.ini")).toLocal8Bit());
    {
        TKX_Registry registry;
        ASSERT_TRUE(registry.WriteString(QLatin1String(kRegShellFoldersKey),
                                         QLatin1String(kRegLocalSettingsValue), blocker));
    }
    qputenv("TMPDIR", (blocker + QStringLiteral("/tmp")).toLocal8Bit());
    ASSERT_TRUE(QDir::setCurrent(work));

    TDebugFile log;
    log.SetActive(true);
    log.SetAddTimeStamp(false);
    log.WriteLine(QStringLiteral("x"));
    const QString resolved = log.DebugFilePath();

    QDir::setCurrent(savedCurrent);
    // A null array means that TMPDIR was not set at all, so it is removed again; setting it to an
    // empty value would be a different state.
    if (savedTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
    qputenv("KORVINA_REGISTRY_FILE", savedRegistry);

    // An empty path leaves the bare file name, which is relative and so lands in the folder that
    // was current during the write.
    EXPECT_TRUE(resolved.isEmpty()) << resolved.toStdString();
    EXPECT_EQ(testsupport::readFileBytes(work + QStringLiteral("/DEBUG.DBG")), QByteArray("x\r\n"));
    EXPECT_TRUE(m_prompt.Log().empty());
}
