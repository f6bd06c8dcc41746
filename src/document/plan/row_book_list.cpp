#include "document/plan/row_book_list.h"

#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/chart_host.h"

#include <algorithm>

namespace
{

// The row object that decides whether a row is free: the chart's active layer, else the
// document's.
TKX_CalendarRow *DecidingRow(TKX_BarDocument *document, int row)
{
    if (!document)
        return nullptr;
    TKX_CalendarLayer *layer = document->Chart().Canvas().ActiveLayer();
    if (!layer)
        layer = document->GetActiveLayer();
    return layer ? layer->GetRow(row) : nullptr;
}

void RepaintChart(TKX_BarDocument *document)
{
    if (document)
        document->Chart().Canvas().Repaint();
}

} // namespace

// ---- TKX_RowBookMark -----------------------------------------------------------------------------

TKX_RowBookMark::TKX_RowBookMark(TKX_RowBookList &list, const QString &name, int rowFrom, int rowTo,
                                 TColor color)
    : m_list(&list), m_name(name), m_rowFrom(rowFrom), m_rowTo(rowTo == 0 ? rowFrom : rowTo), m_color(color)
{
}

TKX_RowBookMark::~TKX_RowBookMark()
{
    Unregister();
}

void TKX_RowBookMark::Register()
{
    TKX_BarDocument *document = m_list->GetDocument();
    if (!document || Unbound)
        return;
    for (const auto &layer : document->Layers()) {
        if (TKX_CalendarRow *row = layer->GetRow(m_rowFrom))
            row->BookMark = this;
    }
}

void TKX_RowBookMark::Unregister()
{
    TKX_BarDocument *document = m_list->GetDocument();
    if (!document)
        return;
    // Every row that points to the bookmark, wherever rows have moved.
    for (const auto &layer : document->Layers()) {
        for (int r = 1; r <= layer->GetRowCount(); ++r) {
            TKX_CalendarRow *row = layer->GetRow(r);
            if (row && row->BookMark == this)
                row->BookMark = nullptr;
        }
    }
}

void TKX_RowBookMark::SetRowFrom(int row)
{
    TKX_BarDocument *document = m_list->GetDocument();
    if (!document || row == m_rowFrom || row > document->RowCount() || row < 1)
        return;
    TKX_CalendarRow *target = DecidingRow(document, row);
    if (!target || (target->BookMark && target->BookMark != this)) {
        if (document->OnColRowBookError)
            document->OnColRowBookError(document);
        return;
    }
    Unregister();
    m_rowFrom = row;
    if (!Unbound)
        Register();
    RepaintChart(document);
}

void TKX_RowBookMark::SetRowTo(int row)
{
    TKX_BarDocument *document = m_list->GetDocument();
    if (!document || row == m_rowTo || row > document->RowCount())
        return;
    m_rowTo = row;
    RepaintChart(document);
}

void TKX_RowBookMark::SetColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    RepaintChart(m_list->GetDocument());
}

void TKX_RowBookMark::SetName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    RepaintChart(m_list->GetDocument());
}

void TKX_RowBookMark::AddExtraLine(const QString &line)
{
    if (!ExtraLines.contains(line))
        ExtraLines.append(line);
}

// ---- TKX_RowBookList -----------------------------------------------------------------------------

TKX_RowBookList::TKX_RowBookList(TKX_BarDocument *document) : m_document(document) {}

TKX_RowBookList::~TKX_RowBookList()
{
    Clear();
}

bool TKX_RowBookList::AddBookmark(const QString &name, int rowFrom, int rowTo, TColor color, bool unbound)
{
    if (!m_document)
        return false;
    const QString finalName = name.isEmpty() ? QStringLiteral("%1 %2").arg(NamePrefix).arg(Count()) : name;
    const TColor finalColor = color == -1 ? DefaultColor : color;
    if (unbound) {
        auto bookMark = std::make_unique<TKX_RowBookMark>(*this, finalName, rowFrom, rowTo, finalColor);
        bookMark->Unbound = true;
        m_items.push_back(std::move(bookMark));
        m_document->DocumentChanged();
        return false;
    }
    TKX_CalendarRow *row = DecidingRow(m_document, rowFrom);
    const bool loading = m_document->IsUpdating();
    if (row && (!row->BookMark || loading)) {
        const bool taken = row->BookMark != nullptr;
        m_items.push_back(std::make_unique<TKX_RowBookMark>(*this, finalName, rowFrom, rowTo, finalColor));
        if (!taken)
            m_items.back()->Register();
        if (!loading)
            RepaintChart(m_document);
        m_document->DocumentChanged();
        if (!Quiet && m_document->OnRowBookListChanged)
            m_document->OnRowBookListChanged(m_document);
        return true;
    }
    m_document->DocumentChanged();
    if (!Quiet && m_document->OnColRowBookError)
        m_document->OnColRowBookError(m_document);
    return false;
}

void TKX_RowBookList::DeleteAt(int row)
{
    if (!m_document)
        return;
    const int index = IndexOfRow(row);
    if (index >= 0) {
        m_items.erase(m_items.begin() + index); // the bookmark unties its rows as it goes
        m_document->Chart().Table().RefreshTable();
    }
    m_document->DocumentChanged();
    if (index >= 0 && m_document->OnRowBookListChanged)
        m_document->OnRowBookListChanged(m_document);
}

int TKX_RowBookList::IndexOfRow(int row) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->RowFrom() == row)
            return int(i);
    }
    return -1;
}

TKX_RowBookMark *TKX_RowBookList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[size_t(index)].get();
}

void TKX_RowBookList::Clear()
{
    while (!m_items.empty())
        m_items.pop_back();
}

void TKX_RowBookList::RemoveInvalid()
{
    if (!m_document)
        return;
    TKX_CalendarLayer *layer = m_document->GetActiveLayer();
    const int rows = layer ? layer->GetRowCount() : 0;
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [rows](const auto &bookMark) {
                                     return bookMark->RowFrom() < 1 || bookMark->RowFrom() > rows ||
                                            bookMark->RowTo() > rows;
                                 }),
                  m_items.end());
}

int TKX_RowBookList::RemoveBeyond(int rowCount)
{
    const int before = Count();
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [rowCount](const auto &bookMark) {
                                     return bookMark->RowTo() > rowCount || bookMark->RowFrom() > rowCount;
                                 }),
                  m_items.end());
    return before - Count();
}
