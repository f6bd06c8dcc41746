/*
 * Checks how text typed into a table cell is read, applied to a bar and shown again. Most tests go
 * through Apply, which answers whether the text was accepted and what the cell shows afterwards,
 * and then look at the bar itself. The fixture gives each test a new bar with a known start,
 * duration and currency, so edits do not carry over between tests, though they do between the
 * cases inside one. The last test needs no bar: it only turns a cell's text into the text an
 * editor starts with.
 */
#include "views/cell_edit.h"

#include "document/bars/calendar_field.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/support/bar_test_fixture.h"
#include "foundation/date_format.h"

#include <cmath>

namespace
{

class CellEditTest : public BarFixture
{
protected:
    // The expected texts below rest on these values: a start on 4 March 2024 and EUR as the unit
    // of the costs. The column named Bemerkung has link 0, which makes it the one used for plain
    // text.
    CellEditTest()
    {
        AddColumn(QStringLiteral("Start"), blkStartDate);
        AddColumn(QStringLiteral("Ende"), blkEndDate);
        AddColumn(QStringLiteral("Dauer"), blkDuration);
        AddColumn(QStringLiteral("Kosten"), blkCosts);
        AddColumn(QStringLiteral("Ist-Start"), blkActualStart);
        AddColumn(QStringLiteral("Vorgang"), blkActivity);
        AddColumn(QStringLiteral("Bemerkung"), 0);
        m_bar = NewBar(Day(3, 4), 5);
        m_bar->Currency = QStringLiteral("EUR");
    }

    // Finds a column by its title, which must be one of those the constructor adds. The reference
    // is const, so tests that change a column cast that away.
    const TKX_ProfilField &Column(const char *name) const
    {
        TKX_ProfilField *field = m_document.Profile().FindByName(QString::fromLatin1(name));
        EXPECT_NE(field, nullptr) << name;
        return *field;
    }

    TKX_BarNode *m_bar = nullptr;
};

TEST_F(CellEditTest, GermanDateFormsAreRead)
{
    // "now" is Monday 4 March 2024.
    struct Case {
        const char *typed;
        // An empty optional stands for a text that must be refused. The year left out in 1.3.
        // comes from the clock, 24 is read as 2024, and blanks around the date do not matter.
        // 31.2.2024 is refused and does not roll over into March.
        std::optional<TDateTime> want;
    } cases[] = {
        {"1.3.", EncodeDate(2024, 3, 1)},
        {"01.03.24", EncodeDate(2024, 3, 1)},
        {"1.3.2024", EncodeDate(2024, 3, 1)},
        {" 12.04.2024 ", EncodeDate(2024, 4, 12)},
        {"", std::nullopt},
        {"morgen", std::nullopt},
        {"31.2.2024", std::nullopt},
        {"1.13.", std::nullopt},
        {"abc.def", std::nullopt},
        {"13.13.2024", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<TDateTime> got = TKX_CellEdit::ReadDate(QString::fromLatin1(c.typed));
        // Stops the test on a mismatch, because the comparison below reads the wanted date
        // whenever one was read.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.typed;
        if (got) {
            // The whole part of a date value is the day and the fraction the time, so rounding
            // down compares days only.
            EXPECT_DOUBLE_EQ(std::floor(*got), *c.want) << c.typed;
        }
    }
}

TEST_F(CellEditTest, TypedStartDatesReachTheBar)
{
    for (const char *typed : {"11.3.", "11.03.24", "11.3.2024"}) {
        // Back to 4 March at 8:00 before each form; otherwise the 11 March left by the previous
        // form would let a later one pass without having any effect.
        m_bar->SetStartDate(Day(3, 4, 8));
        const TKX_CellEditResult result = TKX_CellEdit::Apply(*m_bar, Column("Start"), QString::fromLatin1(typed));
        EXPECT_TRUE(result.Accepted) << typed;
        EXPECT_DOUBLE_EQ(std::floor(m_bar->StartDate), Day(3, 11)) << typed;
        // The cell shows the full date with a four-digit year whichever short form was typed.
        EXPECT_EQ(result.CellText, QStringLiteral("11.03.2024")) << typed;
    }
}

TEST_F(CellEditTest, AnUnreadableDateIsRefusedAndNothingChanges)
{
    const TDateTime start = m_bar->StartDate;
    const TDateTime end = m_bar->EndDate;
    for (const char *typed : {"morgen", "1.13.", "13.13.2024"}) {
        const TKX_CellEditResult result = TKX_CellEdit::Apply(*m_bar, Column("Start"), QString::fromLatin1(typed));
        EXPECT_FALSE(result.Accepted) << typed;
        // A refused edit answers with the text of the date the bar still has, not with what was
        // typed.
        EXPECT_EQ(result.CellText, QStringLiteral("04.03.2024")) << typed;
        EXPECT_DOUBLE_EQ(m_bar->StartDate, start) << typed;
        EXPECT_DOUBLE_EQ(m_bar->EndDate, end) << typed;
    }
    // An empty start date is refused like an unreadable one, whereas an empty Ist-Start is
    // accepted in the next test and clears the date.
    EXPECT_FALSE(TKX_CellEdit::Apply(*m_bar, Column("Start"), QString()).Accepted);
    EXPECT_DOUBLE_EQ(m_bar->StartDate, start);
}

TEST_F(CellEditTest, DurationsAmountsAndTextsReachTheBar)
{
    // The cases run in order on the same bar and build on each other: viel is refused and shows
    // the 2.000,00 EUR of the case before it, and the last case clears the actual start set just
    // above it.
    struct Case {
        const char *column;
        const char *typed;
        bool accepted;
        const char *shown;
    } cases[] = {
        {"Dauer", "3", true, "3 at"},
        {"Dauer", "7 at", true, "7 at"},
        {"Kosten", "1234,5", true, "1.234,50 EUR"},
        {"Kosten", "2.000,00 EUR", true, "2.000,00 EUR"},
        {"Kosten", "viel", false, "2.000,00 EUR"},
        {"Vorgang", "Mauern", true, "Mauern"},
        {"Ist-Start", "5.3.", true, "05.03.2024"},
        {"Ist-Start", "", true, ""},
    };
    for (const Case &c : cases) {
        const TKX_CellEditResult result =
            TKX_CellEdit::Apply(*m_bar, Column(c.column), QString::fromUtf8(c.typed));
        EXPECT_EQ(result.Accepted, c.accepted) << c.column << " " << c.typed;
        EXPECT_EQ(result.CellText, QString::fromUtf8(c.shown)) << c.column << " " << c.typed;
    }
    // What the last accepted case of each column left behind: 7 from 7 at, 2000 from the amount
    // before the refused one, and 0 for the emptied actual start.
    EXPECT_EQ(m_bar->Duration, 7);
    EXPECT_DOUBLE_EQ(m_bar->Costs, 2000);
    EXPECT_EQ(m_bar->GetActivityPlainText(), QStringLiteral("Mauern"));
    EXPECT_DOUBLE_EQ(m_bar->ActualStart, 0);
}

TEST_F(CellEditTest, PlainTextsAreCutToTheDisplayLength)
{
    // The column belongs to the document, which is not const, so casting const away to set its
    // length is well defined.
    TKX_ProfilField &note = const_cast<TKX_ProfilField &>(Column("Bemerkung"));
    note.SetDisplayLength(10);
    // Ten characters are kept, the blank included: eight of the first word, the blank and the Z. A
    // shorter text comes back as it is, without padding.
    EXPECT_EQ(TKX_CellEdit::CutToDisplayLength(note, QStringLiteral("Vierzehn Zeich")), QStringLiteral("Vierzehn Z"));
    EXPECT_EQ(TKX_CellEdit::CutToDisplayLength(note, QStringLiteral("kurz")), QStringLiteral("kurz"));
    const TKX_CellEditResult result = TKX_CellEdit::Apply(*m_bar, note, QStringLiteral("Vierzehn Zeich"));
    EXPECT_EQ(result.CellText, QStringLiteral("Vierzehn Z"));
    // Date columns keep what was typed, whatever their length.
    TKX_ProfilField &start = const_cast<TKX_ProfilField &>(Column("Start"));
    // Four is less than the ten characters of the date, so a cut would be seen.
    start.SetDisplayLength(4);
    EXPECT_EQ(TKX_CellEdit::CutToDisplayLength(start, QStringLiteral("11.03.2024")), QStringLiteral("11.03.2024"));
}

} // namespace

TEST(CellEditStartText, DurationsAndAmountsStartAsBareNumbers)
{
    struct Case {
        int link;
        // In these cases 1 goes with whole numbers, 2 with decimal ones and 0 with texts. The same
        // 5 at loses its unit in a duration column and keeps it in a text column.
        int dataType;
        const char *cell;
        // The unit and the grouping points go, the decimal comma and the decimals stay: 2.500,00
        // EUR becomes 2500,00 and -1.234.567,89 EUR becomes -1234567,89.
        const char *editor;
    } cases[] = {
        {blkDuration, 1, "5 at", "5"},
        {blkDuration, 1, "12 kt", "12"},
        {blkDurationMinutes, 1, "480 am", "480"},
        {blkDuration, 1, "7", "7"},
        {blkCosts, 2, "2.500,00 EUR", "2500,00"},
        {blkCosts, 2, "-1.234.567,89 EUR", "-1234567,89"},
        {blkDonePercent, 2, "50,00 %", "50,00"},
        {blkSettledPercent, 2, "12,5%", "12,5"},
        {0, 2, "3,75", "3,75"},
        {0, 2, "ca. 3", "ca. 3"},     // not a number: as it is
        {0, 2, "3x4", "3x4"},         // a number with more glued to it: as it is
        {blkCosts, 2, "", ""},
        {0, 1, "17", "17"},
        {blkActivity, 0, "5 at", "5 at"}, // texts stay
    };
    for (const Case &c : cases) {
        // A column of its own for each case, without an owner, so no setting of the case before
        // remains.
        TKX_ProfilField column(nullptr);
        column.SetLink(c.link);
        column.SetDataType(c.dataType);
        EXPECT_EQ(TKX_CellEdit::EditorText(column, QString::fromUtf8(c.cell)), QString::fromUtf8(c.editor)) << c.cell;
    }
}
