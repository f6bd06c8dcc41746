/*
 * Keeps bars in row order without duplicates and compares search texts with the columns of the
 * active layer's rows. Both public searches run through one backward loop, which reads keys set
 * beforehand. The listed bars are not what is searched: the first one only leads to the document,
 * so an empty list finds nothing.
 */
#include "document/bars/bar_search_list.h"

#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"

#include <algorithm>

void TKX_BarSearchList::Add(TKX_BarNode *bar)
{
    if (!bar || std::find(m_items.begin(), m_items.end(), bar) != m_items.end())
        return;
    // Bars of equal row stay in the order they were added: with rows 2, 5, 5 listed, another 5
    // goes last and a 3 before the first 5.
    auto it = std::find_if(m_items.begin(), m_items.end(),
                           [bar](const TKX_BarNode *item) { return item->Row > bar->Row; });
    m_items.insert(it, bar);
}

TKX_BarNode *TKX_BarSearchList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[size_t(index)];
}

TKX_BarNode *TKX_BarSearchList::FindUnterlageMatch(bool fromRow, int row) const
{
    return FindMatch(fromRow, row, true);
}

TKX_BarNode *TKX_BarSearchList::FindSiGeMatch(bool fromRow, int row) const
{
    return FindMatch(fromRow, row, false);
}

TKX_BarNode *TKX_BarSearchList::FindMatch(bool fromRow, int row, bool unterlage) const
{
    if (m_items.empty())
        return nullptr;
    TKX_BarDocument *document = m_items.front()->GetDocument();
    TKX_CalendarLayer *layer = document ? document->GetActiveLayer() : nullptr;
    if (!layer)
        return nullptr;
    const int firstKind = unterlage ? blkUnterlagePlant : blkSiGeTrade;
    const int keyCount = unterlage ? 4 : 3;
    const QString *keys = unterlage ? UnterlageKeys : SiGeKeys;
    const int start = fromRow ? row : layer->GetRowCount();
    // Rows count from 1 and a start past the end is cut: row 12 of 10 starts at 10, row 0 finds
    // nothing.
    for (int r = std::min(start, layer->GetRowCount()); r >= 1; --r) {
        TKX_CalendarRow *object = layer->GetRow(r);
        TKX_BarNode *bar = object ? object->GetMainBar() : nullptr;
        if (!bar)
            continue;
        if (unterlage && !bar->FieldByLink(blkUnterlagePlant))
            return nullptr;
        bool mismatch = false;
        for (int i = 0; i < keyCount && !mismatch; ++i) {
            TKX_CalendarField *field = bar->FieldByLink(firstKind + i);
            // An empty key fits whatever the column holds, so keys that are all empty accept the
            // first bar that gets this far.
            if (!field || keys[i].isEmpty())
                continue;
            // The key is not empty here, so a plain text still empty would count as a mismatch
            // without the refresh.
            if (field->PlainText().isEmpty() && !field->GetText().isEmpty())
                field->Refresh();
            if (keys[i] != field->PlainText())
                mismatch = true;
        }
        if (!mismatch)
            return bar;
        // Rows without a main bar were passed over above, so the first row that has one decides.
        if (fromRow)
            return nullptr;
    }
    return nullptr;
}
