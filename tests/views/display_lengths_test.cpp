/*
 * Compares the lengths that TKX_DisplayLengths answers with the length of the text the bar itself
 * formats for the same value and column. The first test walks through combinations of currency,
 * bar kind, duration type, column kind and text, with the bar's own formatting as the reference.
 * The second pins a few lengths as plain numbers, which would also notice a change in the
 * formatting itself.
 */
#include "views/display_lengths.h"

#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/profiles/profil_field.h"
#include "document/support/bar_test_fixture.h"

namespace
{

class DisplayLengthsTest : public BarFixture
{
protected:
    // Without a value the bar still formats for the column, from an empty text, so a null value
    // has an expected length too.
    static int FormattedLength(const TKX_BarNode &bar, const TKX_CalendarField *value, const TKX_ProfilField &column)
    {
        QString formatted;
        bar.FormatFieldValue(value, &column, value ? value->GetText() : QString(), formatted);
        return int(formatted.length());
    }
};

// Every kind, counted or formatted, has the length of the text the bar formats for it, also
// when the same text comes again (remembered) or under another currency.
TEST_F(DisplayLengthsTest, LengthsAreThoseOfTheFormattedTexts)
{
    const int kinds[] = {0,
                         blkActivity,
                         blkDuration,
                         blkDurationMinutes,
                         blkCosts,
                         blkSettledAmount,
                         blkSettledPercent,
                         blkDonePercent,
                         blkActualStart,
                         blkForecastEnd,
                         blkReportDate};
    for (int kind : kinds)
        AddColumn(QStringLiteral("K%1").arg(kind), kind);
    TKX_BarNode *bar = NewBar(Day(3, 4), 5);
    const char *texts[] = {"", "0", "5", "1234,5", "12,5", "abc", "04.03.2024", "31.02.2024", " 7 "};
    // One object serves all the rounds, so a length remembered under one currency, bar kind or
    // duration type and wrongly given under another fails wherever the two lengths differ.
    TKX_DisplayLengths lengths;
    int checked = 0;
    for (const char *currency : {"EUR", "Fr."}) {
        bar->Currency = QString::fromLatin1(currency);
        for (TKX_BarKind barKind : {bkStandard, bkMilestone}) {
            bar->Kind = barKind;
            for (TKX_DurationType type : {TKX_DurationType::WorkingDays, TKX_DurationType::CalendarDays}) {
                bar->DurationType = type;
                for (int kind : kinds) {
                    TKX_CalendarField *value = bar->FieldValues().FindByDisplayName(QStringLiteral("K%1").arg(kind));
                    ASSERT_NE(value, nullptr) << kind;
                    const TKX_ProfilField &column = *value->GetProfileField();
                    EXPECT_EQ(lengths.Of(*bar, nullptr, column), FormattedLength(*bar, nullptr, column)) << kind;
                    for (const char *text : texts) {
                        value->SetPlainText(QString::fromLatin1(text));
                        const int expected = FormattedLength(*bar, value, column);
                        EXPECT_EQ(lengths.Of(*bar, value, column), expected) << kind << " '" << text << "'";
                        // Nothing has changed since the call before, so a remembered length must
                        // equal the one first worked out.
                        EXPECT_EQ(lengths.Of(*bar, value, column), expected) << kind << " '" << text << "' again";
                        ++checked;
                    }
                }
            }
        }
    }
    // Two currencies, two bar kinds, two duration types, 11 column kinds and 9 texts make 792
    // rounds; a new kind or text needs its factor changed here.
    EXPECT_EQ(checked, 2 * 2 * 2 * 11 * 9);
}

TEST_F(DisplayLengthsTest, KnownLengths)
{
    AddColumn(QStringLiteral("Dauer"), blkDuration);
    AddColumn(QStringLiteral("Text"), 0);
    TKX_BarNode *bar = NewBar(Day(3, 4), 5);
    bar->DurationType = TKX_DurationType::WorkingDays;
    TKX_CalendarField *duration = bar->FieldValues().FindByDisplayName(QStringLiteral("Dauer"));
    TKX_CalendarField *text = bar->FieldValues().FindByDisplayName(QStringLiteral("Text"));
    ASSERT_NE(duration, nullptr);
    ASSERT_NE(text, nullptr);
    duration->SetPlainText(QStringLiteral("12"));
    text->SetPlainText(QStringLiteral("Aushub"));
    TKX_DisplayLengths lengths;
    // Two digits, a space and the two letters of the unit: 2 + 1 + 2 = 5.
    EXPECT_EQ(lengths.Of(*bar, duration, *duration->GetProfileField()), 5) << "12 at";
    EXPECT_EQ(lengths.Of(*bar, text, *text->GetProfileField()), 6);
    bar->Kind = bkMilestone;
    // The value still holds "12"; only the bar's kind has changed, so the length 5 answered before
    // must not come back.
    EXPECT_EQ(lengths.Of(*bar, duration, *duration->GetProfileField()), 4) << "0 at";
    EXPECT_EQ(lengths.Of(*bar, nullptr, *duration->GetProfileField()), 4) << "0 at";
}

} // namespace
