#pragma once

#include <QString>

#include <vector>

class TKX_BarNode;

// An ordered list of bars (by row, not owned) with the search texts by which the bar collection
// finds where a pasted SiGe or Unterlage entry belongs: three SiGe keys for the columns of link
// kinds 14-16 and four Unterlage keys for link kinds 24-27.
class TKX_BarSearchList
{
public:
    // Inserts the bar before the first listed bar with a higher row (nothing when listed).
    void Add(TKX_BarNode *bar);
    int Count() const { return int(m_items.size()); }
    TKX_BarNode *GetItem(int index) const;
    void Clear() { m_items.clear(); }

    // Backward search over the active layer's rows (from its last row, or from row when
    // fromRow is set) for a row whose main bar matches the four Unterlage keys; with fromRow the
    // search stops at the first row that mismatches. A bar without an Unterlage-plant value
    // ends the search. Null when no row matches.
    TKX_BarNode *FindUnterlageMatch(bool fromRow, int row) const;
    // The same with the three SiGe keys (a missing value is never a mismatch).
    TKX_BarNode *FindSiGeMatch(bool fromRow, int row) const;

    QString SiGeKeys[3];
    QString UnterlageKeys[4];

private:
    TKX_BarNode *FindMatch(bool fromRow, int row, bool unterlage) const;

    std::vector<TKX_BarNode *> m_items;
};
