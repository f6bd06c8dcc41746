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
class TKX_OutlineNumbers
{
public:
    explicit TKX_OutlineNumbers(const TKX_CalendarLayer &layer);

    // The bar's outline number: its row's number without hierarchical numbering, else the number
    // the table shows for its top bar's row ("1" without one) and the places down to the bar.
    QString Of(const TKX_BarNode &bar) const;
    // The bar's place among its parent's children in the layer (1 for the first); 0 for a bar
    // without parent.
    int PlaceOf(const TKX_BarNode &bar) const;

private:
    void TakePlaces() const;

    const TKX_CalendarLayer &m_layer;
    bool m_hierarchical = false;
    mutable bool m_placesTaken = false;
    // Open hashing: a hundred thousand places cost no allocation each.
    mutable QHash<const TKX_BarNode *, int> m_places;
    mutable QHash<const TKX_BarNode *, int> m_childCounts;
    // A parent's number on an unbroken chain, with the top row's text it was made from.
    struct ParentNumber
    {
        QString top;
        QString number;
    };
    mutable QHash<const TKX_BarNode *, ParentNumber> m_parentNumbers;
};
