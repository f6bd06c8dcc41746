/*
 * Checks the exchange of line breaks and ", " in the texts of a table column, in both directions.
 * The conversion is tried first on bare strings through OptimizedColumnText, then on the bars of a
 * plan through OptimizeColumnTexts, which needs the index of the column within a bar's field
 * values. FindColumnTextTarget yields such an index from a header text. The plan tests write their
 * texts straight into the fields, run the command and read the fields again.
 */
#include "document/commands/column_text_commands.h"
#include "document/support/plan_commands_fixture.h"

#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "foundation/rtf_writer.h"

#include <QTextDocument>

using commandtest::PlanCommandsTest;
using plan_commands::TKX_ColumnTextDirection;

namespace
{

// The accessors look the field up by "Spalte9" or "Spalte2", while the tests get the index for the
// command from "Firma" or "Vorgang"; both ways must lead to the same column. The row must hold a
// bar with that field, since the result is dereferenced at once.
class ColumnTextsTest : public PlanCommandsTest
{
protected:
    TKX_CalendarField &Firm(int row) { return *MainBar(row)->FieldValues().FindByName(QStringLiteral("Spalte9")); }
    TKX_CalendarField &Activity(int row)
    {
        return *MainBar(row)->FieldValues().FindByName(QStringLiteral("Spalte2"));
    }
    // Formatted text of the lines, as the table's editor stores it.
    static QString Rtf(const QString &lines)
    {
        // Each "\n" starts a new paragraph in the QTextDocument, so "A\nB" reaches the writer as
        // two paragraphs.
        QTextDocument document;
        document.setPlainText(lines);
        return WriteRtfDocument(document);
    }
};

} // namespace

TEST(ColumnTextTest, LineBreaksBecomeCommaAndBlankAndBack)
{
    // Only a comma followed by a blank counts as a separator, so "A,B" stays as it is in either
    // direction.
    struct Case {
        const char *text;
        bool formatted;
        TKX_ColumnTextDirection direction;
        const char *result;
    } cases[] = {
        {"Bau\r\nSchäfer", false, TKX_ColumnTextDirection::LineBreaksToCommas, "Bau, Schäfer"},
        {"Bau, Schäfer", false, TKX_ColumnTextDirection::CommasToLineBreaks, "Bau\r\nSchäfer"},
        {"A, B, C", false, TKX_ColumnTextDirection::CommasToLineBreaks, "A\r\nB\r\nC"},
        {"A,B", false, TKX_ColumnTextDirection::CommasToLineBreaks, "A,B"},
        {"A,B", false, TKX_ColumnTextDirection::LineBreaksToCommas, "A,B"},
        // In formatted text the closing paragraph stays.
        {"{\\rtf1 A\\par\r\nB\\par\r\n}", true, TKX_ColumnTextDirection::LineBreaksToCommas, "{\\rtf1 A, B\\par\r\n}"},
        {"{\\rtf1 A, B\\par\r\n}", true, TKX_ColumnTextDirection::CommasToLineBreaks,
         "{\\rtf1 A\\par\r\nB\\par\r\n}"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(plan_commands::OptimizedColumnText(QString::fromUtf8(c.text), c.formatted, c.direction),
                  QString::fromUtf8(c.result))
            << c.text;
}

TEST_F(ColumnTextsTest, TheHeaderFindsTheColumnWithoutRegardToCase)
{
    const auto firm = plan_commands::FindColumnTextTarget(Document(), QStringLiteral("FIRMA"));
    ASSERT_TRUE(firm.has_value());
    EXPECT_EQ(firm->ColumnName, QStringLiteral("Firma"));
    EXPECT_EQ(firm->ValueIndex, MainBar(2)->FieldValues().IndexOfName(QStringLiteral("Firma")));
    // Without this, two failed lookups with the same negative index would pass as equal.
    EXPECT_GE(firm->ValueIndex, 0);
    EXPECT_FALSE(plan_commands::FindColumnTextTarget(Document(), QStringLiteral("Gibt es nicht")).has_value());
}

TEST_F(ColumnTextsTest, EveryFormattedTextOfTheColumnChangesInOneUndoStep)
{
    const int index = MainBar(2)->FieldValues().IndexOfName(QStringLiteral("Vorgang"));
    ASSERT_GE(index, 0);
    Document().SetUpdating(true);
    Activity(2).SetValue(Rtf(QStringLiteral("Bauzaun\nstellen")));
    Activity(3).SetValue(Rtf(QStringLiteral("Baustrom\nund\nBauwasser")));
    // One line with a comma of its own: the first direction finds nothing to replace here, the
    // second splits it.
    Activity(4).SetValue(Rtf(QStringLiteral("Kran, aufstellen")));
    Document().SetUpdating(false);
    Document().DocumentChanged();
    const QString untouched = Activity(5).GetText();
    const QString twoLines = Activity(2).RichText();
    // A text without a break would make the round trip below prove nothing.
    ASSERT_TRUE(twoLines.contains(QLatin1Char('\n'))) << twoLines.toStdString();
    ExpectOneUndoStep([&] {
        return plan_commands::OptimizeColumnTexts(Document(), index, TKX_ColumnTextDirection::LineBreaksToCommas);
    });
    EXPECT_EQ(Activity(2).RichText(), QStringLiteral("Bauzaun, stellen"));
    EXPECT_EQ(Activity(3).RichText(), QStringLiteral("Baustrom, und, Bauwasser"));
    EXPECT_EQ(Activity(4).RichText(), QStringLiteral("Kran, aufstellen"));
    EXPECT_EQ(Activity(5).GetText(), untouched);

    ExpectOneUndoStep([&] {
        return plan_commands::OptimizeColumnTexts(Document(), index, TKX_ColumnTextDirection::CommasToLineBreaks);
    });
    EXPECT_EQ(Activity(2).RichText(), twoLines) << "the line break is back";
    // The way back is no undo: it also splits the comma that row 4 had from the start, giving one
    // break.
    EXPECT_EQ(Activity(4).RichText().count(QLatin1Char('\n')), 1);
}

TEST_F(ColumnTextsTest, OneLineValuesKeepTheirCommasAndAReadOnlyPlanIsRefused)
{
    const int firm = MainBar(2)->FieldValues().IndexOfName(QStringLiteral("Firma"));
    Document().SetUpdating(true);
    // A plain value, not RTF. OptimizedColumnText would split this comma, so it is
    // OptimizeColumnTexts that leaves such values alone.
    Firm(2).SetValue(QStringLiteral("Bau Schäfer, GmbH"));
    Document().SetUpdating(false);
    const int steps = Document().UndoPosition();
    const plan_commands::Result none =
        plan_commands::OptimizeColumnTexts(Document(), firm, TKX_ColumnTextDirection::CommasToLineBreaks);
    EXPECT_FALSE(none.Changed);
    EXPECT_EQ(Document().UndoPosition(), steps) << "nothing changed, no step";
    EXPECT_EQ(Firm(2).GetText(), QStringLiteral("Bau Schäfer, GmbH"));
    const int activity = MainBar(2)->FieldValues().IndexOfName(QStringLiteral("Vorgang"));
    Document().SetUpdating(true);
    // The text holds a break to replace, so the refusal below comes from the read-only state and
    // not from a lack of work.
    Activity(2).SetValue(Rtf(QStringLiteral("A\nB")));
    Document().SetUpdating(false);
    Document().SetIsReadOnly(true);
    const plan_commands::Result refused =
        plan_commands::OptimizeColumnTexts(Document(), activity, TKX_ColumnTextDirection::LineBreaksToCommas);
    EXPECT_TRUE(refused.Refused);
    EXPECT_EQ(Activity(2).RichText().count(QLatin1Char('\n')), 1);
}
