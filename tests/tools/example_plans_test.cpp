#include "example_plans.h"

#include "calendar/day_list.h"
#include "common/test_support.h"
#include "document/plan/bar_document.h"
#include "document/plan/plan_file.h"
#include "foundation/date_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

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
    QString error;
    if (!TKX_PlanFile(document).SaveToFile(path, &error))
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
    const QByteArray fromRelative = SafetyPlanBytes(kRelativeDataFolder, dir.filePath(QStringLiteral("r.kvd")));
    const QByteArray fromAbsolute = SafetyPlanBytes(AbsoluteDataFolder(), dir.filePath(QStringLiteral("a.kvd")));
    ASSERT_FALSE(fromRelative.isEmpty());
    EXPECT_EQ(fromRelative, fromAbsolute);
    // The measures take the calendar's working days: the group spans 45 of them, and the
    // measure due on a Saturday starts on the Monday after.
    EXPECT_EQ(FirstValue(fromRelative, "ProjektBis"), QByteArray("13.06.2025"));
    EXPECT_EQ(FirstValue(fromRelative, "BalkenDauer"), QByteArray("45"));
    EXPECT_TRUE(fromRelative.contains("\r\nBalkenVom=14.04.2025\r\n"));
    EXPECT_FALSE(fromRelative.contains("\r\nBalkenVom=12.04.2025\r\n"));
}
