/*
 * Checks how ParseCommandLine sorts a list of arguments into the fields of TKX_CommandLine: two
 * switches, a crew plan file and a plan file. Each test hands over the arguments alone, without a
 * program name before them, and compares the fields of the returned value. Two tests first make
 * real files in a temporary folder, because whether an argument names an existing file changes the
 * result.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(CommandLineTest, SwitchesCountByTheirFirstFiveCharactersInAnyCase)
{
    // The slash is one of the five characters: "/exPLx" begins with "/expl" and counts, while
    // "/EXP" is one character short and "EXPL" and "-DEBU" lack the slash.
    struct Case {
        QStringList args;
        bool viewer;
        bool debug;
    } cases[] = {
        {{QStringLiteral("/EXPL")}, true, false},
        {{QStringLiteral("/expl")}, true, false},
        {{QStringLiteral("/Explorer")}, true, false},
        {{QStringLiteral("/DEBU")}, false, true},
        {{QStringLiteral("/debugging"), QStringLiteral("/exPLx")}, true, true},
        {{QStringLiteral("/EXP"), QStringLiteral("/DEB")}, false, false},
        {{QStringLiteral("EXPL"), QStringLiteral("-DEBU")}, false, false},
    };
    for (const Case &c : cases) {
        const TKX_CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.ViewerMode, c.viewer) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(line.DebugSwitch, c.debug) << c.args.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(CommandLineTest, CrewPlanFileIsTheTrimmedTextAfterTheFirstEqualsSign)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Kolonne.XML"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    TKX_CommandLine line = ParseCommandLine({QStringLiteral("/kolo=  ") + file + QStringLiteral("  ")});
    EXPECT_EQ(line.CrewPlanFile, file);
    EXPECT_TRUE(line.CrewPlanExists);

    // Only the first "=" splits the argument, so the second one stays in the name.
    line = ParseCommandLine({QStringLiteral("/KOLO=a=b.xml")});
    EXPECT_EQ(line.CrewPlanFile, QStringLiteral("a=b.xml"));
    EXPECT_FALSE(line.CrewPlanExists);

    // Without "=" the whole argument is taken; no such file exists.
    line = ParseCommandLine({QStringLiteral("/KOLONNE")});
    EXPECT_EQ(line.CrewPlanFile, QStringLiteral("/KOLONNE"));
    EXPECT_FALSE(line.CrewPlanExists);
}

TEST(CommandLineTest, PlanFileIsTheFirstArgumentNotBeginningWithASlash)
{
    const TKX_CommandLine line = ParseCommandLine(
        {QStringLiteral("/DEBU"), QStringLiteral("Erster.kvd"), QStringLiteral("Zweiter.kvd")});
    EXPECT_EQ(line.PlanFile, QStringLiteral("Erster.kvd"));
    EXPECT_TRUE(ParseCommandLine({QStringLiteral("/EXPL")}).PlanFile.isEmpty());
}

TEST(CommandLineTest, AnArgumentThatNamesAFileIsThePlanAlsoWithAnAbsolutePath)
{
    QTemporaryDir dir;
    // A folder whose name begins like a switch: the file in it is still a file.
    QDir(dir.path()).mkpath(QStringLiteral("Explorer"));
    const QString plan = dir.filePath(QStringLiteral("Explorer/Plan.kvd"));
    QFile f(plan);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Without a leading slash in the path the cases below would prove nothing, since it could not
    // be taken for a switch.
    ASSERT_TRUE(plan.startsWith(QLatin1Char('/')));

    // An argument with a slash that names no file, such as "/unbekannt/x.kvd" or "/WINDOWS", is
    // passed over in the search for the plan. One without a slash wins by position even when no
    // such file exists: "fehlt.kvd" is taken before the plan that does.
    struct Case {
        QStringList args;
        QString plan;
        bool viewer;
        bool debug;
    } cases[] = {
        {{plan}, plan, false, false},
        {{QStringLiteral("/DEBU"), plan}, plan, false, true},
        {{QStringLiteral("/EXPL"), QStringLiteral("/unbekannt/x.kvd"), plan}, plan, true, false},
        {{QStringLiteral("/WINDOWS"), plan}, plan, false, false},
        {{QStringLiteral("fehlt.kvd"), plan}, QStringLiteral("fehlt.kvd"), false, false},
    };
    for (const Case &c : cases) {
        const TKX_CommandLine line = ParseCommandLine(c.args);
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(line.PlanFile, c.plan) << what;
        EXPECT_EQ(line.ViewerMode, c.viewer) << what;
        EXPECT_EQ(line.DebugSwitch, c.debug) << what;
    }
}
