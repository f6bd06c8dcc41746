#include "document/commands/row_edit_commands.h"
#include "document/support/plan_commands_fixture.h"

#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/value_services.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/timespace/time_space_list.h"
#include "foundation/date_format.h"

#include <functional>
#include <map>

using commandtest::Date;
using commandtest::PlanCommandsTest;

namespace
{

// A moment of 2025 as "dd.mm. hh:nn".
std::string RowEditMoment(TDateTime value)
{
    return DateTimeToQDateTime(value).toString(QStringLiteral("dd.MM. hh:mm")).toStdString();
}

class RowEditTest : public PlanCommandsTest
{
protected:
    explicit RowEditTest(const char *example = "rohbau-lindenstrasse.kvd") : PlanCommandsTest(example)
    {
        // Rows 64 to 70 are empty.
        Document().SetRowCount(70);
    }

    const TKX_ProfilField *ColumnOf(int kind)
    {
        const TKX_ProfilDef &profile = Document().Profile();
        for (int i = 0; i < profile.Count(); ++i)
            if (profile.GetField(i)->Link() == kind)
                return profile.GetField(i);
        return nullptr;
    }

    // The row's cells as the table hands them over: the typed texts by link kind, every other
    // shown column with the text the row shows (empty for a row without a bar).
    plan_commands::RowEdit EditOf(int row, int editedKind, const std::map<int, QString> &texts)
    {
        plan_commands::RowEdit edit;
        edit.Row = RowObject(row);
        edit.FirstVisibleDay = Date(28, 2);
        edit.RowHeight = 20;
        edit.Edited = ColumnOf(editedKind);
        const TKX_ProfilDef &profile = Document().Profile();
        const TKX_BarNode *bar = MainBar(row);
        for (int i = 0; i < profile.Count(); ++i) {
            const TKX_ProfilField *column = profile.GetField(i);
            const auto typed = texts.find(column->Link());
            QString text;
            if (typed != texts.end()) {
                text = typed->second;
            } else if (bar) {
                const TKX_CalendarField *value = bar->FieldValues().FindByName(column->IntName());
                text = value ? value->GetText() : QString();
            }
            edit.Cells.push_back({column, text});
        }
        return edit;
    }

    plan_commands::RowEditResult Apply(int row, int editedKind, const std::map<int, QString> &texts)
    {
        return plan_commands::ApplyRowCells(Document(), EditOf(row, editedKind, texts));
    }

    // The same typed into the row of another layer.
    plan_commands::RowEditResult ApplyOnLayer(int layer, int row, int editedKind, const std::map<int, QString> &texts)
    {
        plan_commands::RowEdit edit = EditOf(row, editedKind, texts);
        edit.Row = RowObject(row, layer);
        const TKX_BarNode *bar = MainBar(row, layer);
        for (auto &cell : edit.Cells) {
            if (texts.contains(cell.Column->Link()))
                continue;
            const TKX_CalendarField *value = bar ? bar->FieldValues().FindByName(cell.Column->IntName()) : nullptr;
            cell.Text = value ? value->GetText() : QString();
        }
        return plan_commands::ApplyRowCells(Document(), edit);
    }

    // The plain text of a bar's value of the column of a link kind; "-" without bar or value.
    std::string ValueOf(int row, int layer, int kind)
    {
        const TKX_BarNode *bar = MainBar(row, layer);
        const TKX_ProfilField *column = ColumnOf(kind);
        const TKX_CalendarField *value = bar && column ? bar->FieldValues().FindByName(column->IntName()) : nullptr;
        return value ? value->PlainText().trimmed().toStdString() : "-";
    }

    std::string Dates(int row)
    {
        const TKX_BarNode *bar = MainBar(row);
        if (!bar)
            return "-";
        return RowEditMoment(bar->StartDate) + " - " + RowEditMoment(bar->EndDate) + " (" +
               std::to_string(bar->Duration) + ")";
    }
};

} // namespace

TEST_F(RowEditTest, ATypedEmptyRowBecomesABarCompletedFromWhatWasTyped)
{
    struct Case {
        const char *what;
        int edited;
        std::map<int, QString> texts;
        std::string dates;
    };
    const Case cases[] = {
        // A start alone: one day, to the start's working end.
        {"start", blkStartDate, {{blkStartDate, QStringLiteral("3.3.")}}, "03.03. 08:00 - 03.03. 17:00 (1)"},
        // A start and three days: the third working day from the start on.
        {"start and duration", blkStartDate, {{blkStartDate, QStringLiteral("6.3.2025")}, {blkDuration, QStringLiteral("3")}},
         "06.03. 08:00 - 10.03. 17:00 (3)"},
        // An end alone: one day, from the end's working start.
        {"end", blkEndDate, {{blkEndDate, QStringLiteral("12.03.25")}}, "12.03. 08:00 - 12.03. 17:00 (1)"},
        // An end and four days, counted back over the weekend.
        {"end and duration", blkEndDate, {{blkEndDate, QStringLiteral("11.3.")}, {blkDuration, QStringLiteral("4 at")}},
         "06.03. 08:00 - 11.03. 17:00 (4)"},
        // A duration alone starts after the nearest dated bar above (the milestone of row 63 on
        // Monday 24 March).
        {"duration", blkDuration, {{blkDuration, QStringLiteral("2")}}, "25.03. 08:00 - 26.03. 17:00 (2)"},
        // A start date and an end time: the end on the start's day (at its working end, as the
        // bars of a chart without hours end).
        {"end time", blkEndTime, {{blkStartDate, QStringLiteral("4.3.")}, {blkEndTime, QStringLiteral("1430")}},
         "04.03. 08:00 - 04.03. 17:00 (1)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        plan_commands::RowEditResult result;
        ExpectOneUndoStep([&] {
            result = Apply(66, c.edited, c.texts);
            return result;
        });
        EXPECT_TRUE(result.Accepted);
        ASSERT_NE(MainBar(66), nullptr);
        EXPECT_NE(result.Bar, nullptr);
        EXPECT_EQ(MainBar(66)->Kind, bkStandard);
        EXPECT_EQ(Dates(66), c.dates);
        ASSERT_EQ(Document().Undo(), 0);
        EXPECT_EQ(MainBar(66), nullptr);
    }
}

TEST_F(RowEditTest, ATypedTextMakesAnUndatedEntryThatIsSavedAndGoesWhenItsTextIsCleared)
{
    ExpectOneUndoStep([&] { return Apply(65, blkActivity, {{blkActivity, QStringLiteral("Nachtrag Fenster")}}); });
    ASSERT_NE(MainBar(65), nullptr);
    EXPECT_EQ(MainBar(65)->Kind, bkUndated);
    EXPECT_EQ(MainBar(65)->GetActivityPlainText(), "Nachtrag Fenster");
    EXPECT_TRUE(m_after.contains("Nachtrag Fenster"));

    // Read back from the file, the entry is there with its text.
    planconsistency::PlanWithHeader reread(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData"));
    TKX_PlanFileReader(reread.document).ReadPlanBytes(m_after);
    const TKX_CalendarRow *row = reread.document.Layers().GetItem(0)->GetRow(65);
    ASSERT_TRUE(row && row->HasBars());
    EXPECT_EQ(row->GetMainBar()->GetActivityPlainText(), "Nachtrag Fenster");

    // Costs typed into the entry's row stay on the entry; its text cleared, it keeps them.
    ExpectOneUndoStep([&] { return Apply(65, blkCosts, {{blkCosts, QStringLiteral("1.234,50 EUR")}}); });
    EXPECT_DOUBLE_EQ(MainBar(65)->Costs, 1234.5);
    ExpectOneUndoStep([&] { return Apply(65, blkActivity, {{blkActivity, QString()}}); });
    ASSERT_NE(MainBar(65), nullptr);
    ExpectOneUndoStep([&] { return Apply(65, blkCosts, {{blkCosts, QString()}}); });
    EXPECT_EQ(MainBar(65), nullptr) << "an entry without any text goes";
}

TEST_F(RowEditTest, NothingTypedIntoAnEmptyRowChangesNothing)
{
    const int steps = Document().UndoPosition();
    const plan_commands::RowEditResult result = Apply(66, blkActivity, {{blkActivity, QString()}});
    EXPECT_FALSE(result.Changed);
    EXPECT_EQ(MainBar(66), nullptr);
    EXPECT_EQ(Document().UndoPosition(), steps);
}

TEST_F(RowEditTest, ATypedStartMovesTheBarWithItsSuccessorsAndKeepsItsLength)
{
    ExpectOneUndoStep([&] { return Apply(59, blkStartDate, {{blkStartDate, DateToStr(MainBar(59)->StartDate + 7)}}); });
    EXPECT_EQ(Row(59), "Kran abbauen 01.04.-03.04.");
    EXPECT_EQ(Row(60), "Baustelle räumen 04.04.-09.04.");
    EXPECT_EQ(Row(61), "Rohbauabnahme 11.04.-17.04.");
    EXPECT_EQ(MainBar(59)->Duration, 3);
}

TEST_F(RowEditTest, AnEndTypedWhileTheStartIsShownChangesTheEnd)
{
    // Every cell of the row counts for a date: the start as the cell shows it is no change.
    const std::string before = Row(61);
    ExpectOneUndoStep([&] { return Apply(61, blkEndDate, {{blkEndDate, QStringLiteral("14.4.")}}); });
    EXPECT_EQ(Row(61), before.substr(0, before.size() - 6) + "14.04.");
}

TEST_F(RowEditTest, AnEndBeforeTheStartEndsTheBarOnItsFirstDayAndIsNotAccepted)
{
    const TDateTime start = MainBar(61)->StartDate;
    plan_commands::RowEditResult result;
    ExpectOneUndoStep([&] {
        result = Apply(61, blkEndDate, {{blkEndDate, DateToStr(start - 10)}});
        return result;
    });
    EXPECT_FALSE(result.Accepted);
    EXPECT_EQ(RowEditMoment(MainBar(61)->EndDate), RowEditMoment(std::floor(start) + 17.0 / 24));
}

TEST_F(RowEditTest, UnreadableValuesAreRefusedWithTheirMessageAndChangeNothing)
{
    struct Case {
        int row;
        int kind;
        QString typed;
        QString message;
    };
    const Case cases[] = {
        {61, blkStartDate, QStringLiteral("morgen"), QStringLiteral("„morgen“ ist kein gültiges Datum.")},
        {61, blkEndDate, QStringLiteral("31.13."), QStringLiteral("„31.13.“ ist kein gültiges Datum.")},
        {61, blkDuration, QStringLiteral("drei"), QStringLiteral("„drei“ ist keine gültige Dauer.")},
        {61, blkCosts, QStringLiteral("12x"), QStringLiteral("„12x“ ist keine gültige Zahl.")},
        {66, blkStartDate, QStringLiteral("bald"), QStringLiteral("„bald“ ist kein gültiges Datum.")},
        {66, blkSettledPercent, QStringLiteral("viel"), QStringLiteral("„viel“ ist keine gültige Zahl.")},
    };
    const QByteArray before = Saved();
    const int steps = Document().UndoPosition();
    for (const Case &c : cases) {
        const plan_commands::RowEditResult result = Apply(c.row, c.kind, {{c.kind, c.typed}});
        EXPECT_TRUE(result.Refused) << c.typed.toStdString();
        EXPECT_FALSE(result.Accepted);
        EXPECT_EQ(result.Message, c.message);
    }
    EXPECT_EQ(MainBar(66), nullptr);
    EXPECT_EQ(Document().UndoPosition(), steps);
    EXPECT_EQ(FirstDifference(Saved(), before), "");
}

TEST_F(RowEditTest, AmountsAreTakenWhenTheyChange)
{
    ExpectOneUndoStep([&] { return Apply(61, blkCosts, {{blkCosts, QStringLiteral("2500")}}); });
    EXPECT_DOUBLE_EQ(MainBar(61)->Costs, 2500);
    ExpectOneUndoStep([&] { return Apply(61, blkSettledPercent, {{blkSettledPercent, QStringLiteral("12,344")}}); });
    EXPECT_DOUBLE_EQ(MainBar(61)->SettledPercent, 12.344);
    // Cut to two decimals both are 12.34: no change, no undo step.
    const int steps = Document().UndoPosition();
    const plan_commands::RowEditResult same = Apply(61, blkSettledPercent, {{blkSettledPercent, QStringLiteral("12,341")}});
    EXPECT_FALSE(same.Changed);
    EXPECT_EQ(Document().UndoPosition(), steps);
    EXPECT_DOUBLE_EQ(MainBar(61)->SettledPercent, 12.344);
}

TEST_F(RowEditTest, AHealthAndSafetyTradeIsKeptAndAsksForTheRowsToBeRebuilt)
{
    AddTestColumns(Document(), {{"Gewerk", blkSiGeTrade}});
    for (const auto &layer : Document().Layers())
        for (const auto &bar : layer->Bars())
            TKX_ValueServices::RebuildFieldValues(Document(), *bar);
    Document().DocumentChanged();
    plan_commands::RowEditResult result;
    ExpectOneUndoStep([&] {
        result = Apply(61, blkSiGeTrade, {{blkSiGeTrade, QStringLiteral("Maurer")}});
        return result;
    });
    EXPECT_TRUE(result.RegroupedRows);
    const TKX_CalendarField *value = MainBar(61)->FieldByLink(blkSiGeTrade);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetText(), "Maurer");
    // Into an empty row it makes an entry that carries it.
    ExpectOneUndoStep([&] { return Apply(67, blkSiGeTrade, {{blkSiGeTrade, QStringLiteral("Zimmerer")}}); });
    ASSERT_NE(MainBar(67), nullptr);
    EXPECT_EQ(MainBar(67)->FieldByLink(blkSiGeTrade)->GetText(), "Zimmerer");
}

TEST_F(RowEditTest, ALayerThatIsNotEnabledRefusesEveryEdit)
{
    Layer().Enabled = false;
    const QByteArray before = Saved();
    const plan_commands::RowEditResult result = Apply(61, blkCosts, {{blkCosts, QStringLiteral("99")}});
    EXPECT_FALSE(result.Accepted);
    EXPECT_FALSE(result.Changed);
    EXPECT_EQ(FirstDifference(Saved(), before), "");
    Layer().Enabled = true;
}

TEST_F(RowEditTest, TheDefaultStartFollowsTheNearestDatedBarAboveOrTheFirstVisibleDay)
{
    // The milestone of row 63 stands on Monday 24 March: the next day.
    EXPECT_EQ(RowEditMoment(plan_commands::DefaultStartDate(Document(), *RowObject(66), Date(28, 2), true)),
              "25.03. 08:00");
    // Without the option: the day after the first visible day, on to Monday.
    EXPECT_EQ(RowEditMoment(plan_commands::DefaultStartDate(Document(), *RowObject(66), Date(28, 2), false)),
              "03.03. 08:00");
    EXPECT_EQ(plan_commands::PreviousRowBar(*RowObject(66)), MainBar(63));
}

namespace
{

// The road of the time-space example: 0 to 6.4 km; row 1's bar runs over the whole road.
class RowEditWayTest : public RowEditTest
{
protected:
    RowEditWayTest() : RowEditTest("zeitwege-ortsumgehung.kvd") {}

    TKX_TimeSpaceItem &Item(int row) { return *Document().TimeSpaceItems().ItemOfBar(MainBar(row)); }

    std::vector<double> Way(int row)
    {
        const TKX_TimeSpaceItem &item = Item(row);
        return {item.WayStart(), item.WayEnd(), item.Way(), double(item.Direction())};
    }
};

TEST_F(RowEditWayTest, TypedWayValuesMoveTheItemAndTheOtherValuesFollow)
{
    ASSERT_NE(Document().TimeSpaceItems().ItemOfBar(MainBar(1)), nullptr);
    ASSERT_EQ(Way(1), (std::vector<double>{0, 6.4, 6.4, 1}));
    struct Case {
        int kind;
        const char *typed;
        std::vector<double> way; // start, end, length, direction
    } cases[] = {
        // A start or end: the length follows; the unit shown in the cell is read past.
        {blkWayStart, "1,5 km", {1.5, 6.4, 4.9, 1}},
        {blkWayEnd, "3", {1.5, 3, 1.5, 1}},
        // A length: the end follows; a negative length runs against the chainage.
        {blkWayLength, "1,25", {1.5, 2.75, 1.25, 1}},
        {blkWayLength, "-1", {1.5, 0.5, 1, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ExpectOneUndoStep([&] { return Apply(1, c.kind, {{c.kind, QString::fromUtf8(c.typed)}}); });
        const std::vector<double> way = Way(1);
        ASSERT_EQ(way.size(), c.way.size());
        for (size_t i = 0; i < way.size(); ++i)
            EXPECT_NEAR(way[i], c.way[i], 1e-9) << i;
        EXPECT_EQ(Item(1).FixingMode, wfNone);
    }
    // The same number again changes nothing and makes no undo step.
    const int steps = Document().UndoPosition();
    const plan_commands::RowEditResult same = Apply(1, blkWayStart, {{blkWayStart, QStringLiteral("1,50 km")}});
    EXPECT_FALSE(same.Changed);
    EXPECT_EQ(Document().UndoPosition(), steps);
    // Undo brings the road of the item back.
    Document().Undo();
    Document().Undo();
    Document().Undo();
    Document().Undo();
    EXPECT_EQ(Way(1), (std::vector<double>{0, 6.4, 6.4, 1}));
}

// A typed start reads every cell of the row; the way cells show their values rounded to two
// decimals and must not be taken back as typed.
TEST_F(RowEditWayTest, AnEditOfTheDatesLeavesTheWayAsItIs)
{
    ExpectOneUndoStep([&] { return Apply(1, blkWayStart, {{blkWayStart, QStringLiteral("1,2345")}}); });
    const std::vector<double> before = Way(1);
    ASSERT_EQ(before[0], 1.2345);
    const TDateTime start = MainBar(1)->StartDate;
    ExpectOneUndoStep([&] {
        return Apply(1, blkStartDate, {{blkStartDate, QStringLiteral("11.03.2025")}, {blkWayStart, QStringLiteral("1,23 km")}});
    });
    EXPECT_GT(MainBar(1)->StartDate, start);
    EXPECT_EQ(Way(1), before);
}

TEST_F(RowEditWayTest, ATypedPerformanceGivesTheBarItsEnd)
{
    TKX_BarNode *bar = MainBar(1);
    const TDateTime start = bar->StartDate;
    ASSERT_EQ(bar->Duration, 5);
    // 6.4 km at 0.8 km a day take 8 working days.
    ExpectOneUndoStep([&] { return Apply(1, blkOutputRate, {{blkOutputRate, QStringLiteral("0,8 km/Tag")}}); });
    EXPECT_EQ(MainBar(1)->StartDate, start);
    EXPECT_EQ(MainBar(1)->Duration, 8);
    EXPECT_NEAR(Item(1).Performance(), 0.8, 1e-9);
    EXPECT_NEAR(Item(1).EndDate(), MainBar(1)->EndDate, 1e-9);
}

} // namespace

TEST_F(RowEditTest, TypedNumbersAreTakenWholeWithTheirSignOrRefused)
{
    // Row 61: "Rohbauabnahme", Friday 11.04. 08:00 to Thursday 17.04. 17:00, five working days.
    struct Case {
        int kind;
        QString typed;
        std::function<double(const TKX_BarNode &)> read;
        double stored;
    };
    const auto costs = [](const TKX_BarNode &bar) { return bar.Costs; };
    const auto settled = [](const TKX_BarNode &bar) { return bar.SettledPercent; };
    const auto minutes = [](const TKX_BarNode &bar) { return double(bar.DurationMinutes); };
    const Case cases[] = {
        {blkCosts, QStringLiteral("1234.56"), costs, 1234.56}, // a single "." is the decimal mark
        {blkCosts, QStringLiteral("1.234,56"), costs, 1234.56},
        {blkCosts, QStringLiteral("1e6"), costs, 1e6},
        {blkCosts, QStringLiteral("-5"), costs, -5},
        {blkCosts, QStringLiteral("\u22127,5"), costs, -7.5},
        {blkSettledPercent, QStringLiteral("-10 %"), settled, -10},
        // Minutes go to the nearest quarter hour and the bar holds them: 130 gives 135.
        {blkDurationMinutes, QStringLiteral("130"), minutes, 135},
    };
    for (const Case &c : cases) {
        const plan_commands::RowEditResult result = Apply(61, c.kind, {{c.kind, c.typed}});
        EXPECT_FALSE(result.Refused) << c.typed.toStdString();
        EXPECT_DOUBLE_EQ(c.read(*MainBar(61)), c.stored) << c.typed.toStdString();
    }
}

TEST_F(RowEditTest, ANegativeDurationKeepsTheEndAndCountsTheStartBack)
{
    // A bar of its own (no links hold it): Monday 07.04. to Friday 11.04., five working days.
    Apply(66, blkStartDate, {{blkStartDate, QStringLiteral("7.4.2025")}, {blkDuration, QStringLiteral("5")}});
    ASSERT_EQ(Dates(66), "07.04. 08:00 - 11.04. 17:00 (5)");
    ExpectOneUndoStep([&] { return Apply(66, blkDuration, {{blkDuration, QStringLiteral("-2")}}); });
    // Two working days back to the end: Thursday and Friday.
    EXPECT_EQ(Dates(66), "10.04. 08:00 - 11.04. 17:00 (2)");
}

TEST_F(RowEditTest, WhatDoesNotFitIsRefusedWithItsMessageAndChangesNothing)
{
    struct Case {
        int row;
        int kind;
        QString typed;
        QString message;
    };
    const QString frame = QStringLiteral("Der Projektzeitrahmen wird überschritten, die Aktion wird Rückgängig gemacht !!!");
    const Case cases[] = {
        // A new row's duration beyond the plan's frame (01.01.2025 to 28.12.2025): the frame
        // stays the plan's.
        {66, blkDuration, QStringLiteral("400"), frame},
        {66, blkDuration, QStringLiteral("99999"), frame},
        {66, blkDurationMinutes, QStringLiteral("999999999"), frame},
        // Decimals and numbers too long for a count are no durations.
        {66, blkDuration, QStringLiteral("1,5"), QStringLiteral("„1,5“ ist keine gültige Dauer.")},
        {61, blkDuration, QStringLiteral("1,5"), QStringLiteral("„1,5“ ist keine gültige Dauer.")},
        {61, blkDurationMinutes, QStringLiteral("1.5"), QStringLiteral("„1.5“ ist keine gültige Dauer.")},
        {66, blkDuration, QStringLiteral("12345678901"), QStringLiteral("„12345678901“ ist keine gültige Dauer.")},
        // A day the month lacks, a time the day lacks.
        {61, blkStartDate, QStringLiteral("31.02.2025"), QStringLiteral("„31.02.2025“ ist kein gültiges Datum.")},
        {61, blkStartTime, QStringLiteral("25:00"), QStringLiteral("„25:00“ ist keine gültige Uhrzeit.")},
        {61, blkEndTime, QStringLiteral("12:75"), QStringLiteral("„12:75“ ist keine gültige Uhrzeit.")},
        {61, blkCosts, QStringLiteral("1-2"), QStringLiteral("„1-2“ ist keine gültige Zahl.")},
    };
    const QByteArray before = Saved();
    const int steps = Document().UndoPosition();
    for (const Case &c : cases) {
        const plan_commands::RowEditResult result = Apply(c.row, c.kind, {{c.kind, c.typed}});
        EXPECT_TRUE(result.Refused) << c.typed.toStdString();
        EXPECT_TRUE(result.Unreadable) << c.typed.toStdString();
        EXPECT_EQ(result.Message, c.message);
    }
    EXPECT_EQ(MainBar(66), nullptr);
    EXPECT_EQ(Document().UndoPosition(), steps);
    EXPECT_EQ(FirstDifference(Saved(), before), "");
}

// A new main layer beside the working layer: what is typed into its rows stays there. The
// activity column is merged over the layers, so a bar made there takes the working layer's
// name when none is typed, but a name typed there never renames the working layer's activity;
// the company column is not merged and stays apart either way.
TEST_F(RowEditTest, WhatIsTypedIntoASecondLayersRowNeverRenamesTheWorkingLayersActivity)
{
    constexpr int kCompanyColumn = 4; // "Firma", a column of its own kind that is not merged
    TKX_NewLayer settings;
    settings.Caption = QStringLiteral("Neuer Hauptlayer");
    settings.Category = latMainLayer;
    const int layer = Document().Layers().AddLayer(settings);
    ASSERT_GT(layer, 0);
    ASSERT_EQ(MainBar(2, layer), nullptr);
    ASSERT_EQ(ValueOf(2, 0, blkActivity), "Bauzaun stellen");
    const std::string company = ValueOf(2, 0, kCompanyColumn);
    ASSERT_EQ(company, "Bau Schäfer GmbH, 0711 123456");

    struct Case {
        const char *what;
        int row;
        int edited;
        std::map<int, QString> texts;
        std::string working; // the working layer's activity afterwards
        std::string made;    // the new layer's activity afterwards
    } cases[] = {
        {"a name", 2, blkActivity, {{blkActivity, QStringLiteral("Neue Schicht B")}, {blkStartDate, QStringLiteral("3.3.")}},
         "Bauzaun stellen", "Neue Schicht B"},
        {"no name", 3, blkStartDate, {{blkStartDate, QStringLiteral("4.3.")}}, "Baustrom und Bauwasser",
         "Baustrom und Bauwasser"},
        {"another company", 2, kCompanyColumn, {{kCompanyColumn, QStringLiteral("Gerüstbau Maier")}}, "Bauzaun stellen",
         "Neue Schicht B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const plan_commands::RowEditResult result = ApplyOnLayer(layer, c.row, c.edited, c.texts);
        EXPECT_TRUE(result.Accepted) << result.Message.toStdString();
        EXPECT_EQ(ValueOf(c.row, 0, blkActivity), c.working);
        EXPECT_EQ(ValueOf(c.row, layer, blkActivity), c.made);
        EXPECT_EQ(ValueOf(2, 0, kCompanyColumn), company);
    }
    EXPECT_EQ(ValueOf(2, layer, kCompanyColumn), "Gerüstbau Maier");
}
