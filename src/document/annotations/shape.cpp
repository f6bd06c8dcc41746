/*
 * Keeps a plan shape's properties, row range and date range, and tells the document's chart when
 * they change. Plain properties all pass through Store, while rows and dates have setters of their
 * own because changing one end can touch more than a single field. A row change rewrites the shape
 * lists of the calendar rows in every layer, and those lists hold bare pointers, so the destructor
 * has to take the shape out again. The document is reached through the owning list, which must
 * therefore outlive its shapes.
 */
#include "document/annotations/shape.h"

#include "document/annotations/annotation_events.h"
#include "document/annotations/shape_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"

#include <algorithm>

namespace
{

void Unregister(TKX_CalendarRow *row, const TKX_Shape *shape)
{
    // A null row is accepted here and in Register, so callers can hand over whatever GetRow
    // answers for a layer.
    if (row)
        row->Shapes.Remove(shape);
}

void Register(TKX_CalendarRow *row, TKX_Shape *shape)
{
    // A shape whose first and last row coincide is entered once, so one removal is enough to clear
    // it from that row.
    if (row && std::find(row->Shapes.begin(), row->Shapes.end(), shape) == row->Shapes.end())
        row->Shapes.push_back(shape);
}

} // namespace

TKX_Shape::TKX_Shape(TKX_ShapeList &list, TDateTime dateFrom, TDateTime dateTo, int rowFrom, int rowTo)
    : m_list(&list)
{
    m_font.Style = fsBold;
    // Both row members start at 0 and a clamped row is at least 1, so these calls get past the
    // unchanged-value check and register the shape.
    SetRowFrom(rowFrom);
    SetRowTo(rowTo);
    m_dateFrom = dateFrom;
    m_dateTo = dateTo;
}

TKX_Shape::~TKX_Shape()
{
    const TKX_BarDocument *document = Document();
    if (!document)
        return;
    // The sweep covers every row instead of just the two end rows, so no row list keeps a pointer
    // to the freed shape.
    for (const auto &layer : document->Layers())
        for (int r = 1; r <= layer->GetRowCount(); ++r)
            Unregister(layer->GetRow(r), this);
}

TKX_BarDocument *TKX_Shape::Document() const
{
    return m_list->GetDocument();
}

template <typename T> bool TKX_Shape::Store(T &member, const T &value)
{
    // The comparison comes first so that setting the same value again causes no repaint.
    if (!Document() || member == value)
        return false;
    member = value;
    annotation_events::RepaintChart(Document());
    return true;
}

void TKX_Shape::SetColor(TColor color)
{
    Store(m_color, color);
}

void TKX_Shape::SetVisible(bool visible)
{
    Store(m_visible, visible);
}

void TKX_Shape::SetBrushStyle(TKX_BrushStyle style)
{
    Store(m_brushStyle, style);
}

void TKX_Shape::SetCaption(const QString &caption)
{
    Store(m_caption, caption);
}

void TKX_Shape::SetFont(const TKX_Font &font)
{
    Store(m_font, font);
}

void TKX_Shape::SetVAlignment(int alignment)
{
    Store(m_vAlignment, alignment);
}

void TKX_Shape::SetHAlignment(int alignment)
{
    Store(m_hAlignment, alignment);
}

void TKX_Shape::SetShowCaption(bool show)
{
    Store(m_showCaption, show);
}

void TKX_Shape::SetOrderOfPaint(TKX_PaintOrder order)
{
    Store(m_orderOfPaint, order);
}

void TKX_Shape::SetUseAllRows(bool all)
{
    Store(m_useAllRows, all);
}

void TKX_Shape::SetHolliday(bool holliday)
{
    Store(m_holliday, holliday);
}

// ---- rows ------------------------------------------------------------------------------------

int TKX_Shape::ClampRow(int row) const
{
    // The last row is RowCount − 1; whatever the row count, a shape keeps a valid row number.
    return std::max(1, std::min(row, Document()->RowCount() - 1));
}

void TKX_Shape::SetRowFrom(int row)
{
    SetRow(RowEnd::First, row);
}

void TKX_Shape::SetRowTo(int row)
{
    SetRow(RowEnd::Last, row);
}

void TKX_Shape::SetRow(RowEnd end, int row)
{
    TKX_BarDocument *document = Document();
    if (!document)
        return;
    // With a RowCount of 51, row 60 becomes 50 and row 0 becomes 1. Clamping precedes the
    // comparison, so a request that ends up on the present row does nothing.
    row = ClampRow(row);
    int &member = end == RowEnd::First ? m_rowFrom : m_rowTo;
    const int other = end == RowEnd::First ? m_rowTo : m_rowFrom;
    if (row == member)
        return;
    // The old row keeps the registration while it is also the shape's other end.
    const bool leaveOld = member > 0 && member != other;
    for (const auto &layer : document->Layers()) {
        // Moving the first row of a shape on rows 3 to 7 to row 5 clears row 3. If the shape lay
        // on row 3 alone, that entry stays, because its last row is still there.
        if (leaveOld)
            Unregister(layer->GetRow(member), this);
        Register(layer->GetRow(row), this);
    }
    // Stored only after the loop, which needs the old row number in each layer.
    member = row;
    // Registration is also done while loading; just the report and the repaint are held back.
    if (!annotation_events::IsLoading(document)) {
        m_list->ReportChanged();
        annotation_events::RepaintChart(document);
    }
}

// ---- dates -----------------------------------------------------------------------------------

void TKX_Shape::SetDateFrom(TDateTime date)
{
    TKX_BarDocument *document = Document();
    if (!document || date == m_dateFrom)
        return;
    bool movedOther = false;
    if (m_dateTo > 0 && date > m_dateTo) {
        // A shape from day 10 to 14 given the first day 20 ends on day 24. If no first date was
        // set, there is no length to keep and both ends become the new date.
        m_dateTo = m_dateFrom > 0 ? m_dateTo + (date - m_dateFrom) : date;
        movedOther = true;
    }
    m_dateFrom = date;
    if (annotation_events::IsLoading(document))
        return;
    if (movedOther)
        m_list->ReportChanged();
    annotation_events::RepaintChart(document);
}

void TKX_Shape::SetDateTo(TDateTime date)
{
    TKX_BarDocument *document = Document();
    if (!document || date == m_dateTo)
        return;
    bool movedOther = false;
    if (m_dateFrom > 0 && date < m_dateFrom) {
        // Mirror case: a shape from day 10 to 14 given the last day 5 now starts on day 1.
        m_dateFrom = m_dateTo > 0 ? m_dateFrom + (date - m_dateTo) : date;
        movedOther = true;
    }
    m_dateTo = date;
    if (annotation_events::IsLoading(document))
        return;
    if (movedOther)
        m_list->ReportChanged();
    annotation_events::RepaintChart(document);
}

bool TKX_Shape::HasVisibleRows() const
{
    if (m_useAllRows)
        return true;
    const TKX_BarDocument *document = Document();
    // The row setters do not push the other end along as the date setters do, so a reversed range
    // can occur and counts as having no visible row.
    if (!document || m_rowTo < m_rowFrom)
        return false;
    for (const auto &layer : document->Layers()) {
        // Layers may differ in length, so the range is cut to the rows this one has.
        const int last = std::min(m_rowTo, layer->GetRowCount());
        for (int r = std::max(1, m_rowFrom); r <= last; ++r)
            if (layer->GetRow(r)->Visible())
                return true;
    }
    return false;
}

void TKX_Shape::AddExtraLine(const QString &line)
{
    if (!ExtraLines.contains(line))
        ExtraLines.append(line);
}
