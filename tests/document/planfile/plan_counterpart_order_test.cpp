#include "plan_round_trip_fixture.h"

#include "foundation/clock.h"

#include <gtest/gtest.h>

// The counterparts a bar's section names come back in the order they were saved in, from the
// first save on, whichever of two counterparts is read first.
namespace counterpartorder
{

class FixedClock : public TKX_Clock
{
public:
    TDateTime Now() const override { return 45700.5; }
};

const QByteArray kDates = "DTBalkenVom=45356,3333333333\r\nDTBalkenBis=45357,7083333333\r\n";
const QByteArray kStandard = kDates + "BalkenDauer=2\r\nBalkenDauerMin=960\r\nBalkenDauerTyp=0\r\nBalkenTyp=0\r\n";

// A bar of the layer's first row naming its counterparts (row, layer).
QByteArray Bar(int layer, std::initializer_list<std::pair<int, int>> counterparts, const QByteArray &keys = kStandard)
{
    QByteArray section = "[Item1_" + QByteArray::number(layer) + "]\r\n" + keys;
    for (const auto &[row, other] : counterparts)
        section += "BalkenKinderRow=" + QByteArray::number(row) + "\r\nBalkenKinderLayer=" +
                   QByteArray::number(other) + "\r\n";
    return section + "\r\n";
}

QByteArray LayerSection(int index)
{
    return "[Layer" + QByteArray::number(index) + "]\r\nName=Ebene " + QByteArray::number(index) +
           "\r\nCategory=0\r\n\r\n";
}

QByteArray Plan(const QByteArray &sections)
{
    return "[System]\r\nType=Brentwick Korvina\r\nVersion=3.0\r\n\r\n"
           "[Projektkopf]\r\nDatumVon=01.03.2024\r\nDatumBis=28.06.2024\r\nZeilenZehler=3\r\n\r\n" +
           sections;
}

// The counterpart keys of the section, as "row/layer" in the order they stand.
std::string CounterpartKeys(const QByteArray &plan, const char *section)
{
    const QString text = planroundtrip::Text(plan);
    const qsizetype at = text.indexOf(QLatin1String(section));
    EXPECT_GE(at, 0) << section;
    const QStringList lines = text.mid(at, text.indexOf(QStringLiteral("\r\n\r\n"), at) - at).split(QStringLiteral("\r\n"));
    QStringList keys;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].startsWith(QLatin1String("BalkenKinderRow=")) &&
            lines[i + 1].startsWith(QLatin1String("BalkenKinderLayer=")))
            keys << lines[i].mid(16) + u'/' + lines[i + 1].mid(18);
    return keys.join(u' ').toStdString();
}

} // namespace counterpartorder

class PlanCounterpartOrderTest : public PlanRoundTripTest
{
};

TEST_F(PlanCounterpartOrderTest, CounterpartsComeBackInTheOrderTheyWereSaved)
{
    using namespace counterpartorder;
    struct Expected {
        const char *section;
        const char *keys;
    };
    const struct {
        const char *what;
        QByteArray sections;
        // The same in the first, second and third save.
        std::vector<Expected> saved;
    } cases[] = {
        // The order the program gives: the bars of layers 1 and 2 were tied first, the bar of
        // layer 0 was tied to both later. Read in layer order, the bar of layer 0 used to tie
        // itself first into the others' lists.
        {"in the program's order",
         LayerSection(0) + Bar(0, {{1, 1}, {1, 2}}) + LayerSection(1) + Bar(1, {{1, 2}, {1, 0}}) + LayerSection(2) +
             Bar(2, {{1, 1}, {1, 0}}),
         {{"[Item1_0]", "1/1 1/2"}, {"[Item1_1]", "1/2 1/0"}, {"[Item1_2]", "1/1 1/0"}}},
        // A pair named by one side only: the other side takes it after those its section names.
        {"named by one side",
         LayerSection(0) + Bar(0, {{1, 2}}) + LayerSection(1) + Bar(1, {{1, 2}}) + LayerSection(2) + Bar(2, {{1, 1}}),
         {{"[Item1_0]", "1/2"}, {"[Item1_1]", "1/2"}, {"[Item1_2]", "1/1 1/0"}}},
        // A group without a duration is made a group again when the plan is read, which ties it to
        // the bars of its row on the other layers, after the pair the file names. Read again, the
        // group's section comes first: it used to put the group in front in the others' lists.
        {"a group tied after reading",
         LayerSection(0) + Bar(0, {}, kDates + "BalkenDauer=0\r\nBalkenTyp=1\r\n") + "[Item2_0]\r\n" + kStandard +
             "SammelBalken=1\r\n\r\n" + LayerSection(1) + Bar(1, {{1, 2}}) +
             LayerSection(2) + Bar(2, {{1, 1}}),
         {{"[Item1_0]", "1/1 1/2"}, {"[Item1_1]", "1/2 1/0"}, {"[Item1_2]", "1/1 1/0"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FixedClock clock;
        TKX_ClockScope scope(&clock);
        QByteArray saved = Plan(c.sections);
        for (int save = 1; save <= 3; ++save) {
            SCOPED_TRACE(save);
            saved = ReadAndWrite(saved);
            for (const Expected &expected : c.saved)
                EXPECT_EQ(CounterpartKeys(saved, expected.section), expected.keys) << expected.section;
        }
    }
}
