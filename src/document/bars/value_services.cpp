#include "document/bars/value_services.h"

#include "document/annotations/label.h"
#include "document/annotations/label_link.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/scheduling/bar_links.h"
#include "document/scheduling/link_scheduler.h"
#include "document/scheduling/link_services.h"
#include "document/plan/plan_header.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/locale_settings.h"
#include "foundation/number_format.h"
#include "foundation/prompt.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <system_error>

namespace
{
QString DateText(TDateTime date)
{
    return date == 0 ? QString() : DateToStr(date);
}

// Whether a pattern writes nothing but numbers, separators and literal characters with the
// letters given, so that its texts depend only on the value, the pattern and the separators
// (not on day or month names or a 12-hour marker).
bool OnlyNumberFields(const QString &pattern, QLatin1StringView letters)
{
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i].toLower();
        if (c == u'\'' || c == u'"')
            return false;
        if (c < u'a' || c > u'z')
            continue;
        if (!letters.contains(QLatin1Char(char(c.unicode()))))
            return false;
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == c)
            ++run;
        if ((c == u'd' || c == u'm') && run > 2)
            return false;
        i += run - 1;
    }
    return true;
}

// What the texts of a bar's core values depend on beside the values themselves: the locale's
// short date and time patterns and its separators.
struct TextFormats {
    QString shortDate;
    QString shortTime;
    QChar dateSeparator;
    QChar timeSeparator;
    QChar decimalSeparator;
    bool operator==(const TextFormats &) const = default;
};

// One step of the key: the part mixed into the key so far (a multiply-xorshift mix, so that
// any change of a part changes the whole key).
quint64 MixKey(quint64 key, quint64 part)
{
    key = (key ^ part) * 0x9E3779B97F4A7C15ULL;
    return key ^ (key >> 29);
}

quint64 MixText(quint64 key, const QString &text)
{
    key = MixKey(key, quint64(text.size()));
    for (QChar c : text)
        key = MixKey(key, c.unicode());
    return key;
}

// The stamp naming one state of the formats, made from the formats alone so that it is the same
// on every thread (keys made on a worker thread or a writing thread hold on the thread that shows
// the texts) and needs no list shared by them; 0 when the texts depend on more (names of days or
// months, a 12-hour marker).
quint64 StampOf(const TextFormats &formats)
{
    quint64 stamp = MixText(MixText(0x5EED, formats.shortDate), formats.shortTime);
    for (QChar c : {formats.dateSeparator, formats.timeSeparator, formats.decimalSeparator})
        stamp = MixKey(stamp, c.unicode());
    return stamp ? stamp : 1;
}

quint64 FormatStamp()
{
    // The last formats this thread saw, so that the stamp is made again only when they change.
    struct Seen {
        bool valid = false;
        TextFormats formats;
        quint64 stamp = 0;
    };
    thread_local Seen seen;
    const TKX_LocaleSettings &settings = LocaleSettings();
    const TextFormats &was = seen.formats;
    // The patterns seen are copies of the settings' own: while those stay, they share their
    // characters, and nothing need be compared.
    const auto same = [](const QString &now, const QString &seenText) {
        return now.isSharedWith(seenText) || now == seenText;
    };
    if (seen.valid && settings.DateSeparator == was.dateSeparator &&
        settings.TimeSeparator == was.timeSeparator && settings.DecimalSeparator == was.decimalSeparator &&
        same(settings.ShortDateFormat, was.shortDate) && same(settings.ShortTimeFormat, was.shortTime))
        return seen.stamp;
    TextFormats now{settings.ShortDateFormat, settings.ShortTimeFormat, settings.DateSeparator,
                    settings.TimeSeparator, settings.DecimalSeparator};
    seen.valid = true;
    const bool numbersOnly = OnlyNumberFields(now.shortDate, QLatin1StringView("dmy")) &&
                             OnlyNumberFields(now.shortTime, QLatin1StringView("hnmsz"));
    seen.stamp = numbersOnly ? StampOf(now) : 0;
    seen.formats = std::move(now);
    return seen.stamp;
}

quint64 KeyBits(double value)
{
    return std::bit_cast<quint64>(value);
}

// The bar's core value of a link kind as a number and how its text is made. Cleared: the value
// is emptied (the dates, times, durations and actual values of an undated entry).
enum class CoreForm { None, Date, Whole, Time, Float, Coordination, Cleared };

struct CoreValue {
    CoreForm form = CoreForm::None;
    double source = 0;
};

CoreValue CoreValueOf(const TKX_BarNode &bar, int linkKind)
{
    // An undated entry has no dates, times, durations or actual values: its cells stay empty,
    // and its minutes keep what they hold.
    if (bar.Kind == bkUndated) {
        switch (linkKind) {
        case blkStartDate:
        case blkEndDate:
        case blkDuration:
        case blkStartTime:
        case blkEndTime:
        case blkActualStart:
        case blkForecastEnd:
        case blkReportDate:
        case blkDonePercent:
            return {CoreForm::Cleared, 0};
        case blkDurationMinutes:
            return {CoreForm::None, 0};
        default:
            break;
        }
    }
    switch (linkKind) {
    case blkStartDate:
        return {CoreForm::Date, bar.StartDate};
    case blkEndDate:
        return {CoreForm::Date, bar.EndDate};
    case blkActualStart:
        return {CoreForm::Date, bar.ActualStart};
    case blkForecastEnd:
        return {CoreForm::Date, bar.ForecastEnd};
    case blkReportDate:
        return {CoreForm::Date, bar.ReportDate};
    case blkDuration:
        return {CoreForm::Whole, double(bar.Duration)};
    case blkDurationMinutes:
        return {CoreForm::Whole, double(bar.DurationMinutes)};
    case blkStartTime:
        return {CoreForm::Time, bar.StartDate};
    case blkEndTime:
        return {CoreForm::Time, bar.EndDate};
    case blkCosts:
        return {CoreForm::Float, bar.Costs};
    case blkSettledAmount:
        return {CoreForm::Float, bar.SettledAmount};
    case blkSettledPercent:
        return {CoreForm::Float, bar.SettledPercent};
    case blkDonePercent:
        return {CoreForm::Float, bar.DonePercent};
    case blkCoordination:
        return {CoreForm::Coordination, 0};
    default:
        // The value's own text: it changes only through the value's operations.
        return {CoreForm::None, 0};
    }
}

// The text of a core value that is a number (a date, a time, a duration, an amount).
QString NumberText(const CoreValue &core)
{
    switch (core.form) {
    case CoreForm::Date:
        return DateText(core.source);
    case CoreForm::Whole:
        return QString::number(int(core.source));
    case CoreForm::Time:
        return TimeToShortText(core.source);
    case CoreForm::Float:
        return FloatToStr(core.source);
    case CoreForm::Coordination:
    case CoreForm::None:
    case CoreForm::Cleared:
        break;
    }
    return QString();
}

// The text of a core value that is a number, made once for a value that repeats; stamp is
// FormatStamp(). The text stays until the next one is asked for on this thread.
const QString &KeptNumberText(const CoreValue &core, quint64 stamp)
{
    // Dates, times and durations repeat from bar to bar: the texts made last are kept by what
    // they were made from (per thread), so that a repeated one is not made again and the values
    // that show it share its characters.
    if (stamp == 0) {
        thread_local QString unkept;
        unkept = NumberText(core);
        return unkept;
    }
    struct Made {
        quint64 stamp = 0;
        quint64 bits = 0;
        CoreForm form = CoreForm::None;
        QString text;
    };
    constexpr int kKeptBits = 9;
    constexpr std::size_t kKept = std::size_t(1) << kKeptBits;
    thread_local std::array<Made, kKept> made;
    const quint64 bits = KeyBits(core.source);
    // The slot from the top bits of the product, which every bit of the value reaches: its low
    // bits see only the low bits of the value, which are 0 in every whole number (durations,
    // dates at midnight), so that all of those would take turns in one slot.
    Made &slot = made[((bits ^ quint64(core.form)) * 0x9E3779B97F4A7C15ULL) >> (64 - kKeptBits)];
    if (slot.stamp != stamp || slot.bits != bits || slot.form != core.form)
        slot = {stamp, bits, core.form, NumberText(core)};
    return slot.text;
}

QString KeptNumberText(const CoreValue &core)
{
    return KeptNumberText(core, FormatStamp());
}

// The text of a core value; it stays until the next text is asked for on this thread.
const QString &CoreValueText(const TKX_BarNode &bar, const CoreValue &core, quint64 stamp)
{
    if (core.form == CoreForm::Coordination)
        return bar.CoordinationText();
    if (core.form == CoreForm::None || core.form == CoreForm::Cleared) {
        static const QString none;
        return none;
    }
    return KeptNumberText(core, stamp);
}

QString CoreValueText(const TKX_BarNode &bar, const CoreValue &core)
{
    return CoreValueText(bar, core, FormatStamp());
}

// True when the value holds the plain text with the tag, as the value stores it.
bool HoldsTagged(const TKX_CalendarField &value, const QString &plain, const QString &tag)
{
    const QString current = value.Value();
    return current.size() == plain.size() + tag.size() && current.startsWith(plain) && current.endsWith(tag);
}

// True when the value holds no text, no font tag of its own and nothing still to be made: an
// empty text made for it leaves it so.
bool HoldsNothing(const TKX_CalendarField &value)
{
    return !value.TextsPending() && value.HoldsText(QString());
}

// True when the text of the core value may come out empty, so that the value's own text is
// what stays.
bool MayBeEmpty(const TKX_BarNode &bar, const CoreValue &core)
{
    switch (core.form) {
    case CoreForm::Date:
        return core.source == 0;
    case CoreForm::Whole:
    case CoreForm::Float:
    case CoreForm::Cleared:
        return false;
    case CoreForm::Coordination:
        return bar.CoordinationText().isEmpty();
    case CoreForm::Time:
    case CoreForm::None:
        break;
    }
    return true;
}
} // namespace

quint64 TKX_ValueServices::CoreTextsKey(const TKX_BarNode &bar)
{
    return CoreTextsKey(bar, FormatStamp());
}

quint64 TKX_ValueServices::FormatsStamp()
{
    return FormatStamp();
}

quint64 TKX_ValueServices::CoreTextsKey(const TKX_BarNode &bar, quint64 stamp)
{
    if (stamp == 0)
        return 0;
    quint64 key = MixKey(0x243F6A8885A308D3ULL, stamp);
    for (const double part : {bar.StartDate, bar.EndDate, bar.ActualStart, bar.ForecastEnd, bar.ReportDate,
                              bar.Costs, bar.SettledAmount, bar.SettledPercent, bar.DonePercent})
        key = MixKey(key, KeyBits(part));
    key = MixKey(key, (quint64(quint32(bar.Duration)) << 32) | quint32(bar.DurationMinutes));
    key = MixKey(key, quint64(bar.Kind == bkUndated)); // an undated entry shows no dates
    key = MixKey(key, qHash(bar.CoordinationText(), 0x13198A2E03707344ULL));
    key = MixKey(key, quint64(bar.CoordinationText().size()));
    key &= ~quint64(1);
    return key == 0 ? 2 : key;
}

void TKX_ValueServices::UpdateBarFieldTexts(TKX_BarNode &bar)
{
    UpdateBarFieldTexts(bar, FormatStamp());
}

void TKX_ValueServices::UpdateBarFieldTexts(TKX_BarNode &bar, quint64 formats)
{
    // The texts are made when first read; here they are only marked. Values brought up to date
    // from the same core values and formats, and unchanged since, are left as they are.
    TKX_CalendarFieldList &values = bar.FieldValues();
    if (values.Count() == 0)
        return; // nothing to bring up to date (a value added later clears the key)
    const quint64 key = CoreTextsKey(bar, formats);
    if (key != 0 && values.MadeTextsKey() == key)
        return;
    // The texts as this thread makes them (formats may be another thread's).
    const quint64 stamp = FormatStamp();
    for (int i = 0; i < values.Count(); ++i) {
        TKX_CalendarField *value = values.At(i);
        if (value->DataType() == 6) {
            value->CheckFormattedText();
            continue;
        }
        const CoreValue core = CoreValueOf(bar, value->GetFieldType());
        if (core.form == CoreForm::None) {
            value->KeepOwnText(bar);
            continue;
        }
        // A value that holds the text made of its core value already is left as it is: most
        // values of a changed bar (a move changes its dates alone) are not made again. So is
        // an empty value whose core value's text is empty (a date not set): making it would
        // leave it empty.
        const QString &text = CoreValueText(bar, core, stamp);
        if (!value->HoldsMadeText(text) && !(text.isEmpty() && HoldsNothing(*value)))
            value->MarkCoreText(bar, false, MayBeEmpty(bar, core));
    }
    values.SetMadeTextsKey(key);
}

void TKX_ValueServices::UpdateBarFieldTextsApart(TKX_BarNode &bar, quint64 formats)
{
    // Without a key the recalculation would not know the bar's values brought up to date: they
    // are left to it. So is a bar with a value without font that gets a text (a core value's,
    // or its own): it takes the document's default font, which only the document's own thread
    // asks for. A value without font and text stays as it is.
    if (formats == 0)
        return;
    const TKX_CalendarFieldList &values = bar.FieldValues();
    for (int i = 0; i < values.Count(); ++i) {
        const TKX_CalendarField &value = *values.At(i);
        if (value.FontName().isEmpty() &&
            (!value.Value().isEmpty() || !value.PlainText().isEmpty() ||
             (value.DataType() != 6 &&
              !CoreValueText(bar, CoreValueOf(bar, value.GetFieldType())).isEmpty())))
            return;
    }
    UpdateBarFieldTexts(bar, formats);
}

void TKX_ValueServices::MakePendingTexts(const TKX_BarNode &bar)
{
    TKX_CalendarFieldList &values = bar.FieldValues();
    if (values.AllTextsMade())
        return;
    for (int i = 0; i < values.Count(); ++i)
        if (values.At(i)->TextsPending())
            values.At(i)->StoredText();
    values.SetAllTextsMade();
}

QString TKX_ValueServices::DateText(TDateTime date)
{
    return KeptNumberText({CoreForm::Date, date});
}

QString TKX_ValueServices::WholeText(int number)
{
    return KeptNumberText({CoreForm::Whole, double(number)});
}

QString TKX_ValueServices::TimeText(TDateTime date)
{
    return KeptNumberText({CoreForm::Time, date});
}

QString TKX_ValueServices::FloatText(double number)
{
    return KeptNumberText({CoreForm::Float, number});
}

void TKX_ValueServices::MakeCoreText(const TKX_BarNode &bar, TKX_CalendarField &value, bool setter)
{
    const CoreValue core = CoreValueOf(bar, value.GetFieldType());
    const QString text = CoreValueText(bar, core);
    if (setter) {
        if (!value.SetMadeText(text))
            value.SetValue(text);
        return;
    }
    const bool computed = core.form != CoreForm::None;
    // The plain text: with no text computed the value's own, whatever it holds is text.
    TKX_FontTag tag;
    const bool own = !computed || (text.isEmpty() && core.form != CoreForm::Cleared);
    if (!own && HasFontTag(text))
        ParseFontTag(text, tag);
    const QString plain = own ? value.StoredText() : HasFontTag(text) ? tag.PlainText : text;
    if (plain.isEmpty() && value.Value().isEmpty() && value.PlainText().isEmpty() &&
        value.RichText().isEmpty())
        return; // storing an empty text only clears the texts, which are empty already
    // A value that holds the text with its tag already is left alone.
    const QString fontTag = value.OwnFontTag();
    if (!HoldsTagged(value, plain, fontTag) && !value.SetMadeText(plain))
        value.SetValue(plain + fontTag);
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
    if (!bar.LabelLinks().empty()) {
        // Leader lines name the info boxes they come from.
        QStringList boxes;
        for (const TKX_LabelLink *link : bar.LabelLinks())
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
                value->SetFont(QStringLiteral("Arial"), 6, value->FontColor(), value->FontStyle());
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
            SetInLinksAutoBuffer(*bar, on);
            SetOutLinksAutoBuffer(*bar, on);
        }
}

TKX_ScheduleResult TKX_ValueServices::CheckAllLinks(TKX_BarDocument &document)
{
    TKX_LinkScheduler &scheduler = document.LinkScheduler();
    if (scheduler.IsRefused())
        return scheduler.Result();
    if (!document.LinkValidation())
        return TKX_ScheduleResult::Done();
    TKX_CalendarLayer *layer = document.GetActiveLayer();
    if (!layer)
        return TKX_ScheduleResult::Done();
    // The main bar of every row, last row first: the order the links do not decide.
    int lastRow = 0;
    for (const auto &bar : layer->Bars())
        lastRow = std::max(lastRow, bar->Row);
    std::vector<TKX_BarNode *> mains;
    for (int rowNum = std::min(lastRow, layer->GetRowCount()); rowNum >= 1; --rowNum)
        if (TKX_CalendarRow *row = layer->GetRow(rowNum))
            if (TKX_BarNode *main = row->GetMainBar())
                mains.push_back(main);
    scheduler.CheckBarsInLinkOrder(*layer, mains);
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
