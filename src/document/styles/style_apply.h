#pragma once

#include "document/commands/plan_commands.h"
#include "foundation/types.h"

#include <functional>
#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_Style;

// Applies a style of the style manager to bars of a plan as one undo step: the plan keeps a copy
// of the style in its list of applied styles (the groups re-read their styles from the style
// file, so the plan must not point into them), each bar records the style's serial, an undated
// bar becomes a one-day standard bar starting at defaultStart's date for it, the style's column
// presets are written into the bar's values of those columns (dates, duration and amounts too,
// by the column's role; a preset that does not convert is skipped), and a (fixed) milestone style
// makes the bar a (fixed) milestone. A read-only plan is refused.
plan_commands::Result ApplyStyleToBars(TKX_BarDocument &document, const TKX_Style &style,
                                       const std::vector<TKX_BarNode *> &bars,
                                       const std::function<TDateTime(TKX_BarNode &bar)> &defaultStart);

// The column and value of a preset "column=value"; false for an empty slot.
bool SplitStylePreset(const QString &preset, QString &column, QString &value);
