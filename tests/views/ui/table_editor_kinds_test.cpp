// The editor a cell of the activity table opens in follows its column, on the program's own
// project profile: the activity column is formatted text, durations are integers, dates are
// dates. Typed with real keys into a real table beside a real chart.

#include "table_fixture.h"

#include "document/bars/bar_node.h"
#include "document/plan/calendar_row.h"
#include "foundation/date_format.h"
#include "platform/ui/grid_rich_edit.h"
#include "views/rtf_cell_codec.h"

#include <QDateEdit>
#include <QTimeEdit>

namespace
{

class TableEditorKinds : public TableCoupling
{
protected:
    TableEditorKinds()
    {
        Coupling().LoadProfile(QStringLiteral(KORVINA_SOURCE_DIR "/data/SysData/PROJEKT.KVF"));
        Coupling().SetCalendarFont(m_chart.CalendarFontText);
    }

    TKX_BarNode *MainOf(int row) const
    {
        const TKX_CalendarRow *object = Layer(0).GetRow(row);
        return object && object->HasBars() ? object->GetMainBar() : nullptr;
    }

    int GridRow(int row) const { return m_chart.Rows().GridRowOf(row, 0); }

    void Focus(const char *caption, int gridRow) { TableCoupling::Focus(Col(caption), gridRow); }

    QString PlainCell(const char *caption, int gridRow) { return TKX_RtfCellCodec().PlainText(Cell(caption, gridRow)); }
};

} // namespace

TEST_F(TableEditorKinds, AnActivityTypedIntoTheFormattedActivityColumnMakesItsBarAndShowsIt)
{
    ASSERT_EQ(m_document.Profile().FindByName(QStringLiteral("Vorgang"))->DataType(), kFormatted);
    Activity(1, QStringLiteral("Aushub"), Day(3, 4), 5);
    Rebuild();
    const int t = GridRow(2);

    Focus("Vorgang", t);
    Keys(QStringLiteral("F"));
    ASSERT_TRUE(m_grid.InplaceRichEditor()->isVisible()) << "a formatted column edits in the rich editor";
    Keys(QStringLiteral("undamente"));
    Press(Qt::Key_Return);

    EXPECT_FALSE(m_grid.EditorMode());
    ASSERT_NE(MainOf(2), nullptr) << "the typed activity is kept in a bar of the row";
    EXPECT_EQ(MainOf(2)->Kind, bkUndated);
    EXPECT_EQ(MainOf(2)->GetActivityPlainText(), QStringLiteral("Fundamente"));
    EXPECT_EQ(PlainCell("Vorgang", t), QStringLiteral("Fundamente"));
    EXPECT_EQ(m_grid.Row(), GridRow(3)) << "Enter goes on to the next activity's row";

    // A start makes the entry a bar; its activity stays in the cell.
    Focus("Start", t);
    Keys(QStringLiteral("7.3."));
    Press(Qt::Key_Return);
    ASSERT_NE(MainOf(2), nullptr);
    EXPECT_EQ(MainOf(2)->Kind, bkStandard);
    EXPECT_EQ(MainOf(2)->StartDate, Day(3, 7, 8));
    EXPECT_EQ(PlainCell("Vorgang", t), QStringLiteral("Fundamente"));
    EXPECT_EQ(Cell("Dauer", t), QStringLiteral("1 at"));

    // Shift+Enter breaks the line inside the cell; the text goes in with the next Enter.
    Focus("Vorgang", GridRow(1));
    Press(Qt::Key_F2);
    ASSERT_TRUE(m_grid.InplaceRichEditor()->isVisible());
    Press(Qt::Key_Return, Qt::ShiftModifier);
    Keys(QStringLiteral("Baugrube"));
    ASSERT_TRUE(m_grid.EditorMode());
    Press(Qt::Key_Return);
    EXPECT_FALSE(m_grid.EditorMode());
    EXPECT_EQ(MainOf(1)->GetActivityPlainText().split(QRegularExpression(QStringLiteral("[\\r\\n\\x2028]+"))),
              QStringList({QStringLiteral("Aushub"), QStringLiteral("Baugrube")}));
}
