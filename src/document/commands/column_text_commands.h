#pragma once

#include "document/commands/plan_commands.h"

#include <QString>

#include <functional>
#include <optional>

class TKX_BarDocument;

// Texts of a table column that run over several lines make the rows high. These commands turn
// the line breaks of every text of one column of the active layer into a comma and a blank (so
// that the rows get lower when the column is widened), or the comma-and-blank back into line
// breaks.
namespace plan_commands
{

enum class TKX_ColumnTextDirection { LineBreaksToCommas, CommasToLineBreaks };

// The column a header names, as the first bar of the active layer holds it: the index of its
// value in a bar's value list and the column's own name. None when the active layer has no bars
// or no value of that name (letter case ignored).
struct ColumnTextTarget {
    int ValueIndex = -1;
    QString ColumnName;
};
std::optional<ColumnTextTarget> FindColumnTextTarget(const TKX_BarDocument &document, const QString &headerText);

// Replaces the separators in the value at the index of every bar of the active layer, in their
// order; values whose plain text is empty stay as they are, and so do one-line (unformatted)
// values, which hold no line breaks. Formatted text keeps its closing paragraph. The whole run is one undo step; progress (when given) is told each bar's index.
// Answers whether a value changed; a read-only plan is refused.
Result OptimizeColumnTexts(TKX_BarDocument &document, int valueIndex, TKX_ColumnTextDirection direction,
                           const std::function<void(int barIndex)> &progress = {});

// One text with its separators replaced (CR LF and ", " as the direction says).
QString OptimizedColumnText(const QString &text, bool formatted, TKX_ColumnTextDirection direction);

} // namespace plan_commands
