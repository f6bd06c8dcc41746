/*
 * Reorders plan rows in two steps: a table from old to new row numbers is worked out once, then
 * each layer moves its row objects and renumbers its bars from that table. The layer's own move
 * must give the same order as the table, or bars would name rows they do not stand in. Refusals
 * and moves without effect return before a change is opened.
 */
#include "document/commands/row_move_commands.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/commands/change_scope.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"

#include <algorithm>

namespace plan_commands
{

namespace
{

// The sorted, distinct rows of the plan among the given ones.
std::vector<int> RowMoveValidRows(const TKX_BarDocument &document, std::vector<int> rows)
{
    // Sorting comes first because unique drops only equal neighbours; it also keeps the moved rows
    // in plan order, whatever order the caller gave.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](int r) { return r < 1 || r > document.RowCount(); }),
               rows.end());
    return rows;
}

// One layer's rows reordered: the row objects move, bookmarks and shapes stay by number, every
// bar takes the new number of its row.
void RowMoveLayer(TKX_CalendarLayer &layer, const std::vector<int> &positions, int to,
                  const std::vector<int> &newNumberOf)
{
    const int count = layer.GetRowCount();
    // Bookmarks and shapes hang on the row objects, so they are noted by number before the move;
    // read afterwards, they would have travelled with their rows.
    std::vector<TKX_RowBookMark *> bookmarks(size_t(count), nullptr);
    std::vector<std::vector<TKX_Shape *>> shapes(static_cast<size_t>(count));
    for (int r = 1; r <= count; ++r) {
        TKX_CalendarRow *row = layer.GetRow(r);
        bookmarks[size_t(r - 1)] = row->BookMark;
        shapes[size_t(r - 1)].assign(row->Shapes.begin(), row->Shapes.end());
    }
    layer.MoveRows(positions, to);
    for (int r = 1; r <= count; ++r) {
        TKX_CalendarRow *row = layer.GetRow(r);
        row->SetRowNum(r);
        row->BookMark = bookmarks[size_t(r - 1)];
        row->Shapes.clear();
        for (TKX_Shape *shape : shapes[size_t(r - 1)])
            row->Shapes.push_back(shape);
    }
    const auto renumber = [&](int number) {
        // Entry 0 of the table is unused, and a number outside the table stays as it is.
        return number >= 1 && size_t(number) < newNumberOf.size() ? newNumberOf[size_t(number)] : number;
    };
    for (const auto &bar : layer.Bars()) {
        bar->Row = renumber(bar->Row);
        bar->DisplayRow = renumber(bar->DisplayRow);
    }
}

} // namespace

// Rows 2 and 3 moved before 5 start at 5 - 2 = 3, as both leave from above the target. The list is
// counted as given, so it must hold distinct rows of the plan.
int MovedRowsFirst(const std::vector<int> &rows, int target)
{
    const int before = int(std::count_if(rows.begin(), rows.end(), [&](int r) { return r < target; }));
    return target - before;
}

Result MoveRows(TKX_BarDocument &document, const std::vector<int> &given, int target)
{
    if (document.IsReadOnly())
        return ReadOnlyRefusal();
    const std::vector<int> rows = RowMoveValidRows(document, given);
    const int count = document.RowCount();
    target = std::clamp(target, 1, count + 1);
    if (rows.empty())
        return {};
    // The new number of every row: the rows before target that stay, the moved ones, the rest.
    std::vector<char> moving(size_t(count) + 1, 0);
    for (int r : rows)
        moving[size_t(r)] = 1;
    std::vector<int> newNumberOf(size_t(count) + 1, 0);
    int next = 1;
    // Runs one past the last row so that a target behind it is still met. With 5 rows, moving 2
    // and 3 before 5 gives 1 to 1, 4 to 2, 2 to 3, 3 to 4 and 5 to 5.
    for (int r = 1; r <= count + 1; ++r) {
        if (r == target)
            for (int m : rows)
                newNumberOf[size_t(m)] = next++;
        if (r <= count && !moving[size_t(r)])
            newNumberOf[size_t(r)] = next++;
    }
    // Moving rows 2 and 3 before 3 or 4, for example, changes no number.
    bool changed = false;
    for (int r = 1; r <= count && !changed; ++r)
        changed = newNumberOf[size_t(r)] != r;
    if (!changed)
        return {};
    std::vector<int> positions;
    positions.reserve(rows.size());
    for (int r : rows)
        positions.push_back(r - 1);
    Result result;
    {
        TKX_OneChange change(document, QStringLiteral("Zeilen verschieben"));
        for (const auto &layer : document.Layers())
            RowMoveLayer(*layer, positions, target - 1, newNumberOf);
        change.Changed();
        result.Changed = true;
    }
    return result;
}

} // namespace plan_commands
