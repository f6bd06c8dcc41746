/*
 * Checks when two external programs may be offered and how they are launched from the main
 * window's state. The launch tests put shell scripts in place of the real programs; a script
 * writes its arguments to a marker file, so the file appearing proves that a process ran. Start()
 * comes before m_state is touched, and the folder of a program has to be known before its launch
 * is tried. What the user was told is read afterwards through Messages().
 */
#include "shell/ui/sister_programs.h"

#include "plan_window_fixture.h"
#include "foundation/system_info.h"
#include "platform/registry.h"

#include <QAction>
#include <QMenu>

namespace
{

class SisterProgramsTest : public PlanWindowFixture
{
protected:
    // A stand-in program: a shell script that runs the command.
    static bool WriteScript(const QString &path, const QString &command)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("#!/bin/sh\n" + command.toUtf8() + "\n");
        file.close();
        // setPermissions replaces the whole set, so read and write are named again beside the
        // execute bit that makes the script startable.
        return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

} // namespace

TEST(SiGeMenuTest, OnlyGermanyAndAustriaSeeTheMenu)
{
    EXPECT_TRUE(SiGeMenuAllowed(QStringLiteral("49")));
    EXPECT_TRUE(SiGeMenuAllowed(QStringLiteral("43")));
    EXPECT_FALSE(SiGeMenuAllowed(QStringLiteral("41")));
    // A lone 4 begins both allowed codes, so this rules out matching by prefix.
    EXPECT_FALSE(SiGeMenuAllowed(QStringLiteral("4")));
    EXPECT_FALSE(SiGeMenuAllowed(QString()));
}

TEST_F(SisterProgramsTest, SisterProgramsThatAreNotInstalledAreToldAsNotFound)
{
    Start();
    // Neither program wrote its folder into the registry.
    EXPECT_FALSE(StartSiGeProgram(*m_state));
    // The empty folder reappears in the second message as the empty brackets <>.
    m_state->VerimoFolder.clear();
    EXPECT_FALSE(StartCheckProgram(*m_state));
    const auto told = Messages();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].kind, pkWarning);
    EXPECT_EQ(told[0].text, QStringLiteral("Das Programm <salvana2.exe> wurde nicht gefunden!"));
    EXPECT_EQ(told[1].text, QStringLiteral("Der Pfad <> wurde nicht gefunden!"));
}

TEST_F(SisterProgramsTest, AnInstalledProgramIsStartedFromTheFolderTheRegistryNames)
{
    Start();
    const QString folder = m_root + QStringLiteral("/Salvana");
    QDir().mkpath(folder);
    const QString marker = m_root + QStringLiteral("/gestartet.txt");
    const QString program = folder + QStringLiteral("/salvana2.exe");
    ASSERT_TRUE(WriteScript(program, QStringLiteral("echo \"$@\" > '%1'").arg(marker)));
    TKX_Registry registry;
    registry.WriteString(TKX_ProgramState::RegistryKey(TKX_ProgramState::kSalvanaTitle), QStringLiteral("EXEPath"), folder);
    EXPECT_EQ(QuerySiGeWindow(*m_state), 0);
    // The registry value has no trailing slash, the stored folder does.
    EXPECT_EQ(m_state->SalvanaFolder, folder + QLatin1Char('/'));
    EXPECT_TRUE(StartSiGeProgram(*m_state));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 10000));
    EXPECT_TRUE(Messages().empty());
    // The checking program gets the parameter X.
    const QString check = m_root + QStringLiteral("/Verimo");
    QDir().mkpath(check);
    ASSERT_TRUE(WriteScript(check + QStringLiteral("/verimo1.exe"), QStringLiteral("echo \"$@\" > '%1.v'").arg(marker)));
    m_state->VerimoFolder = check + QLatin1Char('/');
    EXPECT_TRUE(StartCheckProgram(*m_state));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker + QStringLiteral(".v")); }, 10000));
    // The shell creates the redirected file before echo writes into it, so the file can exist
    // while still empty; the pause gives the X time to arrive.
    QTest::qWait(100);
    EXPECT_EQ(ReadTextFileLines(marker + QStringLiteral(".v")).value_or(QStringList()).value(0), QStringLiteral("X"));
}

TEST_F(SisterProgramsTest, TheSafetyProgramActionNeedsAWritableSafetyPlanAndTheMenuACountry)
{
    TfrmHaupt &main = Start();
    QAction *start = main.findChild<QAction *>(QStringLiteral("acSiGeStart"));
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->isEnabled()) << "no plan";
    main.OpenDocumentFile(Example(QStringLiteral("rohbau-lindenstrasse.kvd")));
    ASSERT_NE(main.CurrentPlanForm(), nullptr);
    EXPECT_FALSE(start->isEnabled()) << "an ordinary schedule";
    QMenu *menu = main.findChild<QMenu *>(QStringLiteral("mnuSiGe"));
    ASSERT_NE(menu, nullptr);
    // The expectation follows the country code of the machine running the test.
    EXPECT_EQ(menu->menuAction()->isVisible(), SiGeMenuAllowed(GetLocaleCountryCode()));
}
