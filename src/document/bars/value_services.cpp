#include "document/bars/value_services.h"

#include "document/plan/bar_document.h"
#include "document/annotations/label.h"
#include "document/annotations/label_link.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/scheduling/link_scheduler.h"
#include "document/scheduling/link_services.h"
#include "document/plan/plan_header.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/number_format.h"
#include "foundation/prompt.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <system_error>

namespace
{
QString DateText(TDateTime date)
{
    return date == 0 ? QString() : DateToStr(date);
}

// The font tag of a column value. The columns of a plan mostly share one font, so the tag last
// made is kept (per thread) and made anew only for another font.
const QString &ColumnFontTag(const TKX_CalendarField &value)
{
    struct Made {
        bool valid = false;
        QString name;
        int size = 0;
        TColor color = 0;
        int style = 0;
        QString tag;
    };
    thread_local Made made;
    if (!made.valid || made.size != value.FontSize || made.color != value.FontColor ||
        made.style != value.FontStyle || made.name != value.FontName) {
        made = {true, value.FontName, value.FontSize, value.FontColor, value.FontStyle,
                MakeFontTag(QString(), value.FontName, value.FontSize, value.FontColor, value.FontStyle)};
    }
    return made.tag;
}
} // namespace

void TKX_ValueServices::UpdateBarFieldTexts(TKX_BarNode &bar)
{
    TKX_CalendarFieldList &values = bar.FieldValues();
    for (int i = 0; i < values.Count(); ++i) {
        TKX_CalendarField *value = values.At(i);
        QString text;
        bool computed = true;
        switch (value->GetFieldType()) {
        case blkStartDate:
            text = DateText(bar.StartDate);
            break;
        case blkEndDate:
            text = DateText(bar.EndDate);
            break;
        case blkDuration:
            text = QString::number(bar.Duration);
            break;
        case blkDurationMinutes:
            text = QString::number(bar.DurationMinutes);
            break;
        case blkStartTime:
            text = TimeToShortText(bar.StartDate);
            break;
        case blkEndTime:
            text = TimeToShortText(bar.EndDate);
            break;
        case blkCosts:
            text = FloatToStr(bar.Costs);
            break;
        case blkSettledAmount:
            text = FloatToStr(bar.SettledAmount);
            break;
        case blkSettledPercent:
            text = FloatToStr(bar.SettledPercent);
            break;
        case blkCoordination:
            text = bar.CoordinationText;
            break;
        case blkActualStart:
            text = DateText(bar.ActualStart);
            break;
        case blkForecastEnd:
            text = DateText(bar.ForecastEnd);
            break;
        case blkReportDate:
            text = DateText(bar.ReportDate);
            break;
        case blkDonePercent:
            text = FloatToStr(bar.DonePercent);
            break;
        default:
            computed = false;
        }
        if (value->DataType == 6) {
            if (!value->Value.isEmpty() && value->PlainText.isEmpty())
                value->Refresh();
            continue;
        }
        TKX_FontTag tag;
        if (!computed || text.isEmpty())
            tag.PlainText = value->GetText(); // the plain text: whatever it holds is text
        else
            ParseFontTag(text, tag);
        // A value that holds the text with its tag already is left alone.
        const QString &fontTag = ColumnFontTag(*value);
        const QString &current = value->Value;
        if (current.size() == tag.PlainText.size() + fontTag.size() && current.startsWith(tag.PlainText) &&
            current.endsWith(fontTag))
            continue;
        value->SetValue(tag.PlainText + fontTag);
    }
}

int TKX_ValueServices::StoreColumnWidth(TKX_BarDocument &document, TKX_ProfilField &column, int width,
                                        bool &stored)
{
    stored = !(column.Link() == blkCoordination && width < 80);
    if (stored && document.ZoomScale != 0)
        column.SetLength(static_cast<int>(RoundValue(width / document.ZoomScale)));
    return width;
}

int TKX_ValueServices::GetColumnWidth(TKX_BarDocument &document, TKX_ProfilField &column)
{
    int length = column.Length();
    switch (column.Link()) {
    case blkStartDate:
    case blkEndDate:
    case blkActualStart:
    case blkForecastEnd:
    case blkReportDate:
        length = std::max(length, 14);
        break;
    case blkDuration:
        length = std::max(length, 8);
        break;
    default:
        break;
    }
    if (column.CharWidth() == 0)
        column.SetCharWidth(document.ZoomScale);
    if (column.DigitWidth() == 0)
        column.SetDigitWidth(document.ZoomScale);
    const int decimals = column.Decimals();
    const int units = length + decimals + (decimals > 0 ? 1 : 0);
    // The widths are rounded up, so that a column never comes out narrower than its text.
    double width = 0;
    switch (column.DataType()) {
    case 1:
    case 2:
        width = units * 1.02 * column.CharWidth();
        break;
    case 6:
        width = units * 1.07 * column.CharWidth();
        break;
    default:
        width = units * column.DigitWidth();
    }
    return static_cast<int>(std::ceil(width));
}

QString TKX_ValueServices::LinkTextOf(const TKX_BarNode &bar)
{
    if (!bar.LabelLinks.empty()) {
        // Leader lines name the info boxes they come from.
        QStringList boxes;
        for (const TKX_LabelLink *link : bar.LabelLinks)
            if (const TKX_Label *label = link->Label())
                boxes << QStringLiteral("IB ") + QString::number(label->GetNumber());
        QString text = QStringLiteral("von ") + boxes.join(QLatin1Char(','));
        return text.replace(QLatin1Char(','), QStringLiteral(", ")).trimmed();
    }
    TKX_LinkServices &links = bar.Collection().LinkServices();
    QStringList from;
    for (const TKX_LinkNode *link : bar.InLinks)
        if (const TKX_BarNode *source = links.LinkSource(*link)) {
            QString number;
            source->GetOutlineNumber(number);
            from << number;
        }
    QStringList to;
    for (const TKX_LinkNode *link : bar.OutLinks)
        if (const TKX_BarNode *target = links.LinkTarget(*link)) {
            QString number;
            target->GetOutlineNumber(number);
            to << number;
        }
    QString text;
    if (!from.isEmpty())
        text = QStringLiteral("von ") + from.join(QLatin1Char(',')) + QLatin1Char(' ');
    if (!to.isEmpty())
        text += QStringLiteral("nach ") + to.join(QLatin1Char(','));
    return text.replace(QLatin1Char(','), QStringLiteral(", ")).trimmed();
}

bool TKX_ValueServices::UpdateLinkTexts(TKX_BarDocument &document)
{
    if (document.Profile().IndexOfLink(blkLinkText) < 0)
        return false;
    bool any = false;
    for (const auto &layer : document.Layers()) {
        for (const auto &bar : layer->Bars()) {
            const QString text = LinkTextOf(*bar);
            if (TKX_CalendarField *value = bar->FieldByLink(blkLinkText)) {
                value->FontName = QStringLiteral("Arial");
                value->FontSize = 6;
                value->SetValue(text.isEmpty() ? QString()
                                               : MakeFontTag(text, QStringLiteral("Arial"), 6, 0, 0));
            }
            any = any || !text.isEmpty();
        }
    }
    return any;
}

void TKX_ValueServices::SetBufferAuto(TKX_BarDocument &document, bool on)
{
    document.BufferAuto = on;
    for (const auto &layer : document.Layers())
        for (const auto &bar : layer->Bars()) {
            bar->SetInLinksAutoBuffer(on);
            bar->SetOutLinksAutoBuffer(on);
        }
}

TKX_ScheduleResult TKX_ValueServices::SetLinkValidation(TKX_BarDocument &document, bool on)
{
    const TKX_LinkScheduler &scheduler = document.LinkScheduler();
    if (scheduler.IsRefused())
        return scheduler.Result();
    document.LinkValidation = on;
    if (!on)
        return TKX_ScheduleResult::Done();
    TKX_CalendarLayer *layer = document.GetActiveLayer();
    if (!layer)
        return TKX_ScheduleResult::Done();
    int lastRow = 0;
    for (const auto &bar : layer->Bars())
        lastRow = std::max(lastRow, bar->Row);
    for (int rowNum = std::min(lastRow, layer->GetRowCount()); rowNum >= 1; --rowNum)
        if (TKX_CalendarRow *row = layer->GetRow(rowNum))
            if (TKX_BarNode *main = row->GetMainBar())
                main->CheckLinks();
    return scheduler.Result();
}

void TKX_ValueServices::RebuildFieldValues(TKX_BarDocument &document, TKX_BarNode &bar)
{
    TKX_CalendarFieldList old;
    old.Assign(bar.FieldValues());
    bar.FieldValues().CreateFromProfile(&document.Profile());
    bar.FieldValues().AssignValues(old);
}

TKX_BarNode *TKX_ValueServices::FindBarBySerialInLayers(const TKX_BarDocument &document, double serial)
{
    for (const auto &layer : document.Layers())
        if (TKX_BarNode *bar = layer->Bars().FindBySerial(serial))
            return bar;
    return nullptr;
}

bool TKX_ValueServices::IsDateInHeaderFrame(const TKX_BarDocument &document, TDateTime date)
{
    const TKX_PlanHeader *header = document.PlanHeader();
    return header && date >= header->StartDate() && date <= header->EndDate();
}

bool TKX_ValueServices::ParseBoolSafe(const QString &text, bool defaultValue)
{
    const int value = StrToIntSafe(text, INT_MIN);
    return value == INT_MIN ? defaultValue : value != 0;
}

void TKX_ValueServices::ShowSaveError(int code, const QString &fileName)
{
    if (code == 0)
        return;
    const QString reason = QString::fromStdString(std::system_category().message(code));
    CurrentPrompt().Tell(pkWarning,
                         QStringLiteral("Fehler beim Speichern der Datei %1 !\r\n%2").arg(fileName, reason));
}
