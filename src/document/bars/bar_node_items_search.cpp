// Where an entry sent by the health-and-safety program (a SiGe or an Unterlage entry) belongs in
// the plan, and the defaults the shell offers for a new entry.

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_row.h"

#include <QStringList>

namespace
{
// Matches the keys of an entry against the existing bars and derives a grid row, a key path and a
// parent from the hit. Both public insert-position calls go through FindInsertPosition, which runs
// StartKeySearch; that relaxes the keys until a bar fits and fills SearchList, from which the
// final bar is picked. Searching and SearchList are members that outlast the call, so a search has
// to be closed with the matching End call. Independently of this, GetPreviousText looks upward
// from a row for the trade or plant to offer.
constexpr int kSiGeKeyCount = 3;
constexpr int kUnterlageKeyCount = 4;

// The plain text of a key column of a bar (computed when still empty); false when the bar's
// profile lacks the column.
bool KeyValue(const TKX_BarNode &bar, int linkKind, QString &text)
{
    TKX_CalendarField *field = bar.FieldByLink(linkKind);
    if (!field)
        return false;
    // A field can hold text whose plain form has not been computed yet; without the refresh it
    // would compare as empty and miss its key.
    if (field->PlainText().isEmpty() && !field->GetText().isEmpty())
        field->Refresh();
    text = field->PlainText();
    return true;
}

// Every non-empty key equals the bar's value; a missing column does not restrict.
bool MatchesKeys(const TKX_BarNode &bar, const QString *keys, int keyCount, int firstKind)
{
    for (int i = 0; i < keyCount; ++i) {
        if (keys[i].isEmpty())
            continue;
        QString value;
        // Key i is looked up as firstKind + i, so the link kinds must stay consecutive and in the
        // order of the key arrays.
        if (KeyValue(bar, firstKind + i, value) && value != keys[i])
            return false;
    }
    return true;
}

TKX_BarNode *KeyParent(const TKX_BarNode &bar, bool unterlage)
{
    return unterlage ? bar.UnterlageParent() : bar.SiGeParent();
}

QString KeyPath(const TKX_BarNode &bar, bool unterlage)
{
    return unterlage ? bar.GetUnterlagePath() : bar.GetSiGePath();
}

// The bar's parent in the grouping, one step; the bar itself without one.
TKX_BarNode *OneStepUp(const TKX_BarNode &bar, bool unterlage)
{
    return unterlage ? bar.GetUnterlageAncestor(1) : bar.GetSiGeAncestor(1);
}
} // namespace

bool TKX_BarNodeItems::StartSiGeSearch(const QString &trade, const QString &activity, const QString &hazard)
{
    // A local array, because StartKeySearch clears the keys it drops.
    QString keys[kSiGeKeyCount] = {trade, activity, hazard};
    return StartKeySearch(keys, kSiGeKeyCount, blkSiGeTrade, false);
}

bool TKX_BarNodeItems::StartUnterlageSearch(const QString &plant, const QString &component,
                                            const QString &work, const QString &hazard)
{
    QString keys[kUnterlageKeyCount] = {plant, component, work, hazard};
    return StartKeySearch(keys, kUnterlageKeyCount, blkUnterlagePlant, true);
}

// Fills SearchList with the bars around the best match and returns false when not even the first
// key fits. The keys array is changed: on success it holds just the keys that matched. Searching
// stays true on either result.
bool TKX_BarNodeItems::StartKeySearch(QString *keys, int keyCount, int firstKind, bool unterlage)
{
    Searching = true;
    SearchList.Clear();
    const int candidates = Count() - 1; // the entry's own new bar is the last one

    // The first bar matching the keys; without one the most specific key is dropped in turn.
    TKX_BarNode *match = nullptr;
    // With Roof, Tiles, Fall and no full match, Fall is cleared and Roof, Tiles is tried, then
    // Roof alone; clearing Roof as well ends the search with false.
    for (;;) {
        for (int i = 0; i < candidates && !match; ++i)
            if (MatchesKeys(*m_items[size_t(i)], keys, keyCount, firstKind))
                match = m_items[size_t(i)].get();
        if (match)
            break;
        int last = keyCount - 1;
        while (last >= 0 && keys[last].isEmpty())
            --last;
        // Without keys the first candidate already matches, so this is reached only when there are
        // no candidates.
        if (last < 0)
            return false;
        keys[last].clear();
        if (keys[0].isEmpty())
            return false;
    }

    QStringList joined;
    for (int i = 0; i < keyCount; ++i) {
        if (unterlage)
            SearchList.UnterlageKeys[i] = keys[i];
        else
            SearchList.SiGeKeys[i] = keys[i];
        joined.append(keys[i]);
    }

    // If the match sits exactly on the searched path, its parent becomes the anchor, so that the
    // match's siblings get into the list too.
    TKX_BarNode *anchor = match;
    TKX_BarNode *matchParent = KeyParent(*match, unterlage);
    if (matchParent && KeyPath(*match, unterlage) == joined.join(QLatin1Char('\\')))
        anchor = matchParent;

    SearchList.Add(anchor);
    for (int i = 0; i < candidates; ++i) {
        TKX_BarNode *bar = m_items[size_t(i)].get();
        int guard = 0;
        // Climbs from the candidate until the next step up is the anchor, then adds the bar
        // reached, which is the anchor's direct child and not necessarily the candidate itself.
        // The guard ends the climb if the parents form a ring.
        while (bar && ++guard < 100000) {
            TKX_BarNode *parent = KeyParent(*bar, unterlage);
            if (!parent)
                break;
            if (parent == anchor) {
                SearchList.Add(bar);
                break;
            }
            bar = parent;
        }
    }
    return true;
}

void TKX_BarNodeItems::EndSiGeSearch()
{
    Searching = false;
    SearchList.Clear();
}

void TKX_BarNodeItems::EndUnterlageSearch()
{
    Searching = false;
    SearchList.Clear();
}

void TKX_BarNodeItems::FindSiGeInsertPosition(const QString &trade, const QString &activity,
                                              const QString &hazard, int &gridRow, bool &here, QString &path,
                                              TKX_BarNode *&parent)
{
    const QString keys[kSiGeKeyCount] = {trade, activity, hazard};
    FindInsertPosition(keys, kSiGeKeyCount, false, gridRow, here, path, parent);
}

void TKX_BarNodeItems::FindUnterlageInsertPosition(const QString &plant, const QString &component,
                                                   const QString &work, const QString &hazard, int &gridRow,
                                                   bool &here, QString &path, TKX_BarNode *&parent)
{
    const QString keys[kUnterlageKeyCount] = {plant, component, work, hazard};
    FindInsertPosition(keys, kUnterlageKeyCount, true, gridRow, here, path, parent);
}

// On entry gridRow is the row the user is on; on return it is the proposed row. If a search
// succeeds but no bar can be picked from the list, gridRow, here and path keep the caller's
// values, so these must be set beforehand.
void TKX_BarNodeItems::FindInsertPosition(const QString *keys, int keyCount, bool unterlage, int &gridRow,
                                          bool &here, QString &path, TKX_BarNode *&parent)
{
    TKX_BarDocument *document = m_layer ? m_layer->GetDocument() : nullptr;
    const int layerIndex = m_layer ? m_layer->Index() : 0;
    const TKX_CalendarRow *shown = document ? document->GetRowAtGridRow(gridRow) : nullptr;
    const int r = shown ? shown->RowNum() : 0;

    auto rowHasBars = [this](int row) {
        const TKX_CalendarRow *object = m_layer ? m_layer->GetRow(row) : nullptr;
        return object && object->HasBars();
    };

    // The search works on a copy because the exactness test below needs the original keys,
    // including those the search dropped. The array is sized for the longer of the two key sets.
    QString searchKeys[kUnterlageKeyCount];
    for (int i = 0; i < keyCount; ++i)
        searchKeys[i] = keys[i];
    const bool started = unterlage ? StartKeySearch(searchKeys, keyCount, blkUnterlagePlant, true)
                                   : StartKeySearch(searchKeys, keyCount, blkSiGeTrade, false);
    if (!started) {
        here = true;
        // Only SiGe entries have to respect the coordination row; 0 switches both checks off.
        const int c = unterlage ? 0 : GetCoordinationRow();
        if (c > 0 && c < r) {
            // Above the first coordination bar, on the nearest row with bars.
            int row = c > 1 ? c - 1 : c;
            while (row > 1 && !rowHasBars(row))
                --row;
            here = row == gridRow;
            if (document)
                gridRow = document->GridRowOf(row, layerIndex);
        } else if (rowHasBars(r)) {
            here = false;
            if (document) {
                // Moves down to the first grid row without bars: from 5, with bars in 5 to 7, it
                // stops at 8. It also stops at the coordination row or past the last row found.
                for (;;) {
                    const TKX_CalendarRow *object = document->GetRowAtGridRow(gridRow);
                    if (!object || !object->HasBars() || (c > 0 && object->RowNum() == c))
                        break;
                    ++gridRow;
                }
            }
        }
        path.clear();
        parent = nullptr;
        return;
    }

    parent = nullptr;
    const int firstKind = unterlage ? blkUnterlagePlant : blkSiGeTrade;
    TKX_BarNode *result =
        unterlage ? SearchList.FindUnterlageMatch(true, r) : SearchList.FindSiGeMatch(true, r);
    bool exact = result != nullptr;
    // Stricter than MatchesKeys: an empty key is compared as well, so the bar's value must then be
    // empty too.
    for (int i = 0; i < keyCount && exact; ++i)
        exact = result->GetValueTextByLink(firstKind + i, true) == keys[i];
    if (!exact) {
        result = unterlage ? SearchList.FindUnterlageMatch(false, 0) : SearchList.FindSiGeMatch(false, 0);
        if (result)
            parent = OneStepUp(*result, unterlage);
    }
    if (!result)
        return;

    // parent is still null after an exact hit, as it is otherwise set together with the second
    // pick.
    if (!parent) {
        parent = OneStepUp(*result, unterlage);
        here = true;
        path = KeyPath(*result, unterlage);
    } else if (result->Row == r - 1) {
        here = true;
    } else {
        here = false;
        path = KeyPath(*result, unterlage);
    }

    const int lastRow = m_layer ? m_layer->GetRowCount() : 0;
    // The entry goes below the found bar, except at the end of the layer: with 40 rows, a bar in
    // row 12 gives 13, but one in row 40 gives 40.
    const int row = result->Row == lastRow ? result->Row : result->Row + 1;
    if (document)
        gridRow = document->GridRowOf(row, layerIndex);
}

void TKX_BarNodeItems::GetPreviousSiGeTrade(int gridRow, QString &text) const
{
    GetPreviousText(gridRow, false, text);
}

void TKX_BarNodeItems::GetPreviousUnterlagePlant(int gridRow, QString &text) const
{
    GetPreviousText(gridRow, true, text);
}

// Takes the value from the nearest row above that has bars, even if that value is empty; text is
// empty when there is no such row.
void TKX_BarNodeItems::GetPreviousText(int gridRow, bool unterlage, QString &text) const
{
    text.clear();
    TKX_BarDocument *document = m_layer ? m_layer->GetDocument() : nullptr;
    const TKX_CalendarRow *shown = document ? document->GetRowAtGridRow(gridRow) : nullptr;
    if (!shown)
        return;
    for (int row = shown->RowNum() - 1; row >= 1; --row) {
        TKX_CalendarRow *object = m_layer->GetRow(row);
        if (!object)
            continue;
        // Sorting comes first because back() below must be the last bar in sort order.
        object->SortBars();
        if (!object->HasBars())
            continue;
        const TKX_BarNode *bar = object->Bars().back();
        text = bar->GetValueTextByLink(unterlage ? blkUnterlagePlant : blkSiGeTrade, false);
        return;
    }
}
