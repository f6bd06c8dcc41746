#include "example_plans.h"

#include "calendar/day_list.h"
#include "common/test_support.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/loading_error.h"
#include "document/planfile/plan_file_reader.h"
#include "document/support/plan_consistency.h"
#include "foundation/date_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>

namespace
{

QString AbsoluteDataFolder()
{
    return QDir(testsupport::programDataDir() + QStringLiteral("/SysData")).absolutePath();
}

// Works in the folder above the data folder, as the tool is run from the source tree, so that
// the data folder is named downwards ("data/SysData"); puts the working folder back after.
class FromSourceTree
{
public:
    FromSourceTree() : m_previous(QDir::currentPath())
    {
        QDir above(testsupport::programDataDir());
        above.cdUp();
        QDir::setCurrent(above.path());
    }
    ~FromSourceTree() { QDir::setCurrent(m_previous); }
    FromSourceTree(const FromSourceTree &) = delete;
    FromSourceTree &operator=(const FromSourceTree &) = delete;

private:
    QString m_previous;
};

const QString kRelativeDataFolder = QStringLiteral("data/SysData");

// The safety plan as the example tool writes it, from the data folder given.
QByteArray SafetyPlanBytes(const QString &dataFolder, const QString &path)
{
    ExamplePlans::TickingClock clock(EncodeDateTime(2025, 2, 3, 9, 0, 0));
    TKX_ClockScope scope(&clock);
    TKX_BarDocument document;
    if (!ExamplePlans::Prepare(document, dataFolder, 2025, 12))
        return {};
    ExamplePlans::BuildSafetyPlan(document);
    if (!ExamplePlans::Save(document, path))
        return {};
    return testsupport::readFileBytes(path);
}

// The value of the first line with the key.
QByteArray FirstValue(const QByteArray &bytes, const QByteArray &key)
{
    const qsizetype at = bytes.indexOf("\r\n" + key + '=');
    if (at < 0)
        return {};
    const qsizetype from = at + 3 + key.size();
    return bytes.mid(from, bytes.indexOf("\r\n", from) - from);
}

} // namespace

TEST(ExamplePlansTest, PreparesTheWorkingDaysOfTheCalendarFromARelativeOrAbsoluteFolder)
{
    const FromSourceTree inSourceTree;
    for (const QString &folder : {kRelativeDataFolder, AbsoluteDataFolder()}) {
        SCOPED_TRACE(folder.toStdString());
        TKX_BarDocument document;
        ASSERT_TRUE(ExamplePlans::Prepare(document, folder, 2025, 12));
        EXPECT_EQ(document.CalendarFile(), QStringLiteral("D_BW.cal"));
        EXPECT_EQ(document.DataFolder(), AbsoluteDataFolder());
        EXPECT_FALSE(document.DayList()->IsWorkingDay(EncodeDate(2025, 4, 12))); // a Saturday
        EXPECT_TRUE(document.DayList()->IsWorkingDay(EncodeDate(2025, 4, 14)));
    }
}

TEST(ExamplePlansTest, WritesTheSamePlanFromARelativeAndAnAbsoluteFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const FromSourceTree inSourceTree;
    const QByteArray fromRelative =
        SafetyPlanBytes(kRelativeDataFolder, dir.filePath(QStringLiteral("r.kvd")));
    const QByteArray fromAbsolute =
        SafetyPlanBytes(AbsoluteDataFolder(), dir.filePath(QStringLiteral("a.kvd")));
    ASSERT_FALSE(fromRelative.isEmpty());
    EXPECT_EQ(fromRelative, fromAbsolute);
    // The measures take the calendar's working days: the group spans 50 of them, and the
    // measure due on a Saturday starts on the Monday after.
    EXPECT_EQ(FirstValue(fromRelative, "ProjektBis"), QByteArray("23.06.2025"));
    EXPECT_EQ(FirstValue(fromRelative, "BalkenDauer"), QByteArray("50"));
    EXPECT_TRUE(fromRelative.contains("\r\nBalkenVom=14.04.2025\r\n"));
    EXPECT_FALSE(fromRelative.contains("\r\nBalkenVom=12.04.2025\r\n"));
}

namespace
{

struct ExampleCase {
    const char *file;
    int months;
    std::function<ExamplePlans::Census(TKX_BarDocument &)> build;
    // What the build makes: bars, links, groups, milestones, notes.
    ExamplePlans::Census made;
};

// The plan saved, loaded into a new document with the same data folder.
void Reload(const QString &path, TKX_BarDocument &document)
{
    document.SetDataFolder(AbsoluteDataFolder());
    ASSERT_TRUE(TKX_PlanFileReader(document).LoadFromFile(path));
    for (int i = 0; i < document.LoadingErrors().Count(); ++i)
        ADD_FAILURE() << document.LoadingErrors().GetItem(i)->Text.toStdString();
}

void ExpectConsistent(const TKX_BarDocument &document)
{
    EXPECT_EQ(planconsistency::BrokenLinks(document).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(planconsistency::GroupsNotSpanning(document).join(QLatin1Char('\n')).toStdString(), "");
}

void ExpectCensus(const planconsistency::Census &census, const ExamplePlans::Census &made)
{
    EXPECT_EQ(census.bars, made.Bars);
    EXPECT_EQ(census.links, made.Links);
    EXPECT_EQ(census.groups, made.Groups);
    EXPECT_EQ(census.milestones, made.Milestones);
    EXPECT_EQ(census.notes, made.Notes);
}

class ExamplePlansBuildTest : public ::testing::TestWithParam<ExampleCase>
{
};

} // namespace

// Each sample plan is built as editing builds a plan: no operation of the build tells the user
// anything, every link holds and every group spans its children; what the build made is what
// a load of the saved file finds, and the shipped file is the one the build writes.
TEST_P(ExamplePlansBuildTest, BuildsAConsistentPlanThatLoadsAsBuilt)
{
    const ExampleCase &example = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(example.file));
    {
        ExamplePlans::TickingClock clock(EncodeDateTime(2025, 2, 3, 9, 0, 0));
        TKX_ClockScope scope(&clock);
        TKX_BarDocument document;
        ASSERT_TRUE(ExamplePlans::Prepare(document, AbsoluteDataFolder(), 2025, example.months));
        const ExamplePlans::Census made = example.build(document);
        EXPECT_EQ(made.Messages.join(QLatin1Char('\n')).toStdString(), "");
        ExpectCensus(planconsistency::Count(document), made);
        EXPECT_EQ(made.Bars, example.made.Bars);
        EXPECT_EQ(made.Links, example.made.Links);
        EXPECT_EQ(made.Groups, example.made.Groups);
        EXPECT_EQ(made.Milestones, example.made.Milestones);
        EXPECT_EQ(made.Notes, example.made.Notes);
        ExpectConsistent(document);
        ASSERT_TRUE(ExamplePlans::Save(document, path));
    }
    const QByteArray written = testsupport::readFileBytes(path);
    // Every plan the program saves names the working times of its week.
    for (int weekday = 1; weekday <= 7; ++weekday)
        EXPECT_TRUE(written.contains("\r\nARBEITSZEIT" + QByteArray::number(weekday) + '='));
    EXPECT_TRUE(written == testsupport::readFileBytes(QStringLiteral(KORVINA_SOURCE_DIR "/examples/") +
                                                      QString::fromLatin1(example.file)))
        << "examples/" << example.file << " is not what the build writes";

    TKX_BarDocument loaded;
    Reload(path, loaded);
    ExpectCensus(planconsistency::Count(loaded), example.made);
    ExpectConsistent(loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ExamplePlansBuildTest,
    ::testing::Values(
        ExampleCase{"rohbau-lindenstrasse.kvd", 12, ExamplePlans::BuildShellSchedule, {75, 53, 9, 9, 3, {}}},
        ExampleCase{"sige-kita-muehlbach.kvd", 12, ExamplePlans::BuildSafetyPlan, {13, 4, 1, 6, 2, {}}},
        ExampleCase{"zeitwege-ortsumgehung.kvd", 12, ExamplePlans::BuildRoadPlan, {11, 5, 0, 0, 0, {}}},
        ExampleCase{"generiert-10000.kvd",
                    36,
                    [](TKX_BarDocument &d) { return ExamplePlans::BuildGeneratedPlan(d, 10000); },
                    {10000, 9000, 500, 0, 1000, {}}}),
    [](const ::testing::TestParamInfo<ExampleCase> &info) {
        return std::string(QString::fromLatin1(info.param.file).section(QLatin1Char('-'), 0, 0).toLatin1());
    });
