// How the activity table beside a real chart draws its cells from the plan: lines, colours,
// fonts, alignments, outline indents, the marks of column 0 and a folded column's header.

#include "table_fixture.h"

#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "document/plan/calendar_row.h"
#include "document/plan/row_book_list.h"
#include "foundation/color_table.h"
#include "views/grid_line.h"
#include "views/numbering.h"
#include "views/ui/chart_display.h"
#include "views/ui/chart_input_state.h"

#include <QDir>
#include <QImage>

namespace
{

// Asks the coupling for a cell's look without painting it: the helpers call its GridGet methods
// with known starting values, so a test can tell a value the coupling set from one it left alone.
// A test fills the plan, changes a setting and asks again. The last test also grabs the painted
// table and looks at its pixels.
class TableDrawing : public TableCoupling
{
protected:
    // Ends with Rebuild, so profile and merge settings made before the call are in place when the
    // table is built. The activities share one start and a duration of 2, which leaves the row as
    // their main difference.
    void Rows(int count)
    {
        for (int r = 1; r <= count; ++r)
            Activity(r, QStringLiteral("Vorgang %1").arg(r), Day(3, 4), 2);
        Rebuild();
    }

    // The borders and pen the table asks for a cell.
    std::pair<TKX_CellBorders, QPen> Border(int row, int col)
    {
        // Black is neither the header's grey nor one of the line colours the tests set, so a pen
        // handed back untouched fails the colour checks.
        QPen pen(Qt::black, 1);
        TKX_CellBorders borders;
        Coupling().GridGetCellBorder(row, col, pen, borders);
        return {borders, pen};
    }

    struct Look {
        QBrush brush;
        QFont font;
        QColor colour;
    };
    Look CellLook(int row, int col)
    {
        Look look{QBrush(Qt::white), m_grid.font(), QColor(Qt::black)};
        // 9 points marks a font the coupling left alone: the number column comes back with it once
        // numbering by bars is off.
        look.font.setPointSize(9);
        Coupling().GridGetCellColor(row, col, look.brush, look.font, look.colour);
        return look;
    }

    // Col finds the column by its caption; DisplColIndex turns that into the displayed position,
    // which is what the CellRect calls here take.
    int Shown(const char *caption) { return m_grid.DisplColIndex(Col(caption)); }
};

} // namespace

TEST_F(TableDrawing, TheLastLayerRowOfADocumentRowEndsWithTheBoldLayerLine)
{
    // Three document rows on two visible layers make six table rows, so row 3 is the first layer
    // row of document row 2 and row 4 its last.
    Rows(3);
    TKX_GridLine &bold = m_chart.Display().BoldLayerLine();
    TKX_GridLine &rowLine = m_chart.Display().RowLine();
    // The bold line gets its own colour and width 2, the row line another colour and width 1, so
    // one pen tells which of the two lines was chosen.
    bold.SetVisible(true);
    bold.Pen = QPen(QColor(0x80, 0, 0), 2);
    rowLine.Pen = QPen(QColor(0, 0x80, 0), 1);
    const int col = Shown("Vorgang");
    // Two layers show: table rows 2, 4, 6 end document rows.
    for (int row = 1; row <= 6; ++row) {
        const auto [borders, pen] = Border(row, col);
        EXPECT_EQ(borders, TKX_CellBorders(cbBottom)) << row;
        EXPECT_EQ(pen.color(), row % 2 == 0 ? QColor(0x80, 0, 0) : QColor(0, 0x80, 0)) << row;
        EXPECT_EQ(pen.width(), row % 2 == 0 ? 2 : 1) << row;
    }
    const auto [header, headerPen] = Border(0, col);
    EXPECT_EQ(header, TKX_CellBorders(cbRight | cbBottom));
    EXPECT_EQ(headerPen.color(), QColor(0xc0, 0xc0, 0xc0));

    // One layer: a bold line of width 2 leaves every row the row line, width 1 gives every row
    // the bold line.
    Layer(1).SetVisible(false);
    // Hiding a layer changes how many table rows a document row takes, so the rows are laid out
    // again before the borders are asked: three rows are left instead of six.
    Coupling().UpdateGridRows();
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(Border(row, col).second.color(), QColor(0, 0x80, 0)) << row;
    // With a single layer showing the header drops its right border and keeps the bottom one.
    EXPECT_EQ(Border(0, col).first, TKX_CellBorders(cbBottom));
    bold.Pen.setWidth(1);
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(Border(row, col).second.color(), QColor(0x80, 0, 0)) << row;
}

TEST_F(TableDrawing, AMergedColumnEndsEveryLayerRowWithTheBoldLine)
{
    // The column's merge flag and the chart's MergeRows are both set before Rows builds the table.
    // Only the flagged column counts as merged; Beginn stays unmerged under the same MergeRows.
    m_document.Profile().FindByName(QStringLiteral("Vorgang"))->SetMergeCol(true);
    m_chart.MergeRows = true;
    Rows(2);
    m_chart.Display().BoldLayerLine().SetVisible(true);
    m_chart.Display().BoldLayerLine().Pen = QPen(QColor(0x80, 0, 0), 2);
    EXPECT_FALSE(Coupling().IsUnmergedColumn(Shown("Vorgang")));
    EXPECT_TRUE(Coupling().IsUnmergedColumn(Shown("Beginn")));
    // Table row 1 is the first of two layer rows, where an unmerged column gets the row line. The
    // merged column has the bold colour there already.
    EXPECT_EQ(Border(1, m_grid.RealColIndex(Shown("Vorgang"))).second.color(), QColor(0x80, 0, 0));
    EXPECT_NE(Border(1, Shown("Beginn")).second.color(), QColor(0x80, 0, 0));
}

TEST_F(TableDrawing, AColumnsAlignmentBitsAlignItsCellsTheLaterBitWinning)
{
    Rows(1);
    struct Case {
        int bits;
        Qt::Alignment horizontal, vertical;
    };
    // Horizontal and vertical bits are read independently: 18 is 2 + 16 and gives right and
    // bottom. Within one direction the higher bit wins: 5 is 1 + 4 and centres, 40 is 8 + 32 and
    // centres vertically while the horizontal side stays left.
    const Case cases[] = {
        {0, Qt::AlignLeft, Qt::AlignTop},
        {2, Qt::AlignRight, Qt::AlignTop},
        {1 + 4, Qt::AlignHCenter, Qt::AlignTop},
        {2 + 16, Qt::AlignRight, Qt::AlignBottom},
        {8 + 32, Qt::AlignLeft, Qt::AlignVCenter},
    };
    TKX_ProfilField *column = m_document.Profile().FindByName(QStringLiteral("Kosten"));
    for (const Case &c : cases) {
        column->SetAlignment(c.bits);
        // Reset for each case, so that no alignment is carried over from the case before; with
        // bits 0 the left and top set here come back.
        Qt::Alignment horizontal = Qt::AlignLeft;
        Qt::Alignment vertical = Qt::AlignTop;
        Coupling().GridGetAlignment(1, Shown("Kosten"), horizontal, vertical);
        EXPECT_EQ(horizontal, c.horizontal) << c.bits;
        EXPECT_EQ(vertical, c.vertical) << c.bits;
    }
    Qt::Alignment horizontal = Qt::AlignLeft;
    Qt::Alignment vertical = Qt::AlignTop;
    Coupling().GridGetAlignment(0, Shown("Kosten"), horizontal, vertical);
    EXPECT_EQ(horizontal, Qt::AlignLeft) << "the header keeps the table's alignment";
}

TEST_F(TableDrawing, CellsTakeTheRowsColourTheValuesFontsAndSmallTextsOnTheOtherLayer)
{
    Rows(2);
    // A row with settings of its own keeps its colour; the others take their layer's.
    Layer(0).GetRow(2)->SetOwnSettings(true);
    Layer(0).GetRow(2)->SetColor(clYellow);
    // The font belongs to the bar's field value, not to the column, so the change touches this one
    // cell and Beginn in the same row keeps its own font.
    TKX_CalendarField *value = Layer(0).GetRow(1)->GetMainBar()->FieldValues().FindByDisplayName(QStringLiteral("Vorgang"));
    ASSERT_TRUE(value);
    // The last argument holds style bits: 1 + 2 gives bold and italic and leaves underline off.
    value->SetFont(QStringLiteral("Courier New"), 12, clRed, 1 + 2);
    // GridRowOf takes the document row and the layer; both rows are looked up on layer 0, the
    // active one.
    const int t1 = m_chart.Rows().GridRowOf(1, 0);
    const int t2 = m_chart.Rows().GridRowOf(2, 0);

    const Look own = CellLook(t1, Shown("Vorgang"));
    EXPECT_EQ(own.font.family(), QStringLiteral("Courier New"));
    EXPECT_EQ(own.font.pointSize(), 12);
    EXPECT_TRUE(own.font.bold());
    EXPECT_TRUE(own.font.italic());
    EXPECT_FALSE(own.font.underline());
    EXPECT_EQ(own.colour.rgb(), qRgb(0xff, 0, 0));
    // RichTextFont is left on the grid by the colour query just made, so it has to be read before
    // CellLook is called for another cell.
    EXPECT_TRUE(m_grid.RichTextFont);
    EXPECT_EQ(own.brush.color().rgb(), qRgb(0xff, 0xff, 0xff)) << "a row's own colour: white";

    // Every value carries a font: a new one the plan's default font.
    const TKX_CalendarField *start = Layer(0).GetRow(1)->GetMainBar()->FieldValues().FindByDisplayName(QStringLiteral("Beginn"));
    const Look plain = CellLook(t1, Shown("Beginn"));
    EXPECT_EQ(plain.font.family(), start->FontName());
    EXPECT_EQ(plain.font.pointSize(), start->FontSize());
    EXPECT_EQ(plain.colour.rgb(), TColorToQColor(start->FontColor()).rgb());

    EXPECT_EQ(CellLook(t2, Shown("Beginn")).brush.color().rgb(), qRgb(0xff, 0xff, 0)) << "the row's colour";

    // The same row on the layer that is not active: small texts, the value's name and colour only.
    const int passive = m_chart.Rows().GridRowOf(1, 1);
    NewBar(1, 1, Day(3, 4), 2)->FieldValues().FindByDisplayName(QStringLiteral("Vorgang"))
        ->SetFont(QStringLiteral("Courier New"), 12, clRed, 1);
    // The value asks for 12 points and bold, yet the passive layer gives 6 points and no bold;
    // font name and red are taken over.
    const Look other = CellLook(passive, Shown("Vorgang"));
    EXPECT_EQ(other.font.pointSize(), 6);
    EXPECT_EQ(other.font.family(), QStringLiteral("Courier New"));
    EXPECT_FALSE(other.font.bold());
    EXPECT_EQ(other.colour.rgb(), qRgb(0xff, 0, 0));
    EXPECT_FALSE(m_grid.RichTextFont);
}

TEST_F(TableDrawing, TheNumberColumnTakesTheNumberingFont)
{
    Rows(1);
    m_chart.RowNumbering().Font.setPointSize(14);
    m_chart.RowNumbering().Font.setBold(true);
    EXPECT_EQ(CellLook(1, 0).font.pointSize(), 14);
    EXPECT_TRUE(CellLook(1, 0).font.bold());
    // ByBars is the switch: the numbering font still holds 14 points and bold, but column 0 no
    // longer uses it.
    m_chart.RowNumbering().ByBars = false;
    EXPECT_EQ(CellLook(1, 0).font.pointSize(), 9) << "without numbering the table's font";
}

TEST_F(TableDrawing, AFoldedColumnsHeaderIsYellow)
{
    Rows(1);
    const int col = Shown("Kosten");
    EXPECT_EQ(CellLook(0, col).brush.color(), QColor(Qt::white));
    // A right-button press on the header folds the column. The event goes to the viewport because
    // CellRect is in viewport coordinates.
    QTest::mousePress(m_grid.viewport(), Qt::RightButton, Qt::NoModifier, m_grid.CellRect(col, 0).center());
    ASSERT_FALSE(m_document.Profile().FindByName(QStringLiteral("Kosten"))->Expanded());
    EXPECT_EQ(CellLook(0, col).brush.color(), QColor(0xff, 0xff, 0));
    EXPECT_EQ(CellLook(0, Shown("Beginn")).brush.color(), QColor(Qt::white)) << "only the folded one";
}

TEST_F(TableDrawing, TheNodeColumnIndentsChildrenByTheirLevel)
{
    Rows(3);
    // Builds a chain, row 3 under row 2 under row 1, so the levels come out as 0, 1 and 2.
    TKX_BarNode *group = Layer(0).GetRow(1)->GetMainBar();
    group->SetBarStyle(bkGroup);
    TKX_BarNode *child = Layer(0).GetRow(2)->GetMainBar();
    child->SetParentBar(group);
    Layer(0).GetRow(3)->GetMainBar()->SetParentBar(child);
    m_chart.LevelIndent = 8;
    const int expected[] = {0, 1, 2};
    for (int r = 1; r <= 3; ++r) {
        // Set to true before each call, so row 1 passes only if the coupling itself switches the
        // indent off for a bar without a parent.
        m_grid.NodeIndentOn = true;
        Coupling().GridGetBarNodeType(1, m_chart.Rows().GridRowOf(r, 0));
        EXPECT_EQ(m_grid.NodeIndentOn, r > 1) << r;
        if (r > 1) {
            EXPECT_EQ(m_grid.NodeLevel, expected[r - 1]) << r;
            // NodeIndent is the step for one level and stays 8 on level 2 as well; the depth is
            // carried by NodeLevel alone.
            EXPECT_EQ(m_grid.NodeIndent, 8);
        }
    }
}

TEST_F(TableDrawing, ColumnZeroShowsTheMarksOfTheActiveLayersRows)
{
    Rows(3);
    TKX_BarNode *group = Layer(0).GetRow(1)->GetMainBar();
    group->SetBarStyle(bkGroup);
    // The note is handed over by unique_ptr, so the list owns it from here on.
    Layer(0).GetRow(2)->GetMainBar()->NoteList().AddNote(std::make_unique<TKX_Note>());
    Layer(0).GetRow(2)->GetMainBar()->SiGeRelevant = true;
    ASSERT_TRUE(m_document.RowBookMarks().AddBookmark(QString(), 3, 3, -1, false));
    // Looks the table row up again on each call and counts its marks, so one helper serves both
    // layers.
    const auto count = [&](int row, int layer) {
        return Coupling().RowMarks(m_chart.Rows().GridRowOf(row, layer)).size();
    };
    EXPECT_EQ(count(1, 0), 1u) << "the open group";
    EXPECT_EQ(count(2, 0), 2u) << "notes and the health-and-safety mark";
    EXPECT_EQ(count(3, 0), 1u) << "the bookmark";
    EXPECT_EQ(count(2, 1), 0u) << "nothing on the other layer";
    m_chart.Input().Mode = TKX_ChartEditMode::MovingBar;
    EXPECT_EQ(count(1, 0), 0u) << "no expand mark while a bar is moved";
    // Back to Idle before the picture is taken, since the group's expand mark is left out while a
    // bar is moved.
    m_chart.Input().Mode = TKX_ChartEditMode::Idle;

    // Drawn from the right edge of column 0 leftwards: the row of notes and the mark shows both.
    // The picture also shows a value's own font, a right-aligned column and a folded one.
    m_grid.SetColWidths(0, 60);
    Layer(0).GetRow(1)->GetMainBar()->FieldValues().FindByDisplayName(QStringLiteral("Vorgang"))
        ->SetFont(QStringLiteral("DejaVu Sans"), 9, clRed, 1);
    m_document.Profile().FindByName(QStringLiteral("Dauer"))->SetAlignment(2);
    QTest::mousePress(m_grid.viewport(), Qt::RightButton, Qt::NoModifier,
                      m_grid.CellRect(Shown("Ende"), 0).center());
    // Read after the press, so it is the header's place in the folded state that is grabbed below.
    const QRect folded = m_grid.CellRect(Shown("Ende"), 0);
    QCoreApplication::processEvents();
    const QImage screen = m_grid.grab().toImage();
    // QImage::save does not create missing folders, so the folder is made first.
    QDir().mkpath(QStringLiteral(KORVINA_SCREENS_DIR));
    EXPECT_TRUE(screen.save(QStringLiteral(KORVINA_SCREENS_DIR "/table_drawing.png")));
    // The grab covers the whole grid widget while CellRect counts from the viewport, hence the
    // shift by the viewport's position. Widget coordinates then serve as image pixels, which holds
    // at a device pixel ratio of 1.
    const QRect cell = m_grid.CellRect(0, m_chart.Rows().GridRowOf(2, 0)).translated(m_grid.viewport()->pos());
    int marked = 0;
    // Walks one pixel line through the middle of the cell, leaving out the first 20 pixels on the
    // left. Background and pure black do not count, so what is left comes from coloured parts of
    // the marks; 12 such pixels are enough.
    for (int x = cell.left() + 20; x < cell.right(); ++x) {
        const QColor pixel = screen.pixelColor(x, cell.center().y());
        marked += pixel != m_grid.FixedColor() && pixel != QColor(Qt::black) ? 1 : 0;
    }
    EXPECT_GE(marked, 12) << "two marks of 16 pixels drawn into the cell";
    EXPECT_EQ(screen.pixelColor(folded.translated(m_grid.viewport()->pos()).center() + QPoint(0, 3)).rgb(),
              qRgb(0xff, 0xff, 0))
        << "the folded column's header";
}
