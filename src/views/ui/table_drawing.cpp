// The table coupling: how the activity table draws its cells from the plan — the lines between
// the layers' rows and the document rows, the rows' colours, the fonts of the values, the
// columns' alignments, the outline indent of the node column, the marks of column 0 and the
// header of a folded column.

#include "views/ui/table_coupling.h"

#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/row_book_list.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "foundation/color_table.h"
#include "views/grid_line.h"
#include "views/numbering.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_display.h"
#include "views/ui/chart_input_state.h"

#include <QPainter>

namespace
{

// The style bits of a value's font: bold 1, italic 2, underline 4, strike-out 8.
void TableDrawingApplyStyle(QFont &font, int style)
{
    // Each attribute is set from its own bit, so a clear bit also switches off what the font had
    // before; style 5, for example, gives bold and underline without italic or strike-out.
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
}

constexpr int kTableDrawingHeaderLineGray = 0xc0; // silver
constexpr int kTableDrawingPassiveFontSize = 6;

} // namespace

const QColor TKX_TableCoupling::kFoldedHeaderColor = QColor(0xff, 0xff, 0x00);

// True when the column shows a separate cell for each layer row. The profile field whose caption
// sits at this column decides: it counts as merged only if the chart merges rows and the field
// itself is marked for merging. A column without a matching field counts as unmerged, and without
// a document the answer is false.
bool TKX_TableCoupling::IsUnmergedColumn(int col) const
{
    const TKX_BarDocument *document = Document();
    if (!document)
        return false;
    const TKX_ProfilDef &profile = document->Profile();
    for (int i = 0; i < profile.Count(); ++i) {
        const TKX_ProfilField *column = profile.GetField(i);
        if (VisibleColumnOfCaption(column->Name()) == col)
            return !(m_chart.MergeRows && column->MergeCol());
    }
    return true;
}

// Chooses the pen and the sides of a cell's border. Without a grid or a document both outputs keep
// what the caller put in.
void TKX_TableCoupling::GridGetCellBorder(int row, int col, QPen &pen, TKX_CellBorders &borders)
{
    const TKX_BarDocument *document = Document();
    if (!m_grid || !document)
        return;
    TKX_ChartDisplay &display = m_chart.Display();
    const TKX_GridLine &bold = display.BoldLayerLine();
    // At least 1, because the row number is taken modulo this count below.
    const int layers = std::max(document->Layers().GetVisibleCount(), 1);
    const int boldWidth = std::max(bold.Pen.width(), 1);
    // One layer shown and no thin bold line: every row ends with the row line.
    const bool rowLinesOnly = layers <= 1 && (!bold.Visible() || boldWidth != 1);
    const QColor rowColour = display.RowLine().Pen.color();
    if (row == 0) {
        if (rowLinesOnly) {
            pen = QPen(rowColour, 1);
            borders = cbBottom;
        } else {
            pen = QPen(QColor(kTableDrawingHeaderLineGray, kTableDrawingHeaderLineGray, kTableDrawingHeaderLineGray), 1);
            borders = cbRight | cbBottom;
        }
        return;
    }
    borders = cbBottom;
    const int realCol = m_grid->RealColIndex(col);
    // With three visible layers, rows 3, 6 and 9 close a document row and rows 1, 2, 4 and 5 lie
    // inside one. A merged column has no lines between layers, so each of its rows gets the
    // closing line; column 0 is exempt and follows the row count alone.
    const bool lastOfDocumentRow = row % layers == 0 || (realCol != 0 && !IsUnmergedColumn(realCol));
    if (!rowLinesOnly && lastOfDocumentRow)
        pen = QPen(bold.Pen.color(), boldWidth);
    else
        pen = QPen(rowColour, 1);
}

// Works in stages, each of which may end the call: column 0, the header, the row's colour, then
// the font of the main bar's value. Whatever a stage does not set stays as the grid passed it in.
void TKX_TableCoupling::GridGetCellColor(int row, int col, QBrush &brush, QFont &font, QColor &fontColor)
{
    const TKX_BarDocument *document = Document();
    if (!m_grid || !document)
        return;
    if (col == 0) {
        if (m_chart.RowNumbering().ByBars) {
            // The attributes are copied one by one, so the cell keeps its own font family.
            const QFont &numbering = m_chart.RowNumbering().Font;
            font.setPointSizeF(numbering.pointSizeF());
            font.setBold(numbering.bold());
            font.setItalic(numbering.italic());
            font.setUnderline(numbering.underline());
            font.setStrikeOut(numbering.strikeOut());
            font.setFixedPitch(numbering.fixedPitch());
        }
        return;
    }
    if (row == 0) {
        // A folded column shows a yellow header, so that the narrow column is found again.
        if (const TKX_ProfilField *column = ColumnAtHeader(col); column && !column->Expanded())
            brush = QBrush(kFoldedHeaderColor);
        return;
    }
    const TKX_CalendarRow *shown = document->GetRowAtGridRow(row);
    if (!shown || !shown->Layer())
        return;
    brush = QBrush(TColorToQColor(shown->Color()));
    // This is state of the grid, not of the cell, so it is set again for each body cell; otherwise
    // the false set below for a passive layer would carry over to later cells.
    m_grid->RichTextFont = true;
    const bool active = shown->Layer()->Active();
    if (!active && IsUnmergedColumn(col)) {
        // The low rows of the other layers show small texts.
        m_grid->RichTextFont = false;
        font.setPointSize(kTableDrawingPassiveFontSize);
    }
    if (!shown->HasBars())
        return;
    const TKX_BarNode *main = shown->GetMainBar();
    // The value is looked up by the text of the column's header cell, so header text and the
    // field's display name must agree for the font to apply.
    const TKX_CalendarField *value = main ? main->FieldValues().FindByDisplayName(m_grid->Cells(col, 0)) : nullptr;
    if (!value || value->FontName().isEmpty())
        return;
    font.setFamily(value->FontName());
    fontColor = TColorToQColor(value->FontColor());
    // Family and colour apply to every layer, but style and size only to the active one, so the
    // small passive size set above is not overwritten.
    if (active) {
        TableDrawingApplyStyle(font, value->FontStyle());
        // A size of 0 or less means the value has none of its own, and the size already in the
        // font stays.
        if (value->FontSize() > 0)
            font.setPointSize(value->FontSize());
    }
}

// Translates the profile field's alignment bits, for body cells only. Bits 18 (2 + 16) give right
// and bottom; bits 3 give right, since 2 is tested after 1. An axis with no bit set keeps the
// caller's alignment.
void TKX_TableCoupling::GridGetAlignment(int row, int col, Qt::Alignment &horizontal, Qt::Alignment &vertical)
{
    if (!m_grid || row <= 0 || col <= 0)
        return;
    const TKX_ProfilField *column = ColumnAtHeader(col);
    if (!column)
        return;
    // Tested in this order, so that a later bit wins.
    const int bits = column->Alignment();
    if (bits & 1)
        horizontal = Qt::AlignLeft;
    if (bits & 2)
        horizontal = Qt::AlignRight;
    if (bits & 4)
        horizontal = Qt::AlignHCenter;
    if (bits & 8)
        vertical = Qt::AlignTop;
    if (bits & 16)
        vertical = Qt::AlignBottom;
    if (bits & 32)
        vertical = Qt::AlignVCenter;
}

void TKX_TableCoupling::GridGetBarNodeType(int, int row)
{
    if (!m_grid)
        return;
    // Switched off first, so that the early returns below do not leave the indent of a previously
    // handled row in force.
    m_grid->NodeIndentOn = false;
    TKX_BarDocument *document = Document();
    const TKX_CalendarRow *shown = document ? document->GetRowAtGridRow(row) : nullptr;
    if (!shown || !shown->HasBars() || !shown->Visible())
        return;
    const TKX_BarNode *main = shown->GetMainBar();
    // A bar without a parent is at the top of the outline and gets no indent.
    if (!main || !main->ParentBar)
        return;
    m_grid->NodeLevel = BarLevel(main);
    m_grid->NodeIndent = m_chart.LevelIndent;
    m_grid->NodeIndentOn = true;
}

// Collects the marks of a row in drawing order, the first one ending up rightmost. The pointers
// refer to images held by the mark set and the bookmark, so the caller must not delete them or
// keep them beyond their owners. The header and rows of passive layers give an empty list.
std::vector<const QImage *> TKX_TableCoupling::RowMarks(int row) const
{
    std::vector<const QImage *> marks;
    const TKX_BarDocument *document = Document();
    const TKX_CalendarRow *shown = document && row > 0 ? document->GetRowAtGridRow(row) : nullptr;
    if (!shown || !shown->Layer() || !shown->Layer()->Active() || !shown->Visible())
        return marks;
    const TKX_BarNode *main = shown->HasBars() ? shown->GetMainBar() : nullptr;
    // No expand mark while a bar is moved: the mark would follow the pointer's row.
    if (main && m_chart.Input().Mode != TKX_ChartEditMode::MovingBar) {
        if (main->Kind == bkMulti)
            marks.push_back(&m_marks.Mark(main->Expand ? TKX_ChartMark::MultiOpen : TKX_ChartMark::MultiClosed));
        else if (main->Kind == bkGroup)
            marks.push_back(&m_marks.Mark(main->Expand ? TKX_ChartMark::GroupOpen : TKX_ChartMark::GroupClosed));
    }
    if (shown->BookMark)
        marks.push_back(&shown->BookMark->Marker());
    if (main && main->NoteList().Count() > 0)
        marks.push_back(&m_marks.Mark(TKX_ChartMark::Note));
    if (main && main->SiGeRelevant)
        marks.push_back(&m_marks.Mark(TKX_ChartMark::SiGe));
    return marks;
}

void TKX_TableCoupling::GridDrawCell(QPainter &painter, int col, int row, const QRect &rect)
{
    if (col != 0 || row <= 0)
        return;
    // From the cell's right edge leftwards, each mark centred in the row.
    int left = rect.left() + rect.width() - m_marks.Mark(TKX_ChartMark::Note).width() - 2;
    for (const QImage *mark : RowMarks(row)) {
        // An empty image is passed over without using up any space.
        if (mark->isNull())
            continue;
        // For a row at 100 with height 20 and a mark 10 high, this gives 100 + 20 - 10 - 5 = 105.
        const int top = rect.top() + rect.height() - rect.height() / 2 - mark->height() / 2;
        painter.drawImage(QPoint(left, top), *mark);
        // Leaves a gap of two pixels: after a mark 12 wide drawn at 46, the next starts at 32.
        left -= mark->width() + 2;
    }
}

// Connects the grid's callbacks to the methods above. The grid must exist, and since the lambdas
// hold this object's pointer, they must be removed before the object goes away while the grid
// lives on.
void TKX_TableCoupling::WireTableDrawing()
{
    m_grid->OnGetCellBorder = [this](int row, int col, QPen &pen, TKX_CellBorders &borders) {
        GridGetCellBorder(row, col, pen, borders);
    };
    m_grid->OnGetCellColor = [this](int row, int col, TKX_GridDrawState, QBrush &brush, QFont &font,
                                    QColor &fontColor) { GridGetCellColor(row, col, brush, font, fontColor); };
    m_grid->OnGetAlignment = [this](int row, int col, Qt::Alignment &horizontal, Qt::Alignment &vertical) {
        GridGetAlignment(row, col, horizontal, vertical);
    };
    // This callback passes the column before the row, unlike the border, colour and alignment
    // callbacks.
    m_grid->OnDrawCell = [this](QPainter &painter, int col, int row, const QRect &rect, TKX_GridDrawState) {
        GridDrawCell(painter, col, row, rect);
    };
    m_grid->OnGetBarNodeType = [this](int col, int row) { GridGetBarNodeType(col, row); };
}

// Clears the same five callbacks that WireTableDrawing sets; a callback added there must be
// cleared here too. The grid must still exist at this point.
void TKX_TableCoupling::UnwireTableDrawing()
{
    m_grid->OnGetCellBorder = nullptr;
    m_grid->OnGetCellColor = nullptr;
    m_grid->OnGetAlignment = nullptr;
    m_grid->OnDrawCell = nullptr;
    m_grid->OnGetBarNodeType = nullptr;
}
