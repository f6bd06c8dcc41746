// Column values of a bar: finding them by column role, their display texts and the caption.

#include "document/bars/bar_node.h"

#include "document/bars/calendar_field_list.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/profiles/profil_field.h"
#include "document/timespace/time_space_list.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/number_format.h"

// Null if the bar has no field of that kind. The setters below then do nothing, and the text
// getters answer an empty string, just as for an empty field.
TKX_CalendarField *TKX_BarNode::FieldByLink(int linkKind) const
{
    return m_fieldValues.FindByType(linkKind);
}

void TKX_BarNode::SetValueByLink(int linkKind, const QString &text)
{
    if (TKX_CalendarField *value = FieldByLink(linkKind))
        value->SetValue(text);
}

void TKX_BarNode::WriteCoreValue(TKX_BarLinkKind linkKind)
{
    if (TKX_CalendarField *value = FieldByLink(linkKind))
        value->MarkCoreText(*this, true);
}

void TKX_BarNode::SetActivityText(const QString &text)
{
    SetValueByLink(blkActivity, text);
}

QString TKX_BarNode::GetValueTextByLink(int linkKind, bool plain) const
{
    const TKX_CalendarField *value = FieldByLink(linkKind);
    if (!value)
        return {};
    return plain ? value->PlainText() : value->GetText();
}

QString TKX_BarNode::GetActivityText() const
{
    return GetValueTextByLink(blkActivity, false);
}
QString TKX_BarNode::GetActivityPlainText() const
{
    return GetValueTextByLink(blkActivity, true);
}

namespace
{
// The plain texts of the columns of the kinds joined with "\"; a missing column is skipped, an
// empty value still adds its separator.
QString JoinPath(const TKX_BarNode &bar, std::initializer_list<int> kinds)
{
    // With the texts A, nothing and C the result is A\\C; if the middle field is missing
    // altogether it is A\C.
    QStringList parts;
    for (int kind : kinds)
        if (const TKX_CalendarField *value = bar.FieldByLink(kind))
            parts.append(value->PlainText());
    return parts.join(QLatin1Char('\\'));
}
} // namespace

QString TKX_BarNode::GetSiGePath() const
{
    return JoinPath(*this, {blkSiGeTrade, blkSiGeActivity, blkSiGeHazard});
}

QString TKX_BarNode::GetUnterlagePath() const
{
    return JoinPath(*this, {blkUnterlagePlant, blkUnterlageComponent, blkUnterlageWork, blkUnterlageHazard});
}

void TKX_BarNode::RefreshSiGeGrouping()
{
    TKX_BarDocument *document = GetDocument();
    // The table rows are refreshed only if UpdateSiGeGrouping answers true; for a bar without a
    // document nothing happens.
    if (document && document->UpdateSiGeGrouping())
        document->Chart().Table().UpdateGridRows();
}

void TKX_BarNode::RefreshUnterGrouping()
{
    TKX_BarDocument *document = GetDocument();
    if (document && document->UpdateUnterGrouping())
        document->Chart().Table().UpdateGridRows();
}

// Picks the kind and the raw text from the field, or from the column and rawText when there is no
// field, and then dresses the text by kind. Kinds not named in the switch keep their text
// unchanged.
void TKX_BarNode::FormatFieldValue(const TKX_CalendarField *value, const TKX_ProfilField *column,
                                   const QString &rawText, QString &text) const
{
    int linkKind = 0;
    if (value) {
        linkKind = value->GetFieldType();
        text = value->PlainText().isEmpty() ? value->RichText() : value->PlainText();
    } else {
        linkKind = column ? column->Link() : 0;
        text = rawText;
    }
    // Done ahead of the switch so that the unit is still added: a milestone in working days reads
    // "0 at".
    if (Kind == bkMilestone && (linkKind == blkDuration || linkKind == blkDurationMinutes))
        text = QStringLiteral("0");
    switch (linkKind) {
    case blkDuration: {
        const char *unit = DurationType == TKX_DurationType::WorkingDays         ? "at"
                           : DurationType == TKX_DurationType::ActualWorkingDays ? "tt"
                                                                  : "kt";
        text = text + QLatin1Char(' ') + QLatin1String(unit);
        break;
    }
    case blkCosts:
    case blkSettledAmount:
        // The text goes through a number and back, so the display follows the number format and
        // not the spelling stored in the field.
        text = FloatToStrNumber(StrToFloatSafe(text), 2) + QLatin1Char(' ') + Currency;
        break;
    case blkSettledPercent:
    case blkDonePercent:
        text = FloatToStrNumber(StrToFloatSafe(text), 2) + QStringLiteral(" %");
        break;
    case blkDurationMinutes: {
        const char *unit = DurationType == TKX_DurationType::WorkingDays         ? "am"
                           : DurationType == TKX_DurationType::ActualWorkingDays ? "tm"
                                                                  : "km";
        text = text + QLatin1Char(' ') + QLatin1String(unit);
        break;
    }
    case blkActualStart:
    case blkForecastEnd:
    case blkReportDate: {
        const QString trimmed = text.trimmed();
        // Parsed just for the test: a usable date keeps its text as it stands, and an empty, zero
        // or unreadable one is blanked.
        const std::optional<TDateTime> date = TryStrToDate(trimmed);
        if (trimmed.isEmpty() || trimmed == QLatin1String("0") || !date || *date == 0)
            text.clear();
        break;
    }
    case blkWayStart:
    case blkWayEnd:
    case blkWayLength:
    case blkOutputRate:
        // Time-space quantities are the item's, with the unit of the item.
        if (const TKX_TimeSpaceItem *item = TimeSpaceItemOf(*this)) {
            // With a field the item's quantity replaces its text; with a column alone rawText
            // stays. The suffix follows in both cases, and a bar without an item gets neither.
            if (value)
                text = FloatToStr(WayQuantityOf(*item, linkKind));
            text += item->QuantitySuffix(linkKind == blkOutputRate);
        }
        break;
    default:
        break;
    }
}

// Orders the entries by caption index, not by field order: fields with the indexes 2, 0 and 1 come
// out as second, third, first. Slots left empty add no line.
QString TKX_BarNode::GetCaption() const
{
    const int count = m_fieldValues.Count();
    std::vector<QString> entries(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TKX_CalendarField *value = m_fieldValues.At(i);
        if (!value->GetInCaption())
            continue;
        const int slot = value->GetCaptionIndex();
        if (slot < 0 || slot >= count)
            continue;
        // A hidden field also wipes what an earlier field with the same index put there; between
        // shown fields the later one wins.
        if (!value->Shown()) {
            entries[static_cast<size_t>(slot)].clear();
            continue;
        }
        QString entry;
        if (value->GetNameInCaption())
            entry = value->DisplayName() + QLatin1Char(':');
        QString text = value->GetText();
        if (text.contains(QStringLiteral("rtf")))
            text = value->PlainText();
        // A named field without text still gives its name and colon; without a name the entry is
        // empty and drops out.
        if (!text.isEmpty())
            entry += QLatin1Char(' ') + text;
        entries[static_cast<size_t>(slot)] = entry.trimmed();
    }
    QStringList parts;
    for (const QString &slot : entries)
        if (!slot.isEmpty())
            parts.append(slot);
    return parts.join(QStringLiteral("\r\n"));
}
