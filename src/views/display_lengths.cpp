/*
 * Measures how long a cell's text will be, by the cheapest way its kind allows. Plain kinds are
 * counted directly, durations by a fixed addition, and the remaining kinds go through the bar's
 * formatter once and are then answered from the hash.
 */
#include "views/display_lengths.h"

#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"

int TKX_DisplayLengths::Of(const TKX_BarNode &bar, const TKX_CalendarField *value, const TKX_ProfilField &column)
{
    QString formatted;
    if (!value) {
        bar.FormatFieldValue(nullptr, &column, QString(), formatted);
        return int(formatted.length());
    }
    const int kind = value->GetFieldType();
    const QString &plain = value->PlainText();
    const QString &text = plain.isEmpty() ? value->RichText() : plain;
    switch (kind) {
    // A duration "12" counts 2 + 3 = 5; a milestone counts 1 + 3 = 4 whatever its text.
    case blkDuration:
    case blkDurationMinutes:
        // The number, a space and a two-letter unit; a milestone's number is "0".
        return (bar.Kind == bkMilestone ? 1 : int(text.length())) + 3;
    case blkCosts:
    case blkSettledAmount:
    case blkSettledPercent:
    case blkDonePercent:
    case blkActualStart:
    case blkForecastEnd:
    case blkReportDate:
        break;
    default:
        return int(text.length());
    }
    // The currency belongs to the key because the same amount can format to another length in
    // another currency.
    Key key{kind, text, bar.Currency};
    const auto found = m_known.constFind(key);
    if (found != m_known.constEnd())
        return found.value();
    bar.FormatFieldValue(value, &column, QString(), formatted);
    const int length = int(formatted.length());
    m_known.insert(std::move(key), length);
    return length;
}
