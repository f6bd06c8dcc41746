#include "views/cell_texts.h"

#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"
#include "document/bars/value_services.h"
#include "document/plan/bar_document.h"
#include "document/plan/duration_helpers.h"
#include "document/timespace/time_space_list.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/number_format.h"

#include <algorithm>
#include <charconv>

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

// The value takes the text a bar's property gives it. A bar moved again and again gives most
// of its values the texts they hold: those are left as they are, so that only what changed is
// stored (and the bar's written form marked).
void Put(TKX_CalendarField &value, const QString &text)
{
    if (!value.HoldsText(text))
        value.SetValue(text);
}

// Whether the text reads as an amount that the table shows unchanged in value: an optional
// minus, whole digits without a leading zero (a lone 0 aside), at most thirteen of them, and
// at most two decimals after the locale's decimal separator. Such an amount, read as a number
// and written with two decimals, gives back its own digits, so its cell text is made from the
// text alone. `point` is where the decimal separator stands (-1: none).
bool IsShortAmount(const QString &text, QChar decimalSeparator, qsizetype &point)
{
    const qsizetype n = text.size();
    qsizetype i = n > 0 && text[0] == u'-' ? 1 : 0;
    const qsizetype first = i;
    while (i < n && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    const qsizetype whole = i - first;
    if (whole == 0 || whole > 13 || (whole > 1 && text[first] == u'0'))
        return false;
    // A negative zero keeps its sign when read as a number; it takes the general way.
    if (first == 1 && text[first] == u'0')
        return false;
    point = -1;
    if (i == n)
        return true;
    if (text[i] != decimalSeparator)
        return false;
    point = i++;
    const qsizetype decimalsStart = i;
    while (i < n && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    return i == n && i - decimalsStart >= 1 && i - decimalsStart <= 2;
}

// The cell text of an amount with its suffix, in one string: the number with thousands
// separators and two decimals, then the suffix.
QString AmountText(const QString &valueText, QStringView suffix)
{
    const TKX_LocaleSettings &settings = LocaleSettings();
    qsizetype point = -1;
    if (settings.DecimalSeparator == settings.ThousandSeparator ||
        !IsShortAmount(valueText, settings.DecimalSeparator, point))
        return TKX_CellTexts::FormatAmount(valueText).append(suffix);
    const bool negative = valueText.startsWith(u'-');
    const qsizetype wholeEnd = point < 0 ? valueText.size() : point;
    const qsizetype whole = wholeEnd - (negative ? 1 : 0);
    const bool grouped = !settings.ThousandSeparator.isNull();
    const qsizetype groups = grouped ? (whole - 1) / 3 : 0;
    QString result;
    result.reserve((negative ? 1 : 0) + whole + groups + 3 + suffix.size());
    if (negative)
        result.append(u'-');
    for (qsizetype i = negative ? 1 : 0; i < wholeEnd; ++i) {
        result.append(valueText[i]);
        const qsizetype left = wholeEnd - i - 1;
        if (grouped && left > 0 && left % 3 == 0)
            result.append(settings.ThousandSeparator);
    }
    result.append(settings.DecimalSeparator);
    const qsizetype decimals = point < 0 ? 0 : valueText.size() - point - 1;
    for (qsizetype d = 0; d < 2; ++d)
        result.append(d < decimals ? valueText[point + 1 + d] : QChar(u'0'));
    result.append(suffix);
    return result;
}

// A whole number followed by a blank and the unit, in one string.
QString NumberWithUnit(int amount, QLatin1StringView unit)
{
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, amount);
    const qsizetype length = error == std::errc() ? end - digits : 0;
    QString result;
    result.reserve(length + 1 + unit.size());
    result.append(QLatin1StringView(digits, length)).append(u' ').append(unit);
    return result;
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
    return CellText(bar, value, writer, value.GetFieldType());
}

std::optional<QString> TKX_CellTexts::CellText(const TKX_BarNode &bar, const TKX_CalendarField &value,
                                               TKX_CellWriter writer, int kind)
{
    if (bar.Kind == bkUndated && SkippedForUndated(kind, writer))
        return std::nullopt;
    const QString &text = value.StoredText();
    switch (kind) {
    case blkDuration:
    case blkDurationMinutes: {
        if (!IsPlainDurationText(text))
            return text;
        const bool minutes = kind == blkDurationMinutes;
        const bool zero = bar.Kind == bkMilestone || (writer == TKX_CellWriter::FromBar && bar.Kind == bkUndated);
        const int amount = zero ? 0 : minutes ? bar.DurationMinutes : bar.Duration;
        return NumberWithUnit(amount, DurationUnit(bar.DurationType, minutes));
    }
    case blkCosts:
    case blkSettledAmount: {
        // The blank and the currency as one suffix, without a string made for it.
        constexpr qsizetype kLongestKept = 15;
        if (bar.Currency.size() <= kLongestKept) {
            char16_t suffix[kLongestKept + 1];
            suffix[0] = u' ';
            std::copy_n(bar.Currency.utf16(), bar.Currency.size(), suffix + 1);
            return AmountText(text, QStringView(suffix, bar.Currency.size() + 1));
        }
        return AmountText(text, QString(QLatin1Char(' ') + bar.Currency));
    }
    case blkSettledPercent:
    case blkDonePercent:
        return AmountText(text, u" %");
    case blkCoordination:
    case kRowNumberKind:
        return std::nullopt;
    case blkWayStart:
    case blkWayEnd:
    case blkWayLength:
    case blkOutputRate: {
        // Quantities with the unit of the bar's time-space item; a bar without one has no cell.
        // The number is the item's for both writers (a value as stored may be empty).
        const TKX_TimeSpaceItem *item = TimeSpaceItemOf(bar);
        if (!item)
            return std::nullopt;
        return AmountText(FloatToStr(WayQuantityOf(*item, kind)),
                          item->QuantitySuffix(kind == blkOutputRate));
    }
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

bool TKX_CellTexts::ShownAsStored(int linkKind)
{
    switch (linkKind) {
    case blkStartDate:
    case blkEndDate:
    case blkDuration:
    case blkDurationMinutes:
    case blkStartTime:
    case blkEndTime:
    case blkCosts:
    case blkSettledAmount:
    case blkSettledPercent:
    case blkDonePercent:
    case blkCoordination:
    case blkActualStart:
    case blkForecastEnd:
    case blkReportDate:
    case kRowNumberKind:
    case blkWayStart:
    case blkWayEnd:
    case blkWayLength:
    case blkOutputRate:
        return false;
    default:
        return true;
    }
}

std::optional<TKX_CellSource> TKX_CellTexts::SourceOf(const TKX_BarNode &bar, int linkKind)
{
    switch (linkKind) {
    case blkCosts:
        return TKX_CellSource{bar.Costs, bar.Currency};
    case blkSettledAmount:
        return TKX_CellSource{bar.SettledAmount, bar.Currency};
    case blkSettledPercent:
        return TKX_CellSource{bar.SettledPercent, QString()};
    case blkDonePercent:
        return TKX_CellSource{bar.DonePercent, QString()};
    case blkActualStart:
        return TKX_CellSource{bar.ActualStart, DocumentDatePattern(bar)};
    case blkForecastEnd:
        return TKX_CellSource{bar.ForecastEnd, DocumentDatePattern(bar)};
    case blkReportDate:
        return TKX_CellSource{bar.ReportDate, DocumentDatePattern(bar)};
    default:
        return std::nullopt;
    }
}

bool TKX_CellTexts::FollowsRowsAlone(int linkKind)
{
    return linkKind == kRowNumberKind;
}

void TKX_CellTexts::RefreshFromBar(const TKX_BarNode &bar, TKX_CalendarField &value)
{
    RefreshFromBar(bar, value, value.GetFieldType());
}

void TKX_CellTexts::RefreshFromBar(const TKX_BarNode &bar, TKX_CalendarField &value, int kind)
{
    switch (kind) {
    case blkStartDate:
        Put(value, TKX_ValueServices::DateText(bar.StartDate));
        break;
    case blkEndDate:
        Put(value, TKX_ValueServices::DateText(bar.EndDate));
        break;
    case blkDuration:
        Put(value, TKX_ValueServices::WholeText(bar.Duration));
        break;
    case blkDurationMinutes:
        Put(value, TKX_ValueServices::WholeText(bar.DurationMinutes));
        break;
    case blkStartTime:
        Put(value, TKX_ValueServices::TimeText(bar.StartDate));
        break;
    case blkEndTime:
        Put(value, TKX_ValueServices::TimeText(bar.EndDate));
        break;
    case blkCosts:
        Put(value, TKX_ValueServices::FloatText(bar.Costs));
        break;
    case blkSettledAmount:
        Put(value, TKX_ValueServices::FloatText(bar.SettledAmount));
        break;
    case blkSettledPercent:
        Put(value, TKX_ValueServices::FloatText(bar.SettledPercent));
        break;
    case blkDonePercent:
        Put(value, TKX_ValueServices::FloatText(bar.DonePercent));
        break;
    case blkCoordination:
        Put(value, bar.CoordinationText());
        break;
    case blkActualStart:
    case blkForecastEnd:
    case blkReportDate: {
        const TDateTime date = kind == blkActualStart  ? bar.ActualStart
                               : kind == blkForecastEnd ? bar.ForecastEnd
                                                        : bar.ReportDate;
        if (date > 0)
            Put(value, TKX_ValueServices::DateText(date));
        break;
    }
    case kRowNumberKind: {
        QString number;
        bar.GetOutlineNumber(number);
        Put(value, number);
        break;
    }
    case blkWayStart:
    case blkWayEnd:
    case blkWayLength:
    case blkOutputRate:
        if (const TKX_TimeSpaceItem *item = TimeSpaceItemOf(bar))
            Put(value, FloatToStr(WayQuantityOf(*item, kind)));
        break;
    default:
        break;
    }
}
