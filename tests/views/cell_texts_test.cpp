/*
 * Checks which text a bar's table cell shows for each link kind, and when it has none. A cell can
 * be written from the value as it is stored, or from the bar, in which case RefreshFromBar first
 * writes the bar's properties into the value and CellText then formats it. An answer without a
 * value means the cell gets no text from here, which is not the same as an empty text. The tests
 * set the stored value, the bar or its time-space item and compare the two ways. The later ones
 * also hold that a refresh writes only what changed.
 */
#include "views/cell_texts.h"

#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/support/bar_test_fixture.h"
#include "document/timespace/time_space_list.h"
#include "foundation/conversion_helpers.h"
#include "foundation/locale_settings.h"
#include "foundation/number_format.h"

namespace
{

class CellTextsTest : public BarFixture
{
protected:
    // A bar with one value per link kind of the cases below (columns named after their kind).
    TKX_BarNode *BarWithColumns(std::initializer_list<int> kinds)
    {
        for (int kind : kinds)
            AddColumn(QStringLiteral("K%1").arg(kind), kind);
        TKX_BarNode *bar = NewBar(Day(3, 4), 5);
        bar->Currency = QStringLiteral("EUR");
        return bar;
    }

    // Makes the cell's text as the given writer would. Writing from the bar changes the stored
    // value, so a later call with AsStored sees what the refresh left. A missing value fails the
    // test and gives a marker text, and nothing is dereferenced.
    static std::optional<QString> Text(const TKX_BarNode &bar, int kind, TKX_CellWriter writer)
    {
        TKX_CalendarField *value = bar.FieldByLink(kind);
        EXPECT_NE(value, nullptr) << kind;
        if (!value)
            return QStringLiteral("<no value>");
        if (writer == TKX_CellWriter::FromBar)
            TKX_CellTexts::RefreshFromBar(bar, *value);
        return TKX_CellTexts::CellText(bar, *value, writer);
    }
};

TEST_F(CellTextsTest, DurationsCarryTheUnitOfTheDurationType)
{
    // 2400 minutes are the 5 days at 480 minutes each. Number and minutes stay the same for the
    // three duration types, and only the unit follows the type.
    TKX_BarNode *bar = BarWithColumns({blkDuration, blkDurationMinutes});
    struct Case {
        TKX_DurationType type;
        int kind;
        const char *want;
    } cases[] = {
        {TKX_DurationType::WorkingDays, blkDuration, "5 at"},
        {TKX_DurationType::ActualWorkingDays, blkDuration, "5 tt"},
        {TKX_DurationType::CalendarDays, blkDuration, "5 kt"},
        {TKX_DurationType::WorkingDays, blkDurationMinutes, "2400 am"},
        {TKX_DurationType::ActualWorkingDays, blkDurationMinutes, "2400 tm"},
        {TKX_DurationType::CalendarDays, blkDurationMinutes, "2400 km"},
    };
    for (const Case &c : cases) {
        // The type changes while the value still holds what the last refresh wrote. The stored
        // text must therefore be the number without a unit: a text that has one, such as 7 kt in a
        // later test, would keep the old unit.
        bar->DurationType = c.type;
        for (TKX_CellWriter writer : {TKX_CellWriter::AsStored, TKX_CellWriter::FromBar})
            EXPECT_EQ(Text(*bar, c.kind, writer), QString::fromLatin1(c.want)) << int(c.type) << " " << c.kind;
    }
}

TEST_F(CellTextsTest, AMilestoneShowsZeroDays)
{
    TKX_BarNode *bar = BarWithColumns({blkDuration});
    // Only the kind changes here. The bar was made with 5 days, yet the cell has to show 0.
    bar->Kind = bkMilestone;
    EXPECT_EQ(Text(*bar, blkDuration, TKX_CellWriter::FromBar), QStringLiteral("0 at"));
}

TEST_F(CellTextsTest, ADurationTextWithItsUnitStaysAsItIs)
{
    TKX_BarNode *bar = BarWithColumns({blkDuration});
    // The bar would give at as the unit, as the milestone test shows. A unit already in the text
    // wins, no second one is added, and the bar's own 5 days are not read.
    bar->FieldByLink(blkDuration)->SetValue(QStringLiteral("7 kt"));
    EXPECT_EQ(Text(*bar, blkDuration, TKX_CellWriter::AsStored), QStringLiteral("7 kt"));
}

TEST_F(CellTextsTest, AmountsUnderGermanNumberSettings)
{
    TKX_BarNode *bar = BarWithColumns({blkCosts, blkSettledAmount, blkSettledPercent, blkDonePercent});
    struct Case {
        int kind;
        // Point and comma are both read as the decimal sign here, so 1234.5 and 1234,5 give the
        // same amount. An empty or unreadable text counts as 0 and still shows its unit.
        const char *stored;
        const char *want;
    } cases[] = {
        {blkCosts, "1234.5", "1.234,50 EUR"},
        {blkCosts, "1234,5", "1.234,50 EUR"},
        {blkCosts, "", "0,00 EUR"},
        {blkCosts, "abc", "0,00 EUR"},
        {blkSettledAmount, "1000000", "1.000.000,00 EUR"},
        {blkSettledPercent, "12.5", "12,50 %"},
        {blkDonePercent, "100", "100,00 %"},
    };
    for (const Case &c : cases) {
        // Writes the stored text only; the bar's own amounts stay as they are, and AsStored does
        // not refresh from them.
        bar->FieldByLink(c.kind)->SetValue(QString::fromLatin1(c.stored));
        EXPECT_EQ(Text(*bar, c.kind, TKX_CellWriter::AsStored), QString::fromLatin1(c.want))
            << c.kind << " " << c.stored;
    }
}

// Short amounts are regrouped as text; every text must show as reading it as a number and
// writing that with two decimals shows it, under German and US settings.
TEST_F(CellTextsTest, AmountsShowAsTheirNumberWithTwoDecimals)
{
    TKX_BarNode *bar = BarWithColumns({blkCosts, blkDonePercent});
    // The texts sit where regrouping could go wrong: three and four digits around the first
    // separator, very long numbers, minus zero, leading zeros, a separator with no digits on one
    // side, more than two decimals, blanks, a plus sign, an exponent and texts that are no number.
    const char *stored[] = {"0", "5", "12", "123", "1234", "12345", "123456", "1234567", "1234567890123",
                            "12345678901234", "-1", "-999", "-1000", "-0", "-0,5", "-0.5", "0,5", "0.5",
                            "0,05", "12,5", "12.5", "12,50", "12,345", "12.345", "1.234,5", "1,234.5",
                            "007", "0,", ",5", ".5", "12,", " 12", "12 ", "+12", "1e3", "abc", "",
                            "99999,99", "-1234567890123,99", "1234567890123,99"};
    for (const TKX_LocaleSettings &settings : {TKX_LocaleSettings::German(), TKX_LocaleSettings::EnglishUS()}) {
        // The settings hold for one round of the loop. When the scope ends the earlier ones are
        // back, which the German spot checks after the loop depend on.
        const TKX_LocaleSettingsScope scope(settings);
        for (const char *text : stored) {
            const QString value = QString::fromLatin1(text);
            // The expected text comes the long way, by reading a number and writing it with two
            // decimals, so the test needs no table of results. An empty text is read as 0.
            const QString amount = FloatToStrNumber(StrToFloatSafe(value.isEmpty() ? QStringLiteral("0") : value), 2);
            bar->FieldByLink(blkCosts)->SetValue(value);
            bar->FieldByLink(blkDonePercent)->SetValue(value);
            EXPECT_EQ(Text(*bar, blkCosts, TKX_CellWriter::AsStored), amount + QStringLiteral(" EUR"))
                << text << " " << settings.DecimalSeparator.toLatin1();
            EXPECT_EQ(Text(*bar, blkDonePercent, TKX_CellWriter::AsStored), amount + QStringLiteral(" %"))
                << text << " " << settings.DecimalSeparator.toLatin1();
        }
    }
    // Spot checks of what that gives.
    bar->FieldByLink(blkCosts)->SetValue(QStringLiteral("-1234567,5"));
    // Seven digits get two grouping points, the minus sign stays in front, and the single decimal
    // is filled up to two.
    EXPECT_EQ(Text(*bar, blkCosts, TKX_CellWriter::AsStored), QStringLiteral("-1.234.567,50 EUR"));
    bar->Currency = QStringLiteral("Schweizer Franken (CHF)"); // longer than most currency texts
    bar->FieldByLink(blkCosts)->SetValue(QStringLiteral("0,05"));
    EXPECT_EQ(Text(*bar, blkCosts, TKX_CellWriter::AsStored), QStringLiteral("0,05 Schweizer Franken (CHF)"));
}

TEST_F(CellTextsTest, AmountsRefreshedFromTheBar)
{
    TKX_BarNode *bar = BarWithColumns({blkCosts, blkSettledPercent});
    // Set on the bar, not on the values, so the expected texts can only appear if the refresh
    // carries them over.
    bar->SetTotalAmount(1234.5);
    bar->SetSettledPercent(12.5);
    EXPECT_EQ(Text(*bar, blkCosts, TKX_CellWriter::FromBar), QStringLiteral("1.234,50 EUR"));
    EXPECT_EQ(Text(*bar, blkSettledPercent, TKX_CellWriter::FromBar), QStringLiteral("12,50 %"));
}

TEST_F(CellTextsTest, ActualDatesOnlyWhenTheyReadAsADate)
{
    TKX_BarNode *bar = BarWithColumns({blkActualStart});
    struct Case {
        // 0, an empty text and a text that is no date give a cell with an empty text. An answer
        // without a value would not equal the empty string, so the test tells the two apart.
        const char *stored;
        const char *want;
    } cases[] = {
        {"15.03.2024", "15.03.2024"},
        {"0", ""},
        {"", ""},
        {"kein Datum", ""},
    };
    for (const Case &c : cases) {
        bar->FieldByLink(blkActualStart)->SetValue(QString::fromLatin1(c.stored));
        EXPECT_EQ(Text(*bar, blkActualStart, TKX_CellWriter::AsStored), QString::fromLatin1(c.want)) << c.stored;
    }
}

TEST_F(CellTextsTest, DatesAndTimesRefreshedFromTheBar)
{
    TKX_BarNode *bar = BarWithColumns({blkStartDate, blkEndDate, blkStartTime, blkEndTime, blkReportDate});
    // Five working days from Monday 4 March, with the first day counted, end on Friday 8 March.
    EXPECT_EQ(Text(*bar, blkStartDate, TKX_CellWriter::FromBar), QStringLiteral("04.03.2024"));
    EXPECT_EQ(Text(*bar, blkEndDate, TKX_CellWriter::FromBar), QStringLiteral("08.03.2024"));
    EXPECT_EQ(Text(*bar, blkStartTime, TKX_CellWriter::FromBar), QStringLiteral("08:00"));
    EXPECT_EQ(Text(*bar, blkEndTime, TKX_CellWriter::FromBar), QStringLiteral("17:00"));
    // A report date of 0 leaves the value as it was: empty.
    EXPECT_EQ(Text(*bar, blkReportDate, TKX_CellWriter::FromBar), QString());
}

// An undated entry has no date cells; the two writers differ in the minutes and actual dates.
TEST_F(CellTextsTest, UndatedEntriesLeaveTheirDateCellsOut)
{
    TKX_BarNode *bar = BarWithColumns({blkStartDate, blkEndDate, blkDuration, blkDurationMinutes, blkStartTime,
                                       blkEndTime, blkActualStart, blkActivity});
    // The bar was made with dates and a duration and keeps them; the change of kind alone must
    // take the cells away.
    bar->Kind = bkUndated;
    bar->FieldByLink(blkActivity)->SetValue(QStringLiteral("Mauern"));
    // CellText is called directly here, without the refresh that Text would do first, so the
    // answers depend only on the bar's kind, the stored value and the writer.
    for (int kind : {blkStartDate, blkEndDate, blkDuration, blkStartTime, blkEndTime})
        for (TKX_CellWriter writer : {TKX_CellWriter::AsStored, TKX_CellWriter::FromBar})
            EXPECT_EQ(TKX_CellTexts::CellText(*bar, *bar->FieldByLink(kind), writer), std::nullopt) << kind;
    // The minutes have no cell when written as stored, but show 0 with the unit when written from
    // the bar.
    EXPECT_EQ(TKX_CellTexts::CellText(*bar, *bar->FieldByLink(blkDurationMinutes), TKX_CellWriter::AsStored),
              std::nullopt);
    EXPECT_EQ(TKX_CellTexts::CellText(*bar, *bar->FieldByLink(blkDurationMinutes), TKX_CellWriter::FromBar),
              QStringLiteral("0 am"));
    // Actual dates go the other way round: no cell when written from the bar, an empty text when
    // written as stored. Merging the two writers would change what undated rows show.
    EXPECT_EQ(TKX_CellTexts::CellText(*bar, *bar->FieldByLink(blkActualStart), TKX_CellWriter::FromBar),
              std::nullopt);
    EXPECT_EQ(TKX_CellTexts::CellText(*bar, *bar->FieldByLink(blkActualStart), TKX_CellWriter::AsStored),
              QString());
    // Kinds that have nothing to do with dates keep their cells on an undated entry.
    EXPECT_EQ(TKX_CellTexts::CellText(*bar, *bar->FieldByLink(blkActivity), TKX_CellWriter::FromBar),
              QStringLiteral("Mauern"));
}

TEST_F(CellTextsTest, RowNumberAndCoordinationCellsAreLeftToTheTable)
{
    TKX_BarNode *bar = BarWithColumns({blkCoordination, 43});
    bar->SetCoordination(QStringLiteral("KREIS;255"));
    // No text is given for the cell, yet the refresh still stores the bar's coordination in the
    // value, as the next check shows.
    EXPECT_EQ(Text(*bar, blkCoordination, TKX_CellWriter::FromBar), std::nullopt);
    EXPECT_EQ(bar->FieldByLink(blkCoordination)->GetText(), QStringLiteral("KREIS;255"));
    EXPECT_EQ(Text(*bar, 43, TKX_CellWriter::AsStored), std::nullopt);
}

} // namespace

namespace
{

// Way start, end, length and performance show the unit of the bar's time-space item; a bar
// without an item has no such cell.
TEST_F(CellTextsTest, WayQuantitiesCarryTheUnitOfTheBarsTimeSpaceItem)
{
    TKX_BarNode *bar = BarWithColumns({blkWayStart, blkWayEnd, blkWayLength, blkOutputRate});
    // The columns and their values exist at this point, but the bar has no time-space item yet.
    for (int kind : {blkWayStart, blkWayEnd, blkWayLength, blkOutputRate})
        EXPECT_EQ(Text(*bar, kind, TKX_CellWriter::FromBar), std::nullopt) << kind;
    TKX_TimeSpaceItem *item = m_document.TimeSpaceItems().AddBarItem(bar);
    ASSERT_NE(item, nullptr);
    item->SetMeasurement(wuMetre);
    item->SetWayStart(1200);
    item->SetWayEnd(450.5);
    // The length from 1200 to 450.5 is -749.5, as the way runs backwards. The cell shows 749,50 m
    // without the sign.
    item->SetWayLength(-749.5);
    item->SetPerformance(12.5);
    struct Case {
        int kind;
        const char *want;
    } cases[] = {
        {blkWayStart, "1.200,00 m"},
        {blkWayEnd, "450,50 m"},
        {blkWayLength, "749,50 m"},
        {blkOutputRate, "12,50 m/Tag"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Text(*bar, c.kind, TKX_CellWriter::FromBar), QString::fromUtf8(c.want)) << c.kind;
    // The bar's own texts of the columns show the unit as well.
    QString shown;
    // The bar's own text is not the cell's text: it writes only the decimals there are, 12,5
    // against 12,50, and no grouping point, 1200 against 1.200,00.
    bar->FormatFieldValue(bar->FieldByLink(blkOutputRate), nullptr, QString(), shown);
    EXPECT_EQ(shown, QStringLiteral("12,5 m/Tag"));
    // Changing the unit does not convert the number: the 1200 entered as metres is shown as 1200
    // ft.
    item->SetMeasurement(wuFoot);
    bar->FormatFieldValue(bar->FieldByLink(blkWayStart), nullptr, QString(), shown);
    EXPECT_EQ(shown, QStringLiteral("1200 ft"));
}

} // namespace

namespace
{

// A plan file keeps the way in the bars' time-space items and leaves their way columns empty:
// a row written as stored (a plan just opened) shows the item's way as a row written from the
// bar does, not the empty value read as 0.
TEST_F(CellTextsTest, WayCellsShowTheItemsWayAlsoWhenWrittenAsStored)
{
    TKX_BarNode *bar = BarWithColumns({blkWayStart, blkWayEnd, blkWayLength, blkOutputRate});
    TKX_TimeSpaceItem *item = m_document.TimeSpaceItems().AddBarItem(bar);
    ASSERT_NE(item, nullptr);
    // No unit is set on this item, and the expected texts show that it then counts in kilometres.
    item->SetWayStart(3.2);
    item->SetWayEnd(6.4);
    item->SetWayLength(3.2);
    // No performance is set either, so the rate has to follow from length and duration: 3.2 km in
    // 25 days are 0.128 km a day. The bar's own text shows 0,128 and the cell, with two decimals,
    // 0,13.
    item->SetDuration(25);
    // Empties the stored values after the item is filled, so that a text made from the value alone
    // could only show 0 or nothing.
    for (int kind : {blkWayStart, blkWayEnd, blkWayLength, blkOutputRate})
        bar->FieldByLink(kind)->SetValue(QString());
    // The bar's own text of a column (its bar texts, the printout) shows the item's way too.
    QString own;
    bar->FormatFieldValue(bar->FieldByLink(blkWayEnd), nullptr, QString(), own);
    // Compared as standard strings, which the test framework prints readably when they differ.
    EXPECT_EQ(own.toStdString(), "6,4 km");
    bar->FormatFieldValue(bar->FieldByLink(blkOutputRate), nullptr, QString(), own);
    EXPECT_EQ(own.toStdString(), "0,128 km/Tag");
    struct Case {
        int kind;
        const char *want;
    } cases[] = {
        {blkWayStart, "3,20 km"},
        {blkWayEnd, "6,40 km"},
        {blkWayLength, "3,20 km"},
        {blkOutputRate, "0,13 km/Tag"},
    };
    // As stored must come first: the round from the bar refreshes the values, and after it the
    // stored texts would no longer be empty.
    for (TKX_CellWriter writer : {TKX_CellWriter::AsStored, TKX_CellWriter::FromBar})
        for (const Case &c : cases)
            EXPECT_EQ(Text(*bar, c.kind, writer).value_or(QStringLiteral("<no cell>")).toStdString(), c.want)
                << c.kind << (writer == TKX_CellWriter::AsStored ? " as stored" : " from the bar");
}

// A refresh stores only what changed: values that hold their bar's texts already are left as
// they are, and so is the bar's mark of what it writes; a moved bar's dates are stored anew.
TEST_F(CellTextsTest, ARefreshStoresOnlyTheValuesWhoseTextsChanged)
{
    // The order matters further down, where the first two texts are taken to be the start and the
    // end date.
    const std::initializer_list<int> kinds = {blkStartDate, blkEndDate, blkDuration, blkDurationMinutes,
                                              blkStartTime, blkEndTime, blkCosts,    blkSettledAmount,
                                              blkSettledPercent, blkDonePercent, blkActualStart, blkCoordination};
    TKX_BarNode *bar = BarWithColumns(kinds);
    bar->SetTotalAmount(1234.5);
    bar->ActualStart = Day(3, 5);
    // The captured copy of the list shares the array of the original, which lives to the end of
    // the test.
    const auto refresh = [bar, kinds] {
        for (int kind : kinds)
            TKX_CellTexts::RefreshFromBar(*bar, *bar->FieldByLink(kind));
    };
    const auto texts = [bar, kinds] {
        QStringList all;
        for (int kind : kinds)
            all << bar->FieldByLink(kind)->FileText();
        return all;
    };
    // The first refresh may still write, so the texts and the mark to compare with are taken after
    // it. The second one then finds each value up to date.
    refresh();
    const QStringList before = texts();
    const quint64 mark = bar->ContentMark();
    refresh();
    EXPECT_EQ(bar->ContentMark(), mark) << "nothing changed";
    EXPECT_EQ(texts(), before);

    // Whole values are days, so adding 7 moves both dates by a week. Weekday, times and duration
    // stay the same, and only the two date texts should change.
    bar->StartDate += 7;
    bar->EndDate += 7;
    refresh();
    EXPECT_NE(bar->ContentMark(), mark);
    QStringList moved = before;
    // Only the date inside the stored text is swapped, and the rest of it is expected to stay as
    // it was. Comparing the whole list also shows that no other column was written differently.
    moved[0].replace(QStringLiteral("04.03.2024"), QStringLiteral("11.03.2024"));
    moved[1].replace(QStringLiteral("08.03.2024"), QStringLiteral("15.03.2024"));
    EXPECT_EQ(texts(), moved);
}

// The kinds told to show their value's stored text alone are exactly those whose cells neither
// refreshing from the bar nor making the cell text changes: every other kind reads a property of
// the bar (here all set to something else than the value's text).
TEST_F(CellTextsTest, KindsShownAsStoredReadNothingOfTheBar)
{
    constexpr int kLastKind = 64;
    std::vector<int> kinds;
    for (int kind = 0; kind <= kLastKind; ++kind)
        kinds.push_back(kind);
    // One column for each number from 0 to 64, whether or not the kind has a special meaning, so
    // none can be left out.
    for (int kind : kinds)
        AddColumn(QStringLiteral("K%1").arg(kind), kind);
    TKX_BarNode *bar = NewBar(Day(3, 4), 5);
    // Each property set here differs from the text put into the values below. One left at its
    // default could hide that a kind reads it.
    bar->Currency = QStringLiteral("EUR");
    bar->SetTotalAmount(1234.5);
    bar->SetSettledAmount(200);
    bar->SetSettledPercent(12.5);
    bar->SetDonePercent(40);
    bar->ActualStart = Day(3, 5);
    bar->ForecastEnd = Day(3, 12);
    bar->ReportDate = Day(3, 6);
    bar->SetCoordination(QStringLiteral("KREIS;255"));
    int asStored = 0;
    for (int kind : kinds) {
        TKX_CalendarField *value = bar->FieldValues().FindByDisplayName(QStringLiteral("K%1").arg(kind));
        ASSERT_NE(value, nullptr) << kind;
        value->SetValue(QStringLiteral("Eigener Text"));
        TKX_CellTexts::RefreshFromBar(*bar, *value, kind);
        // A kind counts as unchanged only if the refresh leaves the stored text alone and the cell
        // shows the same text. A kind without a cell compares as different and so counts as
        // changed.
        const bool unchanged = value->GetText() == QStringLiteral("Eigener Text") &&
                               TKX_CellTexts::CellText(*bar, *value, TKX_CellWriter::FromBar, kind) ==
                                   QStringLiteral("Eigener Text");
        EXPECT_EQ(TKX_CellTexts::ShownAsStored(kind), unchanged) << kind;
        asStored += unchanged ? 1 : 0;
    }
    // 65 kinds less the 19 that read the bar or have no cell make 46. The fixed number also
    // catches a kind that changes in the code and in ShownAsStored at the same time, which the
    // comparison in the loop would let pass.
    EXPECT_EQ(asStored, kLastKind + 1 - 19);
}

} // namespace
