/*
 * Manages the bookmarks on the plan's rows and reads and writes them as plan-file sections. The
 * list owns the bookmarks, while calendar rows hold plain pointers back to them, so a bookmark has
 * to clear those pointers before it dies; its destructor does so through Unregister. Adding or
 * moving a bound bookmark first asks one deciding row whether it is free, then ties the same row
 * number on the layers. On loading, ReadKey creates a bookmark on a provisional row and the keys
 * that follow move it to its place.
 */
#include "document/plan/row_book_list.h"

#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/planfile/plan_file_lines.h"
#include "foundation/conversion_helpers.h"
#include "foundation/text_file.h"

#include <QColor>
#include <QPainter>
#include <QPolygon>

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

void RepaintChartOf(TKX_BarDocument *document)
{
    if (document)
        document->Chart().Canvas().Repaint();
}

} // namespace

// ---- TKX_RowBookMark -----------------------------------------------------------------------------

TKX_RowBookMark::TKX_RowBookMark(TKX_RowBookList &list, const QString &name, int rowFrom, int rowTo,
                                 TColor color)
    : TKX_BookMark(name, color), m_list(&list), m_rowFrom(rowFrom), m_rowTo(rowTo == 0 ? rowFrom : rowTo)
{
}

TKX_BarDocument *TKX_RowBookMark::Document() const
{
    return m_list->GetDocument();
}

TKX_RowBookMark::~TKX_RowBookMark()
{
    Unregister();
}

// Ties only the first row of the range, on each layer that has it. It overwrites the pointer found
// there, so callers check first that the row is free.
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
    // A row that already points to this bookmark counts as free. A row held by another one raises
    // the error event and leaves the bookmark where it was.
    if (!target || (target->BookMark && target->BookMark != this)) {
        if (document->OnColRowBookError)
            document->OnColRowBookError(document);
        return;
    }
    // Has to come before Register, because it clears every pointer to this bookmark, including one
    // just set.
    Unregister();
    m_rowFrom = row;
    if (!Unbound)
        Register();
    RepaintChartOf(document);
}

void TKX_RowBookMark::SetRowTo(int row)
{
    TKX_BarDocument *document = m_list->GetDocument();
    if (!document || row == m_rowTo || row > document->RowCount())
        return;
    // No row is tied to the range's end, so nothing has to be untied here and the end may lie on
    // another bookmark's rows.
    m_rowTo = row;
    RepaintChartOf(document);
}

void TKX_RowBookMark::DrawMarker()
{
    m_marker = QImage(8, 8, QImage::Format_RGB32);
    m_marker.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter painter(&m_marker);
    // The colour keeps red in its lowest byte: 255 becomes (255, 0, 0).
    const QColor color(Color() & 0xFF, (Color() >> 8) & 0xFF, (Color() >> 16) & 0xFF);
    painter.setPen(color);
    painter.setBrush(color);
    painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(8, 4), QPoint(0, 8)}));
}

// ---- TKX_RowBookList -----------------------------------------------------------------------------

TKX_RowBookList::TKX_RowBookList(TKX_BarDocument *document) : m_document(document) {}

TKX_RowBookList::~TKX_RowBookList()
{
    // The bookmarks reach the document through this list as they are destroyed, so they go while
    // its members are still alive. The document's layers must still exist then, too.
    Clear();
}

bool TKX_RowBookList::AddBookmark(const QString &name, int rowFrom, int rowTo, TColor color, bool unbound)
{
    if (!m_document)
        return false;
    const QString finalName = TKX_BookMark::DefaultName(name, NamePrefix, Count());
    const TColor finalColor = color == -1 ? DefaultColor : color;
    // An unbound bookmark joins the list without a check of its row and ties none.
    if (unbound) {
        auto bookMark = std::make_unique<TKX_RowBookMark>(*this, finalName, rowFrom, rowTo, finalColor);
        bookMark->Unbound = true;
        m_items.push_back(std::move(bookMark));
        m_document->DocumentChanged();
        return false;
    }
    TKX_CalendarRow *row = DecidingRow(m_document, rowFrom);
    const bool loading = m_document->IsUpdating();
    // While the document is updating, an occupied row is accepted, since ReadKey puts new
    // bookmarks on the same provisional row. A missing row is refused in both cases.
    if (!row || (row->BookMark && !loading)) {
        // A refused bookmark changes nothing.
        if (!Quiet && m_document->OnColRowBookError)
            m_document->OnColRowBookError(m_document);
        return false;
    }
    const bool taken = row->BookMark != nullptr;
    m_items.push_back(std::make_unique<TKX_RowBookMark>(*this, finalName, rowFrom, rowTo, finalColor));
    // An occupied row keeps pointing to its earlier bookmark; the new one ties itself once
    // SetRowFrom moves it to a free row.
    if (!taken)
        m_items.back()->Register();
    m_items.back()->DrawMarker();
    if (!loading)
        RepaintChartOf(m_document);
    m_document->DocumentChanged();
    if (!Quiet && m_document->OnRowBookListChanged)
        m_document->OnRowBookListChanged(m_document);
    return true;
}

// Takes a row number, not a list index, and removes the first bookmark whose range starts there.
void TKX_RowBookList::DeleteAt(int row)
{
    const int index = IndexOfRow(row);
    if (!m_document || index < 0)
        return;
    // The read target is a plain pointer and would dangle after the erase.
    if (m_readTarget == m_items[size_t(index)].get())
        m_readTarget = nullptr;
    m_items.erase(m_items.begin() + index); // the bookmark unties its rows as it goes
    m_document->Chart().Table().RefreshTable();
    m_document->DocumentChanged();
    if (!Quiet && m_document->OnRowBookListChanged)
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
    // If the old number stayed, a following load that starts with the same section would not look
    // up a target, and its keys would be dropped.
    m_readSection = -1;
    m_readTarget = nullptr;
}

void TKX_RowBookList::RemoveInvalid()
{
    if (!m_document)
        return;
    TKX_CalendarLayer *layer = m_document->GetActiveLayer();
    // Without an active layer the count is 0, so every bookmark is removed.
    const int rows = layer ? layer->GetRowCount() : 0;
    m_readTarget = nullptr;
    // Bookmarks are destroyed during this call; that is possible because their destructor changes
    // rows and not this list.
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
    m_readTarget = nullptr;
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [rowCount](const auto &bookMark) {
                                     // A range that only partly sticks out is removed whole, not
                                     // shortened: with 20 rows left, a bookmark on 18 to 22 goes.
                                     return bookMark->RowTo() > rowCount || bookMark->RowFrom() > rowCount;
                                 }),
                  m_items.end());
    return before - Count();
}

// ---- the plan-file section ---------------------------------------------------------------------

int TKX_RowBookMark::WriteSection(TKX_TextFile &file, int index) const
{
    file.WriteLine(QStringLiteral("[RowBook%1]").arg(index));
    file.WriteLine(QStringLiteral("RowFrom=") + QString::number(m_rowFrom));
    file.WriteLine(QStringLiteral("RowTo=") + QString::number(m_rowTo));
    return WriteCommonKeys(file);
}

void TKX_RowBookMark::ReadKey(const QString &key, const QString &value)
{
    // The setters check the number, so a RowFrom that is out of range or taken leaves the bookmark
    // on its former row.
    if (KeyStartsWith(key, QStringLiteral("ROWFROM")))
        SetRowFrom(StrToIntSafe(value, 0));
    else if (KeyStartsWith(key, QStringLiteral("ROWTO")))
        SetRowTo(StrToIntSafe(value, 0));
    else
        ReadCommonKey(key, value);
}

int TKX_RowBookList::WriteSection(TKX_TextFile &file, int index) const
{
    const TKX_RowBookMark *bookMark = GetItem(index);
    return bookMark ? bookMark->WriteSection(file, index) : file.IoResult();
}

void TKX_RowBookList::ReadKey(int n, const QString &key, const QString &value)
{
    // The target is looked up only when the section number changes; the section's other keys go to
    // the same bookmark. If none could be found or created, they are ignored.
    if (n != m_readSection) {
        m_readSection = n;
        m_readTarget = GetItem(n);
        // With 40 rows, a new bookmark starts on row 39, and RowFrom=12 then moves it to row 12.
        // An existing item n is reused and takes the values read.
        if (!m_readTarget && n >= Count() && m_document &&
            AddBookmark(QStringLiteral("__"), m_document->RowCount() - 1, 0, 255, false))
            m_readTarget = m_items.back().get();
    }
    if (m_readTarget)
        m_readTarget->ReadKey(key, value);
}
