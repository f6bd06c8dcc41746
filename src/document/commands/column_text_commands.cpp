/*
 * Switches the separators in one table column between line breaks and commas, for the bars of the
 * active layer. FindColumnTextTarget turns a header text into a value index; OptimizeColumnTexts
 * takes that index, walks the bars and passes each formatted, non-empty text through
 * OptimizedColumnText. The index is looked up in the first bar's value list and then applied to
 * the other bars, so it relies on the lists sharing one order.
 */
#include "document/commands/column_text_commands.h"

#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/commands/change_scope.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/bars/bar_node_items.h"
#include "foundation/system_info.h"

namespace plan_commands
{

namespace
{
// Formatted text is the value's data type.
constexpr int kColumnTextFormatted = 6;
} // namespace

std::optional<ColumnTextTarget> FindColumnTextTarget(const TKX_BarDocument &document, const QString &headerText)
{
    const TKX_CalendarLayer *layer = document.GetActiveLayer();
    if (!layer || layer->Bars().Count() == 0)
        return std::nullopt;
    const TKX_CalendarFieldList &values = layer->Bars().GetItem(0)->FieldValues();
    const int index = values.IndexOfName(headerText);
    if (index < 0)
        return std::nullopt;
    // The index was found by name, but the caller gets the column's own display name, which may
    // differ from the header text it passed in.
    return ColumnTextTarget{index, values.At(index)->DisplayName()};
}

QString OptimizedColumnText(const QString &text, bool formatted, TKX_ColumnTextDirection direction)
{
    const QString lineBreak = QStringLiteral("\r\n");
    const QString comma = QStringLiteral(", ");
    const bool toCommas = direction == TKX_ColumnTextDirection::LineBreaksToCommas;
    const QString &from = toCommas ? lineBreak : comma;
    const QString &to = toCommas ? comma : lineBreak;
    if (formatted)
        return ReplaceInRtf(text, from, to);
    // CR LF has to be replaced before the bare line feed, or a stray CR would stay in front of the
    // comma. "A\r\nB\nC" becomes "A, B, C"; the way back gives CR LF at both places.
    QString result = text;
    // Plain texts may carry bare line feeds as well.
    if (toCommas)
        result.replace(lineBreak, comma).replace(QLatin1Char('\n'), comma);
    else
        result.replace(comma, lineBreak);
    return result;
}

Result OptimizeColumnTexts(TKX_BarDocument &document, int valueIndex, TKX_ColumnTextDirection direction,
                           const std::function<void(int barIndex)> &progress)
{
    if (document.IsReadOnly())
        return ReadOnlyRefusal();
    TKX_CalendarLayer *layer = document.GetActiveLayer();
    Result result;
    if (!layer || valueIndex < 0)
        return result;
    {
        TKX_OneChange change(document);
        for (int i = 0; i < layer->Bars().Count(); ++i) {
            TKX_BarNode *bar = layer->Bars().GetItem(i);
            TKX_CalendarFieldList &values = bar->FieldValues();
            // A bar whose value list is too short for the index is passed over, yet its progress
            // call below still comes.
            if (valueIndex < values.Count()) {
                TKX_CalendarField *value = values.At(valueIndex);
                // Only formatted text holds line breaks: a one-line value keeps its commas, which
                // as line breaks would become blanks.
                if (!value->PlainText().isEmpty() && value->DataType() == kColumnTextFormatted) {
                    const QString before = value->GetText();
                    const QString after = OptimizedColumnText(before, true, direction);
                    if (after != before) {
                        value->SetValue(after);
                        change.Changed();
                    }
                }
            }
            if (progress)
                progress(i);
        }
        // Read while the scope still exists; its destructor then announces the run as one step.
        result.Changed = change.HasChanged();
    }
    return result;
}

} // namespace plan_commands
