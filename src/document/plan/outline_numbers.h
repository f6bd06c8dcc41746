#pragma once

#include <QHash>
#include <QString>

class TKX_BarNode;
class TKX_CalendarLayer;

// The outline numbers ("3.2.1") of all bars of one layer from one walk over its bars: each
// child's place among its parent's children (ordered by row) is taken once, so that numbering
// every bar costs a walk up the parent chain per bar instead of a search of the layer per level.
// The layer's GetOutlineNumber for one bar is made from it too; the numbers hold while neither the
// hierarchy, the rows nor the table's numbers change.
//
// An empty row inside a group (below the group's row, above its last member's) belongs to the
// group: it takes a place among the group's members as an activity there would, so that a row
// inserted between 1.3 and 1.4 is 1.4 and the members after it count on from 1.5, while the
// groups after it keep their numbers. The innermost group around the row takes it. A row that
// holds only an undated entry outside every group (a text typed there, no dates yet) counts
// as empty.
class TKX_OutlineNumbers
{
public:
    explicit TKX_OutlineNumbers(const TKX_CalendarLayer &layer);

    // The bar's outline number: its row's number without hierarchical numbering, else the number
    // the table shows for its top bar's row ("1" without one) and the places down to the bar.
    QString Of(const TKX_BarNode &bar) const;
    // The bar's place among its parent's members in the layer (1 for the first): its children
    // and the empty rows inside it, by row; 0 for a bar without parent.
    int PlaceOf(const TKX_BarNode &bar) const;
    // The number of an empty row of the layer inside a group: the group's number and the row's
    // place among its members. Empty for a row outside every group, a row with bars (but for an
    // undated entry outside every group) and without hierarchical numbering.
    QString OfRow(int row) const;
    // The group an empty row of the layer lies in (the one its number is taken from), the row's
    // own bars disregarded, so that a bar made there can ask which group it was made in; null
    // for a row outside every group.
    static const TKX_BarNode *GroupAround(const TKX_CalendarLayer &layer, int row);

private:
    TKX_OutlineNumbers(const TKX_CalendarLayer &layer, int freeRow);
    void TakePlaces() const;

    const TKX_CalendarLayer &m_layer;
    // A row whose own bars count as not there (0 for none).
    int m_freeRow = 0;
    bool m_hierarchical = false;
    mutable bool m_placesTaken = false;
    // Open hashing: a hundred thousand places cost no allocation each.
    mutable QHash<const TKX_BarNode *, int> m_places;
    // How many members each parent has: its children and the empty rows inside it.
    mutable QHash<const TKX_BarNode *, int> m_childCounts;
    // The empty rows inside a group: the group around each and the row's place among its members.
    struct RowPlace
    {
        const TKX_BarNode *group = nullptr;
        int place = 0;
    };
    mutable QHash<int, RowPlace> m_rowPlaces;
    // A parent's number on an unbroken chain, with the top row's text it was made from.
    struct ParentNumber
    {
        QString top;
        QString number;
    };
    mutable QHash<const TKX_BarNode *, ParentNumber> m_parentNumbers;
};

// A bar newly made in a row inside a group (typed, drawn or pasted there) becomes a member of the
// group its row was numbered in while empty, so that the row keeps its number and the groups
// after it keep theirs; the group's dates then take the bar's in. Nothing for a bar that has a
// parent, a group-like bar, an undated entry (the plan file keeps no group for one) and a bar
// that shares its row with others. True when the bar joined a group.
bool JoinGroupAroundRow(TKX_BarNode &bar);
