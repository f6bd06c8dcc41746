// A bar's place in the plan: its row and row list, outline level, opening and closing of group
// and multi bars, coordination and SiGe/Unterlage parents, and the tree queries.

#include "document/bars/bar_node.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_services.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "foundation/date_helpers.h"

#include <algorithm>
#include <unordered_set>

// ---- row ------------------------------------------------------------------------------------

void TKX_BarNode::SetRow(int row)
{
    // The same row is still worked through when DisplayRow names another one. With Row 5 and
    // DisplayRow 3, SetRow(5) goes on; with DisplayRow 0 or 5 it returns.
    if (row == Row && !(DisplayRow != 0 && DisplayRow != row))
        return;
    m_collection->StructureChanged();
    // RemoveFromRow finds the row object through Row, so it has to run before the new number is
    // stored.
    if (row != Row)
        RemoveFromRow();
    Row = row;
    // Bars stay ordered by row: the bar moves forward while the bar before it has a higher row.
    for (int i = Index(); i > 0; --i) {
        // Stops at an equal row too, so bars already in that row stay ahead. With rows 1, 4, 6 and
        // the last bar set to 2, it passes 6 and 4 and stops behind 1.
        TKX_BarNode *previous = m_collection->GetItem(i - 1);
        if (!previous || previous->Row <= Row)
            break;
        m_collection->SwapWithPrevious(i);
    }
    // A row below 1 means the bar stands in no row: the number is kept, but there is no rectangle,
    // no row object and no bctRow notice.
    if (row < 1)
        return;
    TKX_BarDocument *document = GetDocument();
    TKX_CalendarLayer *layer = GetLayer();
    // A bar never stands beyond the plan's rows, where no row holds it and no table row shows
    // it: the plan grows to the bar's row.
    if (document && layer && row > document->RowCount())
        document->SetRowCount(row);
    // Without a document the null chart host is used, so the table calls below need no test of
    // their own.
    TKX_ChartHost &chart = document ? document->Chart() : NullChartHost();

    // A provisional rectangle; painting places the bar again from its row object.
    int top = 0;
    int bottom = 0;
    if (chart.Table().HasTable()) {
        // Rows count from 1. For row 3 with heights 20 and 30 above it, top is 50; a row height of
        // 40 and a bar height of 20 then give a barTop of 60.
        for (int r = 1; r < row; ++r)
            top += chart.Table().TableRowHeight(r);
        bottom = top + chart.Table().TableRowHeight(row);
    }
    const int barHeight = LayerBarHeight();
    const int barTop = top + (bottom - top - barHeight) / 2;
    // Starts from the present rectangle, so left and right stay and just the vertical place
    // changes.
    QRect rect = Geometry.BarRect;
    rect.setTop(barTop);
    rect.setBottom(barTop + barHeight);
    SetBounds(rect);

    TKX_CalendarRow *rowObject = layer ? layer->GetRow(row) : nullptr;
    if (rowObject) {
        // A closed bar under a parent that is not group-like stays out of its row object.
        const bool joins = Expand || !ParentBar || ParentBar->IsGroupLike();
        // An undated bar joins a row just when no other bar is in it.
        if (joins && !(Kind == bkUndated && rowObject->HasBars()))
            rowObject->AddBar(this);
        // The row may grow to the bar's stored height here but is not made lower, and during a
        // move its height is left alone.
        if (!Moving && IsActiveLayer() && rowObject->Height() < RowBarHeight)
            rowObject->SetHeight(RowBarHeight);
    }
    FireBarChange(bctRow);
}

// Takes the bar out of the row object named by Row and, if that leaves the row empty, resets it.
// Row itself is not changed; SetRow does that afterwards.
void TKX_BarNode::RemoveFromRow()
{
    TKX_BarDocument *document = GetDocument();
    TKX_CalendarLayer *layer = GetLayer();
    if (!document || !layer || Row == 0)
        return;
    TKX_CalendarRow *rowObject = layer->GetRow(Row);
    if (!rowObject)
        return;
    rowObject->RemoveBar(this);
    // Other bars still need the row, so its height and visibility stay.
    if (rowObject->HasBars())
        return;
    // Closing a parent hides the rows of its children. Once the closed bar has left, the empty row
    // must be shown again.
    if (!Expand)
        rowObject->SetVisible(true);
    // During a move the height is kept; otherwise an empty row returns to the layer's standard for
    // active or passive rows.
    if (!Moving) {
        const int height = IsActiveLayer() ? layer->ActRowHeight() : layer->PasRowHeight();
        rowObject->SetHeightValue(height);
    }
}

void TKX_BarNode::SetLevel(quint8 level)
{
    if (level == Level)
        return;
    // The notice goes out before the change, so whoever handles it still reads the old level.
    FireBarChange(bctLevel);
    // Level 0 is the top of the outline, so the bar cannot keep a parent.
    if (level == 0 && ParentBar) {
        // Kept because SetParentBar clears the link, and the former parent's dates must be worked
        // out again without this bar.
        TKX_BarNode *previous = ParentBar;
        SetParentBar(nullptr);
        if (m_collection->Contains(previous))
            ReapplyParentDates(previous, false);
    }
    Level = level;
}

// ---- opening and closing --------------------------------------------------------------------

void TKX_BarNode::SetExpand(bool value)
{
    const bool collector = Kind == bkGroup || Kind == bkMulti;
    const bool inMulti = ParentBar && ParentBar->Kind == bkMulti;
    // A bar that neither collects others nor lies in a multi bar can be opened but not closed; no
    // rows or children are touched.
    if (!collector && !inMulti) {
        if (value)
            Expand = true;
        return;
    }
    TKX_BarDocument *document = GetDocument();
    TKX_CalendarLayer *layer = GetLayer();
    TKX_ChartHost &chart = document ? document->Chart() : NullChartHost();
    // Paired with EndUpdate on the last line. An early return added in between would leave the
    // canvas in its update state.
    chart.Canvas().BeginUpdate();
    for (TKX_BarNode *counterpart : Counterparts())
        counterpart->Expand = value;

    std::vector<TKX_BarNode *> children;
    if (layer)
        layer->GetChildBars(this, children, 0);
    // Read before Expand changes. It decides whether the children's present state is worth saving
    // in OldExpand.
    bool wasOpen = Expand;
    // Outside a document update a multi bar saves its children's state in this first pass and
    // closes nested groups and multi bars. Clearing wasOpen afterwards keeps the main loop from
    // saving the changed state over it.
    if (Kind == bkMulti && !(document && document->IsUpdating())) {
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            TKX_BarNode *child = *it;
            if (wasOpen)
                child->OldExpand = child->Expand;
            if (child->Kind == bkGroup || child->Kind == bkMulti) {
                child->Expand = false;
                child->OldExpand = false;
            }
        }
        wasOpen = false;
    }
    TKX_CalendarRow *ownRow = layer ? layer->GetRow(Row) : nullptr;
    for (TKX_BarNode *child : children) {
        if (wasOpen)
            child->OldExpand = child->Expand;
        for (TKX_BarNode *counterpart : child->Counterparts()) {
            if (value) {
                // The row looked up is this bar's own, where the counterpart was stacked while the
                // bar was closed.
                if (TKX_CalendarLayer *other = counterpart->GetLayer())
                    if (TKX_CalendarRow *row = other->GetRow(Row))
                        row->RemoveBar(counterpart);
                counterpart->DisplayRow = 0;
                counterpart->Expand = true;
            } else if (Kind == bkMulti) {
                // Closing a group leaves its counterparts' Expand as it was; a multi bar closes
                // them.
                counterpart->Expand = false;
            }
        }
        // The filter mark is the filter's own: opening a group never marks its rows as filtered
        // out (the table would hide them), nor does it show rows a filter hid.
        if (document) {
            // Goes through the child's row in each layer of the document. A folded row stays out
            // of sight even when the parent opens.
            for (const auto &otherLayer : document->Layers())
                if (TKX_CalendarRow *row = otherLayer->GetRow(child->Row))
                    row->SetVisible(value && !row->Folded);
        }
        // A closed multi bar shows its children on its own row. Their Row stays unchanged, so that
        // opening can put them back; DisplayRow records where they are shown meanwhile.
        if (!value && Kind == bkMulti && ownRow) {
            ownRow->AddBar(child);
            child->DisplayRow = Row;
        }
        // Nested groups and multi bars keep their own state here; OldExpand decides about them
        // further down.
        if (!child->IsGroupLike())
            child->Expand = value;
        if (value) {
            // Undoes the stacking. A child whose Row is this very row is not taken out, because it
            // belongs there when open too.
            if (ownRow && child->Row != Row)
                ownRow->RemoveBar(child);
            child->DisplayRow = 0;
            child->Stacked = false;
            if (TKX_CalendarRow *row = layer ? layer->GetRow(child->Row) : nullptr)
                row->AddBar(child);
            if (!child->IsGroupLike())
                child->Expand = true;
        }
    }
    if (Kind == bkMulti && ownRow) {
        if (!value) {
            // Saved before the layout changes the height, so that opening the bar can restore it.
            ownRow->SavedHeight = ownRow->Height();
            const int height = ownRow->LayoutMultiBarUnfolded(this, layer ? layer->ActRowHeight() : 0);
            // The row takes the new height just in the active layer, but the bar remembers it in
            // RowHeight either way.
            if (IsActiveLayer())
                ownRow->SetHeight(height);
            RowHeight = height;
        } else if (ownRow->SavedHeight > 0) {
            ownRow->SetHeight(ownRow->SavedHeight);
        }
    }
    Expand = value;
    // Nested groups and multi bars that were closed before but now have Expand set are closed
    // again. The updating flag makes these inner calls skip the first pass and the repaint, and
    // its former value is put back afterwards.
    if (value && document) {
        const bool wasUpdating = document->IsUpdating();
        document->SetUpdating(true);
        for (TKX_BarNode *child : children)
            if ((child->Kind == bkGroup || child->Kind == bkMulti) && !child->OldExpand && child->Expand)
                child->SetExpand(false);
        document->SetUpdating(wasUpdating);
    }
    // Selection, repaint and row heights are dealt with once, by the outermost call. During an
    // update just this bar's cells are refreshed.
    if (!(document && document->IsUpdating())) {
        for (TKX_BarNode *child : children)
            child->Selected = false;
        for (TKX_BarNode *child : children)
            chart.Table().UpdateBarCells(child);
        chart.Canvas().Repaint();
        chart.Table().AdjustRowHeight(0, false, false);
        chart.Table().UpdateRowNumbers();
        Selected = false;
    } else {
        chart.Table().UpdateBarCells(this);
    }
    chart.Canvas().EndUpdate();
}

void TKX_BarNode::SetHide(bool value)
{
    if (Kind == bkMulti) {
        std::vector<TKX_BarNode *> all;
        CollectWithChildren(all);
        // CollectWithChildren puts the bar itself in the list too. It is skipped, because its own
        // state is held in Hide and not in Visible.
        for (TKX_BarNode *child : all)
            if (child != this)
                child->Visible = !value;
    }
    Hide = value;
}

void TKX_BarNode::SetMoving(bool moving)
{
    // Worked out before Moving is overwritten further down.
    const bool moveEnds = Moving && !moving;
    // Saved when a move starts and again when it ends; repeated calls with the same value leave it
    // alone.
    if (moving != Moving)
        EditRare().PreviousRect = Geometry.BarRect;
    if (TKX_CalendarLayer *layer = GetLayer()) {
        std::vector<TKX_BarNode *> children;
        layer->GetChildBars(this, children, 0);
        for (TKX_BarNode *child : children)
            if (child->ParentBar == this)
                child->SetMoving(moving);
    }
    Moving = moving;
    // Done after the flag is stored, so the service sees a bar at rest.
    if (moveEnds)
        Services().LabelsFollowRow(*this);
}

// ---- coordination and SiGe / Unterlage parents ------------------------------------------------

void TKX_BarNode::SetCoordinationBar(TKX_BarNode *bar)
{
    TKX_BarNode *previous = CoordinationBar;
    TKX_CalendarLayer *layer = GetLayer();
    const TKX_DayList *days = GetDayList();
    // False without a day list, with an empty one, or for a date of 0 or less. Whole days are
    // compared, so a late hour on the frame's last day still lies inside.
    auto withinFrame = [days](TDateTime date) {
        if (!days || days->IsEmpty() || date <= 0)
            return false;
        return DateOf(date) >= DateOf(days->GetStartDateTime()) &&
               DateOf(date) <= DateOf(days->GetEndDateTime());
    };
    // The coordination bar spans its members, as long as that span lies inside the frame.
    auto reapply = [&](TKX_BarNode *coordination) {
        if (!layer)
            return;
        const TDateTime start = m_collection->ChildrenStart(coordination);
        const TDateTime end = m_collection->ChildrenEnd(coordination);
        // If one of the two dates falls outside, the coordination bar keeps both its old dates.
        if (!withinFrame(start) || !withinFrame(end))
            return;
        // Switched off while the dates are written and on again afterwards.
        m_collection->ChildReapply = false;
        coordination->SetStartDate(start);
        // The old end and duration are cleared after the start is set, so the new end does not
        // meet values of the former span.
        coordination->ClearField(QStringLiteral("FDatumEnde"));
        coordination->ClearField(QStringLiteral("FDauer"));
        coordination->SetEndDate(end);
        m_collection->ChildReapply = true;
    };
    // The link and the member list change first, because reapply reads the span from the members.
    CoordinationBar = bar;
    m_collection->MemberMoved(this, previous, bar);
    if (bar)
        reapply(bar);
    m_collection->ChildReapply = true;
    // The former coordination bar is fitted to the members it has left. With none left there is no
    // span to take, so it keeps its dates.
    if (previous && previous != bar && m_collection->Contains(previous) && layer && days &&
        !days->IsEmpty()) {
        std::vector<TKX_BarNode *> members;
        m_collection->ChildBars(previous, members);
        if (!members.empty())
            reapply(previous);
    }
}

void TKX_BarNode::SetSiGeParent(TKX_BarNode *bar)
{
    if (bar == this || bar == SiGeParent())
        return;
    // Refuses a link that would make two bars each other's parent.
    if (bar && bar->SiGeParent() == this)
        return;
    StoreSiGeParent(bar);
}

void TKX_BarNode::SetUnterlageParent(TKX_BarNode *bar)
{
    if (bar == this || bar == UnterlageParent())
        return;
    StoreUnterlageParent(bar);
}

// Climbs at most the given number of steps, or to the top for 0 or less. In a chain a, b, c
// starting at a, 1 gives b, while 0 and 5 give c. A bar without a parent returns itself.
TKX_BarNode *TKX_BarNode::GetSiGeAncestor(int steps) const
{
    const TKX_BarNode *bar = this;
    int taken = 0;
    int guard = 0;
    // The guard ends the climb after 99999 steps, should the links form a circle.
    while (bar->SiGeParent() && (steps <= 0 || taken < steps) && ++guard < 100000) {
        bar = bar->SiGeParent();
        ++taken;
    }
    return const_cast<TKX_BarNode *>(bar);
}

// Same counting and same guard as GetSiGeAncestor, along the Unterlage links.
TKX_BarNode *TKX_BarNode::GetUnterlageAncestor(int steps) const
{
    const TKX_BarNode *bar = this;
    int taken = 0;
    int guard = 0;
    while (bar->UnterlageParent() && (steps <= 0 || taken < steps) && ++guard < 100000) {
        bar = bar->UnterlageParent();
        ++taken;
    }
    return const_cast<TKX_BarNode *>(bar);
}

// ---- tree queries ---------------------------------------------------------------------------

bool TKX_BarNode::IsOwnRowBar() const
{
    // False for a closed standard bar or group directly in a multi bar, which is shown on the
    // parent's row. Other kinds, such as milestones, count as having their own row.
    return !((Kind == bkStandard || Kind == bkGroup) && !Expand && ParentBar && ParentBar->Kind == bkMulti);
}

TKX_BarNode *TKX_BarNode::GetRowTopBar(int row)
{
    TKX_BarNode *bar = this;
    // Tests the parent's row, not the bar's own, so a bar whose parent stands elsewhere returns
    // itself. The last condition stops a circle that leads back to the start.
    while (bar->ParentBar && bar->ParentBar->Row == row && bar->ParentBar != this)
        bar = bar->ParentBar;
    return bar;
}

// Returns the outermost of the closed parents directly above; the first open parent ends the
// search. Without a closed parent, a group or multi bar returns itself, even when it is open.
TKX_BarNode *TKX_BarNode::GetCollapsedAncestor()
{
    TKX_BarNode *found = nullptr;
    for (TKX_BarNode *parent = ParentBar; parent && !parent->Expand; parent = parent->ParentBar)
        found = parent;
    if (found)
        return found;
    return (Kind == bkGroup || Kind == bkMulti) ? this : nullptr;
}

// Returns the bar just below the nearest closed group, or null. For a bar in a closed multi bar in
// a closed group, that is the multi bar. An open parent on the way ends the search.
TKX_BarNode *TKX_BarNode::GetCollapsedGroupChild()
{
    TKX_BarNode *bar = this;
    for (TKX_BarNode *parent = ParentBar; parent && !parent->Expand; parent = parent->ParentBar) {
        if (parent->Kind == bkGroup)
            return bar;
        bar = parent;
    }
    return nullptr;
}

// Unlike GetCollapsedAncestor this passes over open parents and other kinds, and it returns the
// nearest match.
TKX_BarNode *TKX_BarNode::FindCollapsedParentOfKind(TKX_BarKind kind) const
{
    for (TKX_BarNode *parent = ParentBar; parent; parent = parent->ParentBar)
        if (parent->Kind == kind && !parent->Expand)
            return parent;
    return nullptr;
}

// The outermost in an unbroken run of closed multi bars above the bar. A parent that is open or of
// another kind ends the run, and without a run the result is null.
TKX_BarNode *TKX_BarNode::GetCollapsedMultiAncestor() const
{
    TKX_BarNode *found = nullptr;
    for (TKX_BarNode *parent = ParentBar; parent && parent->Kind == bkMulti && !parent->Expand;
         parent = parent->ParentBar)
        found = parent;
    return found;
}

// Adds to the caller's list without clearing it and leaves out bars already in it. The bar itself
// comes before its children, unless it was listed earlier.
void TKX_BarNode::CollectWithChildren(std::vector<TKX_BarNode *> &list)
{
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
    if (!IsGroupLike())
        return;
    if (TKX_CalendarLayer *layer = GetLayer()) {
        std::vector<TKX_BarNode *> children;
        layer->GetChildBars(this, children, 0);
        // Looked up in a set, so that collecting a large group stays linear.
        std::unordered_set<const TKX_BarNode *> listed(list.begin(), list.end());
        for (TKX_BarNode *child : children)
            if (listed.insert(child).second)
                list.push_back(child);
    }
}

int TKX_BarNode::GetNestingLevel() const
{
    int level = 0;
    // A bar without a parent has level 0. The limit ends the count if the parents form a circle.
    for (const TKX_BarNode *parent = ParentBar; parent && level < 100000; parent = parent->ParentBar)
        ++level;
    return level;
}

bool TKX_BarNode::HasGroupParent() const
{
    return ParentBar && ParentBar->Kind == bkGroup;
}

bool TKX_BarNode::IsTimeSpaceSegment() const
{
    return ParentBar && ParentBar->Kind == bkTimeSpace;
}

bool TKX_BarNode::IsSollIstCollector() const
{
    const TKX_CalendarLayer *layer = GetLayer();
    return (Kind == bkGroup || Kind == bkMulti) && layer && layer->Category == latSollIstLayer;
}

bool TKX_BarNode::IsFolded() const
{
    TKX_CalendarLayer *layer = GetLayer();
    if (!layer)
        return false;
    std::vector<TKX_BarNode *> children;
    m_collection->ChildBars(this, children);
    // Needed because all_of is true for an empty list, and a bar without children must not count
    // as folded.
    if (children.empty())
        return false;
    return std::all_of(children.begin(), children.end(), [layer](const TKX_BarNode *child) {
        const TKX_CalendarRow *row = layer->GetRow(child->Row);
        return row && row->Folded;
    });
}

bool TKX_BarNode::IsRowFolded() const
{
    const TKX_CalendarLayer *layer = GetLayer();
    if (!layer || Row <= 0)
        return false;
    const TKX_CalendarRow *row = layer->GetRow(Row);
    return row && row->Folded;
}

bool TKX_BarNode::IsInFoldedRow() const
{
    const TKX_CalendarLayer *layer = GetLayer();
    if (!layer || !layer->Visible())
        return false;
    // Under a closed parent DisplayRow holds the row the bar is shown on. IsRowFolded, in
    // contrast, looks at the bar's own Row.
    const int shownRow = (ParentBar && !ParentBar->Expand) ? DisplayRow : Row;
    const TKX_CalendarRow *row = layer->GetRow(shownRow);
    return row && row->Folded;
}

bool TKX_BarNode::IsShownInRow() const
{
    const TKX_CalendarLayer *layer = GetLayer();
    if (!layer || !layer->Visible())
        return false;
    const int shownRow = (!ParentBar || ParentBar->Expand) ? Row : DisplayRow;
    const TKX_CalendarRow *row = layer->GetRow(shownRow);
    // A row that cannot be found counts as not shown.
    return row && row->Visible() && !row->Folded;
}

bool TKX_BarNode::IsShownForLinks() const
{
    if (!Visible || Hide)
        return false;
    const TKX_CalendarLayer *layer = GetLayer();
    // In a closed multi bar the links end on the parent's row, so that row decides. Here a missing
    // row means not shown.
    if (ParentBar && ParentBar->Kind == bkMulti) {
        if (!layer)
            return false;
        const TKX_CalendarRow *row = layer->GetRow(ParentBar->Expand ? Row : ParentBar->Row);
        return row && row->Visible();
    }
    // A row a filter hid shows none of its bars: their links have no end to be drawn at.
    const TKX_CalendarRow *row = layer ? layer->GetRow(Row) : nullptr;
    // Outside multi bars a missing layer or row does not hide the links.
    return !row || row->Visible();
}

bool TKX_BarNode::IsDrawable() const
{
    if (IsRowFolded())
        return false;
    if (Kind == bkMulti && !Expand)
        return false;
    // The row's visibility is tested just for bars directly in a group; others passing the checks
    // above count as drawable.
    return !(HasGroupParent() && !IsShownInRow());
}

void TKX_BarNode::GetOutlineNumber(QString &text) const
{
    // Cleared first, so the caller gets an empty text when there is no layer or document.
    text.clear();
    if (const TKX_CalendarLayer *layer = GetLayer(); layer && GetDocument())
        layer->GetOutlineNumber(this, text);
}
