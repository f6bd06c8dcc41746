/*
 * Keeps the way, dates, text and look of one object in a time-space diagram in step with each
 * other and with its bar. A way value set under a fixing mode moves the value that follows it, and
 * the ends are then checked against the project's range held by the owning list. Dates come from
 * the bar or the document; the day list counts a duration from them, and way length over duration
 * gives the performance. Setting the performance runs that path backwards and moves the bar's end
 * date.
 */
#include "document/timespace/time_space_item.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/calendar_field.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/timespace/time_space_list.h"
#include "foundation/number_format.h"
#include "foundation/prompt.h"
#include "document/planfile/plan_file_values.h"

#include <cmath>

namespace
{

// The activity text column of a bar.
constexpr int kTsActivityLink = 13;

bool TsOnTargetActualLayer(const TKX_BarNode *bar)
{
    const TKX_CalendarLayer *layer = bar ? bar->GetLayer() : nullptr;
    return layer && layer->Category == latSollIstLayer;
}

TKX_BarDocument *TsDocumentOf(const TKX_BarNode *bar, const TKX_TimeSpaceList *owner)
{
    if (owner && owner->Document())
        return owner->Document();
    const TKX_CalendarLayer *layer = bar ? bar->GetLayer() : nullptr;
    return layer ? layer->GetDocument() : nullptr;
}

} // namespace

TKX_TimeSpaceItem::TKX_TimeSpaceItem(TKX_BarNode *bar, TKX_TimeSpaceList *owner) : m_bar(bar), m_owner(owner)
{
    if (!bar)
        return;
    m_barSerial = bar->Serial();
    // Making an item is no change of the plan.
    m_quiet = true;
    if (owner && owner->Document()) {
        const TKX_TimeSpaceItem *project = owner->ProjectItem();
        if (project) {
            SetWayStart(project->WayStart());
            double length = project->Way();
            // On such a layer only the done part is taken: a project length of 400 with 25 percent
            // done gives 100, so from way start 100 the end comes to 200.
            if (TsOnTargetActualLayer(bar))
                length = length * bar->DonePercent / 100;
            // The coupling lets the length set the end as well; it is taken off again so that
            // later edits leave the other way values alone.
            FixingMode = wfEndFollows;
            SetWayLength(length);
            FixingMode = wfNone;
            m_measurement = project->Measurement();
        }
    }
    // The end date is still 0 here, so the first call counts no duration; the second does, given a
    // start date and a day list.
    SetStartDate(bar->StartDate);
    SetEndDate(bar->EndDate);
    m_quiet = false;
}

TKX_TimeSpaceItem::~TKX_TimeSpaceItem() = default;

// The setters call this before they store their new value, so the old one still stands when the
// list is told.
void TKX_TimeSpaceItem::Changed()
{
    if (m_owner && !m_quiet)
        m_owner->Changed();
}

// ---- texts ---------------------------------------------------------------------------------------

QString TKX_TimeSpaceItem::GetBarText() const
{
    if (!m_bar)
        return {};
    if (const TKX_CalendarField *field = m_bar->FieldByLink(kTsActivityLink)) {
        const QString text = field->PlainText().isEmpty() ? field->GetText() : field->PlainText();
        if (!text.isEmpty())
            return text;
    }
    QString caption = m_bar->GetCaption();
    caption.replace(QLatin1String("\r\n"), QLatin1String(" "));
    return caption;
}

void TKX_TimeSpaceItem::SetText(const QString &text)
{
    if (text == m_text)
        return;
    Changed();
    m_text = text;
    // Type 0 means the text follows the bar, 1 that it is the item's own. The raw caption counts
    // as the bar's text too, although GetBarText would turn its line breaks into blanks.
    m_textType = m_bar && (text == m_bar->GetCaption() || text == GetBarText()) ? 0 : 1;
    if (!m_bar)
        m_textType = 0;
}

void TKX_TimeSpaceItem::SetTextType(int type)
{
    if (type != m_textType) {
        Changed();
        m_textType = type;
    }
    if (m_textType == 0 && m_bar)
        m_text = GetBarText();
}

void TKX_TimeSpaceItem::SetTextVisible(bool visible)
{
    if (visible == m_textVisible)
        return;
    Changed();
    m_textVisible = visible;
}

void TKX_TimeSpaceItem::SetMeasurement(int unit)
{
    if (unit == m_measurement)
        return;
    Changed();
    m_measurement = unit;
}

QString TKX_TimeSpaceItem::MeasurementText(int unit)
{
    // The order must match the values of TKX_WayUnit, which serve as the index.
    static const char *const texts[] = {"km", "m", "Ml", "ft"};
    return unit >= 0 && unit < 4 ? QString::fromLatin1(texts[unit]) : QString();
}

QString TKX_TimeSpaceItem::GetMeasurementText() const
{
    return MeasurementText(m_measurement);
}

QString TKX_TimeSpaceItem::QuantitySuffix(bool perDay) const
{
    const QString unit = GetMeasurementText();
    return QLatin1Char(' ') + (perDay ? QStringLiteral("%1/Tag").arg(unit) : unit);
}

void TKX_TimeSpaceItem::SetShape(int shape)
{
    if (shape == m_shape)
        return;
    Changed();
    m_shape = shape;
    // The outline is made anew at the next layout.
    Rect = QRectF();
    ShapePoints.clear();
}

// ---- way -----------------------------------------------------------------------------------------

void TKX_TimeSpaceItem::SetWayLength(double value)
{
    // Equal values still let a coupled end follow.
    if (value == m_way * m_direction && FixingMode == wfNone)
        return;
    if (FixingMode != wfLengthFollows)
        Changed();
    // The sign goes into the direction and the length is kept positive: -50 from way start 200
    // with the end following gives direction -1, length 50 and way end 150.
    m_direction = value >= 0 ? 1 : -1;
    m_way = std::abs(value);
    if (FixingMode == wfStartFollows)
        SetWayStart(m_wayEnd - m_direction * m_way);
    else if (FixingMode == wfEndFollows)
        SetWayEnd(m_wayStart + m_direction * m_way);
    m_performance = m_way != 0 && m_duration != 0 ? std::abs(m_way) / std::abs(m_duration) : 0;
}

void TKX_TimeSpaceItem::SetWayEnd(double value)
{
    if (value == m_wayEnd)
        return;
    if (FixingMode != wfEndFollows)
        Changed();
    m_wayEnd = value;
    if (FixingMode == wfStartFollows)
        SetWayStart(value - m_direction * m_way);
    else if (FixingMode == wfLengthFollows)
        SetWayLength(value - m_wayStart);
    RangeTest(true);
}

void TKX_TimeSpaceItem::SetWayStart(double value)
{
    if (value == m_wayStart)
        return;
    if (FixingMode != wfStartFollows)
        Changed();
    m_wayStart = value;
    if (FixingMode == wfEndFollows)
        SetWayEnd(value + m_direction * m_way);
    else if (FixingMode == wfLengthFollows)
        SetWayLength(m_wayEnd - value);
    RangeTest(false);
}

// Runs after the coupled value has followed. A value past the limit goes through its setter again,
// so a following length moves twice: with start 400 and project end 1000, an end of 1200 first
// gives length 800, then 600. The second pass stops by itself, as the value then equals the limit.
void TKX_TimeSpaceItem::RangeTest(bool end)
{
    if (Type == kTypeProject || FixingMode == wfNone || !m_owner)
        return;
    const double projectStart = m_owner->ProjectWayStart();
    const double projectEnd = m_owner->ProjectWayEnd();
    // Without a project range (its end not after its start) there is nothing to clamp to: a
    // project whose way end is 0 would otherwise pull every coupled edit to 0.
    if (projectEnd <= projectStart)
        return;
    if (end && m_wayEnd > projectEnd) {
        // While loading the value is still clamped, only the message is left out.
        if (!m_owner->Loading)
            CurrentPrompt().Tell(pkInformation, QStringLiteral("Das Streckenende liegt nach dem Ende des "
                                                               "Streckenendes dieses Projektes!"));
        SetWayEnd(projectEnd);
    } else if (!end && projectStart > m_wayStart) {
        if (!m_owner->Loading)
            CurrentPrompt().Tell(pkInformation, QStringLiteral("Der Streckenstart liegt vor dem Start des "
                                                               "Streckenstarts dieses Projektes!"));
        SetWayStart(projectStart);
    }
}

// Equal ends show no direction, so the one held stays. Start 500 and end 200 give -1.
void TKX_TimeSpaceItem::DirectionFromEnds()
{
    // The file keeps the length without its sign; the ends tell which way the work runs.
    if (m_wayEnd != m_wayStart)
        m_direction = m_wayEnd < m_wayStart ? -1 : 1;
}

void TKX_TimeSpaceItem::SetPerformance(double value)
{
    if (value == m_performance)
        return;
    Changed();
    m_performance = value;
    if (GetStartDate() <= 0)
        return;
    if (value != 0)
        m_duration = m_way / value;
    TKX_BarDocument *document = TsDocumentOf(m_bar, m_owner);
    if (!m_bar || !document || !document->DayList())
        return;
    // Whole days only, halves going to the even number in the default rounding mode: way 100 at 8
    // per day is 12.5, so the day list is given 12.
    const int days = int(std::nearbyint(m_duration));
    const TDateTime end = document->DayList()->IncDays(days, DurationKind(), m_startDate);
    m_endDate = end;
    m_bar->SetEndDate(end);
    // Reading the dates back recounts the duration and derives the performance from it, so the
    // value kept may differ from the one given: 100 over 12 counted days is about 8.33.
    SyncWithBar();
}

double TKX_TimeSpaceItem::WayAtDate(bool endOfDay, TDateTime date) const
{
    const double day = std::floor(date);
    const double startDay = std::floor(m_startDate);
    const double endDay = std::floor(m_endDate);
    if (day < std::min(startDay, endDay) || day > std::max(startDay, endDay))
        return 0;
    // The start of the first day is the way start and the end of the last day the way end,
    // whatever their sign; between them the work advances by the performance per counted day.
    if (!endOfDay && day == startDay)
        return m_wayStart;
    if (endOfDay && day == endDay)
        return m_wayEnd;
    const TKX_BarDocument *document = TsDocumentOf(m_bar, m_owner);
    int n = 0;
    if (document && document->DayList())
        n = m_startDate <= m_endDate ? document->DayList()->CountDays(DurationKind(), m_startDate, date)
                                     : document->DayList()->CountDays(DurationKind(), date, m_startDate);
    else
        n = int(day - startDay) + 1;
    // The plain count above includes the day itself, so the start of a day has one day less behind
    // it: at 10 per day from way start 0, the third day begins at 20 and ends at 30.
    if (!endOfDay)
        n -= 1;
    return m_wayStart <= m_wayEnd ? m_wayStart + n * m_performance : m_wayStart - n * m_performance;
}

// ---- dates ---------------------------------------------------------------------------------------

int TKX_TimeSpaceItem::DurationKind() const
{
    return m_bar ? int(m_bar->DurationType) : 0;
}

// An item of another type, or a project item without a bar or document, keeps the date it holds; a
// bar item without a bar gets 0.
TDateTime TKX_TimeSpaceItem::GetStartDate()
{
    if (Type == kTypeBar)
        m_startDate = m_bar ? m_bar->StartDate : 0;
    else if (Type == kTypeProject && m_bar)
        if (const TKX_BarDocument *document = TsDocumentOf(m_bar, m_owner))
            m_startDate = document->ProjectStart();
    return m_startDate;
}

TDateTime TKX_TimeSpaceItem::GetEndDate()
{
    if (Type == kTypeBar)
        m_endDate = m_bar ? m_bar->EndDate : 0;
    else if (Type == kTypeProject && m_bar)
        if (const TKX_BarDocument *document = TsDocumentOf(m_bar, m_owner))
            m_endDate = document->ProjectEnd();
    return m_endDate;
}

// Without a bar or day list the plain difference of the dates serves, which leaves one end day
// out: the 10th to the 14th gives 4.
void TKX_TimeSpaceItem::RecountDuration()
{
    const TKX_BarDocument *document = TsDocumentOf(m_bar, m_owner);
    if (m_bar && document && document->DayList())
        SetDuration(document->DayList()->CountDays(DurationKind(), m_startDate, m_endDate));
    else
        SetDuration(m_endDate - m_startDate);
}

void TKX_TimeSpaceItem::SetStartDate(TDateTime date)
{
    m_startDate = date;
    if (m_endDate > 0)
        RecountDuration();
}

void TKX_TimeSpaceItem::SetEndDate(TDateTime date)
{
    m_endDate = date;
    const TKX_BarDocument *document = TsDocumentOf(m_bar, m_owner);
    if (m_startDate > 0 && m_bar && document && document->DayList())
        RecountDuration();
}

void TKX_TimeSpaceItem::SetDuration(double days)
{
    m_duration = days;
    // Neither 0 may enter the division; the performance then stays as it was, while SetWayLength
    // sets it to 0 in that case.
    if (m_way != 0 && days != 0)
        m_performance = std::abs(m_way) / std::abs(days);
}

void TKX_TimeSpaceItem::SyncWithBar()
{
    if (!m_bar)
        return;
    SetStartDate(m_bar->StartDate);
    SetEndDate(m_bar->EndDate);
    Rect = QRectF();
}

// ---- copies and keys -----------------------------------------------------------------------------

void TKX_TimeSpaceItem::Assign(TKX_TimeSpaceItem &source)
{
    // The fields are set directly, so nothing is reported, clamped or recounted. The bar is not
    // taken over: the item stays with its own.
    m_owner = source.m_owner;
    Type = source.Type;
    m_text = source.m_text;
    m_wayStart = source.m_wayStart;
    m_wayEnd = source.m_wayEnd;
    m_way = source.m_way;
    FixingMode = source.FixingMode;
    m_direction = source.m_direction;
    m_measurement = source.m_measurement;
    // The getters first refresh the source from its bar or document, which is why it is not const.
    m_startDate = source.GetStartDate();
    m_endDate = source.GetEndDate();
    m_performance = source.m_performance;
    PenStyle = source.PenStyle;
    PenWidth = source.PenWidth;
    m_fontText = source.m_fontText;
    m_shape = source.m_shape;
    m_duration = source.m_duration;
    ForeignKeys = source.ForeignKeys;
}

void TKX_TimeSpaceItem::CopyFrom(TKX_TimeSpaceItem &source)
{
    Assign(source);
    m_textType = source.m_textType;
    m_textVisible = source.m_textVisible;
    TieToBar();
    Rect = QRectF();
    ShapePoints.clear();
}

void TKX_TimeSpaceItem::TieToBar()
{
    m_barSerial = m_bar ? m_bar->Serial() : 0;
}

// Each name gets the number as its suffix: shape 1 of item 3 becomes TSShape3=1. As the method is
// const it cannot refresh the dates and writes those last taken over.
void TKX_TimeSpaceItem::WriteKeys(QStringList &lines, int number) const
{
    const QString n = QString::number(number);
    const auto key = [&lines, &n](const char *name, const QString &value) {
        lines.append(QLatin1String(name) + n + QLatin1Char('=') + value);
    };
    key("TSParent", m_bar ? FloatToStr(m_bar->Serial()) : QStringLiteral("0"));
    key("TSType", QString::number(Type));
    // A text that follows the bar is the bar's as it stands. A line break would end the value:
    // it is written as the file's line-break mark.
    key("TSText", EncodeLineText(m_textType == 0 && m_bar ? GetBarText() : m_text));
    key("TSTextType", QString::number(m_textType));
    key("TSTextVisible", m_textVisible ? QStringLiteral("1") : QStringLiteral("0"));
    key("TSWayStart", FloatToStr(m_wayStart));
    key("TSWayEnd", FloatToStr(m_wayEnd));
    // The direction is not written; DirectionFromEnds finds it again from the two ends.
    key("TSWay", FloatToStr(std::abs(m_way)));
    key("TSMeasurement", QString::number(m_measurement));
    key("TSStartDate", FloatToStr(m_startDate));
    key("TSEndDate", FloatToStr(m_endDate));
    key("TSShape", QString::number(m_shape));
    key("TSPenStyle", QString::number(PenStyle));
    key("TSPenWidth", QString::number(PenWidth));
    key("TSFont", m_fontText);
    lines.append(ForeignKeys);
}
