#include "views/cell_texts.h"

#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"
#include "document/plan/bar_document.h"
#include "document/plan/duration_helpers.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/number_format.h"

namespace
{

constexpr int kRowNumberKind = 43;

QLatin1String DurationUnit(TKX_DurationType durationType, bool minutes)
{
    if (durationType == TKX_DurationType::WorkingDays)
        return QLatin1String(minutes ? "am" : "at");
    if (durationType == TKX_DurationType::ActualWorkingDays)
        return QLatin1String(minutes ? "tm" : "tt");
    return QLatin1String(minutes ? "km" : "kt");
}

QString DateTextOrEmpty(TDateTime value)
{
    return value == 0 ? QString() : DateToStr(value);
}

// The date pattern the document reads its dates by; the locale's short date without one.
QString DocumentDatePattern(const TKX_BarNode &bar)
{
    const TKX_BarDocument *document = bar.GetDocument();
    return document ? document->SaveShortDateFormat : QString();
}

} // namespace

QString TKX_CellTexts::FormatAmount(const QString &valueText)
{
    return FloatToStrNumber(StrToFloatSafe(valueText.isEmpty() ? QStringLiteral("0") : valueText), 2);
}

bool TKX_CellTexts::SkippedForUndated(int linkKind, TKX_CellWriter writer)
{
    switch (linkKind) {
    case blkStartDate:
    case blkEndDate:
    case blkDuration:
    case blkStartTime:
    case blkEndTime:
        return true;
    case blkDurationMinutes:
        return writer == TKX_CellWriter::AsStored;
    case blkActualStart:
    case blkForecastEnd:
    case blkReportDate:
        return writer == TKX_CellWriter::FromBar;
    default:
        return false;
    }
}

std::optional<QString> TKX_CellTexts::CellText(const TKX_BarNode &bar, const TKX_CalendarField &value,
                                               TKX_CellWriter writer)
{
    const int kind = value.GetFieldType();
    if (bar.Kind == bkUndated && SkippedForUndated(kind, writer))
        return std::nullopt;
    const QString text = value.GetText();
    switch (kind) {
    case blkDuration:
    case blkDurationMinutes: {
        if (!IsPlainDurationText(text))
            return text;
        const bool minutes = kind == blkDurationMinutes;
        const bool zero = bar.Kind == bkMilestone || (writer == TKX_CellWriter::FromBar && bar.Kind == bkUndated);
        const int amount = zero ? 0 : minutes ? bar.DurationMinutes : bar.Duration;
        return QString::number(amount) + QLatin1Char(' ') + DurationUnit(bar.DurationType, minutes);
    }
    case blkCosts:
    case blkSettledAmount:
        return FormatAmount(text) + QLatin1Char(' ') + bar.Currency;
    case blkSettledPercent:
    case blkDonePercent:
        return FormatAmount(text) + QStringLiteral(" %");
    case blkCoordination:
    case kRowNumberKind:
        return std::nullopt;
    case blkWayStart:
    case blkWayEnd:
    case blkWayLength:
    case blkOutputRate:
        // Quantities with the unit of the bar's time-space item; bars carry none yet.
        return std::nullopt;
    case blkActualStart:
    case blkForecastEnd:
    case blkReportDate: {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty() || trimmed == QLatin1String("0") ||
            ParseDateByFormat(trimmed, DocumentDatePattern(bar)) == 0)
            return QString();
        return text;
    }
    default:
        return text;
    }
}

void TKX_CellTexts::RefreshFromBar(const TKX_BarNode &bar, TKX_CalendarField &value)
{
    const int kind = value.GetFieldType();
    switch (kind) {
    case blkStartDate:
        value.SetValue(DateTextOrEmpty(bar.StartDate));
        break;
    case blkEndDate:
        value.SetValue(DateTextOrEmpty(bar.EndDate));
        break;
    case blkDuration:
        value.SetValue(QString::number(bar.Duration));
        break;
    case blkDurationMinutes:
        value.SetValue(QString::number(bar.DurationMinutes));
        break;
    case blkStartTime:
        value.SetValue(TimeToShortText(bar.StartDate));
        break;
    case blkEndTime:
        value.SetValue(TimeToShortText(bar.EndDate));
        break;
    case blkCosts:
        value.SetValue(FloatToStr(bar.Costs));
        break;
    case blkSettledAmount:
        value.SetValue(FloatToStr(bar.SettledAmount));
        break;
    case blkSettledPercent:
        value.SetValue(FloatToStr(bar.SettledPercent));
        break;
    case blkDonePercent:
        value.SetValue(FloatToStr(bar.DonePercent));
        break;
    case blkCoordination:
        value.SetValue(bar.CoordinationText);
        break;
    case blkActualStart:
    case blkForecastEnd:
    case blkReportDate: {
        const TDateTime date = kind == blkActualStart  ? bar.ActualStart
                               : kind == blkForecastEnd ? bar.ForecastEnd
                                                        : bar.ReportDate;
        if (date > 0)
            value.SetValue(DateToStr(date));
        break;
    }
    case kRowNumberKind: {
        QString number;
        bar.GetOutlineNumber(number);
        value.SetValue(number);
        break;
    }
    default:
        break;
    }
}
