#pragma once

#include "document/commands/plan_commands.h"

#include <vector>

class TKX_BarDocument;

namespace plan_commands
{

// Moves document rows (numbers from 1, on every layer) so that they stand, in their order,
// before the row target (RowCount() + 1: after the last row); their bars go along and keep their
// links, groups and dates. Row bookmarks and background shapes stay at their row numbers. One
// undo step; nothing changes when the rows would stand where they are.
Result MoveRows(TKX_BarDocument &document, const std::vector<int> &rows, int target);

// Where a move of the rows before target puts them: the number of the first moved row after the
// move.
int MovedRowsFirst(const std::vector<int> &rows, int target);

} // namespace plan_commands
