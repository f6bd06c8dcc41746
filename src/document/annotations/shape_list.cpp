/*
 * Owns a plan's shapes and passes their changes on to the document. Shapes call back into
 * ReportChanged from their row and date setters, so Quiet also silences the reports made while a
 * shape is being constructed. Clear sends no notification; callers that empty the list get just
 * the removal.
 */
#include "document/annotations/shape_list.h"

#include "document/annotations/annotation_events.h"
#include "document/annotations/annotation_scrolling.h"
#include "document/annotations/shape.h"

TKX_ShapeList::TKX_ShapeList(TKX_BarDocument *document) : m_document(document) {}

TKX_ShapeList::~TKX_ShapeList()
{
    Clear();
}

TKX_Shape *TKX_ShapeList::AddShape(const QString &caption, int rowFrom, int rowTo, TDateTime dateFrom,
                                   TDateTime dateTo, bool visible, TKX_BrushStyle brushStyle, TColor color)
{
    // Taken before the insertion, so the first unnamed shape gets the number 0.
    const int index = Count();
    auto shape = std::make_unique<TKX_Shape>(*this, dateFrom, dateTo, rowFrom, rowTo);
    TKX_Shape *raw = shape.get();
    m_items.push_back(std::move(shape));
    raw->SetColor(color == -1 ? DefaultColor : color);
    raw->SetVisible(visible);
    raw->SetBrushStyle(brushStyle);
    raw->SetCaption(caption.isEmpty() ? NamePrefix + QLatin1Char(' ') + QString::number(index) : caption);
    if (!Quiet) {
        ReportChanged();
        // A new shape is a change of the plan like any other: one undo step.
        annotation_events::NotifyChange(m_document);
    }
    return raw;
}

void TKX_ShapeList::DeleteShape(int index)
{
    if (index < 0 || index >= Count())
        return;
    // Erasing destroys the shape, which takes itself out of the calendar rows. The repaint must
    // come after this, as the chart finds shapes through those rows.
    m_items.erase(m_items.begin() + index);
    annotation_events::NotifyChange(m_document);
    annotation_events::RepaintChart(m_document);
    ReportChanged();
}

void TKX_ShapeList::ReportChanged()
{
    if (!Quiet)
        annotation_events::FireShapeListChanged(m_document);
}

void TKX_ShapeList::ShowShape(int index)
{
    const TKX_Shape *shape = GetItem(index);
    if (!shape || !m_document)
        return;
    TKX_AnnotationScrolling scrolling(*m_document);
    // A date of 0 counts as not set, and the zoom is then left alone.
    if (shape->DateFrom() != 0 && shape->DateTo() != 0)
        scrolling.ZoomToDates(shape->DateFrom(), shape->DateTo());
    if (!shape->UseAllRows())
        scrolling.ScrollToRows(shape->RowFrom(), shape->RowTo());
}

TKX_Shape *TKX_ShapeList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[index].get();
}

void TKX_ShapeList::Clear()
{
    // Each destructor still reads the document through this list.
    while (!m_items.empty())
        m_items.pop_back();
}
