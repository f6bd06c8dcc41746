/*
 * Turns working-time texts into masks of 96 quarter hours and back, and keeps one such mask per
 * weekday for a calendar. ParseSlots splits a text, rounds its times and looks them up among the
 * slot start texts; SlotsToTimesText walks the mask the other way. The setters of a day compare
 * first and then go through Take, which stores text, mask and time lists together and reports the
 * change. The list owns its days and keeps them sorted by weekday, which the binary search in
 * AddDay relies on.
 */
#include "calendar/working_day.h"

#include "calendar/calendar_file.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/locale_settings.h"

#include <algorithm>

namespace
{

// The hour has no leading zero and the minute has two digits. SlotOfText compares texts, so slot
// starts and normalised times must both be formatted here: "8:00" is found, "08:00" would not be.
QString TimeText(int hour, int minute)
{
    return QString::number(hour) + LocaleSettings().TimeSeparator + QString::asprintf("%.2d", minute);
}

// The slot (1-96) whose start text equals the text; 97 when none does.
int SlotOfText(const QString &text)
{
    for (int n = 1; n <= 96; ++n) {
        if (SlotStartText(n) == text)
            return n;
    }
    return 97;
}

// Splits a working-time text into start and end pieces (trimmed). A start without an end is
// dropped.
void SplitPieces(QString text, QStringList &starts, QStringList &ends)
{
    while (!text.isEmpty()) {
        int cut = text.indexOf(u'-');
        const QString start = (cut < 0 ? text : text.left(cut)).trimmed();
        text = cut < 0 ? QString() : text.mid(cut + 1);
        // Nothing follows the start, so the pair is not stored: "8:00 - 12:00; 13:00" yields just
        // the first block. Both lists therefore stay equally long.
        if (text.isEmpty())
            return;
        cut = text.indexOf(u';');
        const QString end = (cut < 0 ? text : text.left(cut)).trimmed();
        text = cut < 0 ? QString() : text.mid(cut + 1);
        starts.append(start);
        ends.append(end);
    }
}

} // namespace

TKX_WorkingSlots DefaultWorkingSlots()
{
    TKX_WorkingSlots mask{};
    // Slot 33 starts at minute 32 * 15 = 480, which is 8:00, and slot 48 ends at 12:00. Slots 53
    // to 68 cover 13:00 to 17:00 in the same way.
    for (int n = 33; n <= 48; ++n)
        mask[n - 1] = 1;
    for (int n = 53; n <= 68; ++n)
        mask[n - 1] = 1;
    return mask;
}

bool WeekendHasDay(int weekend, int weekday)
{
    // Keeps the sum below within the characters '0' to '9'.
    if (weekday < 0 || weekday > 9)
        return false;
    return QString::number(weekend).contains(QChar(u'0' + weekday));
}

QString SlotStartText(int slot)
{
    // Slot 34 gives 33 / 4 = 8 and 33 % 4 * 15 = 15, so 8:15.
    return TimeText((slot - 1) / 4, ((slot - 1) % 4) * 15);
}

QString SlotsToTimesText(const TKX_WorkingSlots &mask)
{
    QString text;
    quint8 previous = 0;
    for (int n = 1; n <= 96; ++n) {
        const quint8 value = mask[n - 1] ? 1 : 0;
        // Text is written only where the value changes. With slots 33 to 48 set, slot 33 writes
        // "8:00" and slot 49 writes " - 12:00".
        if (value == previous)
            continue;
        if (!text.isEmpty())
            text += previous == 1 ? QStringLiteral(" - ") : QStringLiteral("; ");
        text += SlotStartText(n);
        previous = value;
    }
    // A block still open after slot 96 has met no change that would write its end.
    if (previous == 1)
        text += QStringLiteral(" - ") + SlotStartText(97);
    return text;
}

TKX_WorkingDay::TKX_WorkingDay(TKX_CalendarFile *calendar, int weekday)
    : m_calendar(calendar), m_weekday(weekday), m_slots(DefaultWorkingSlots())
{
    if (weekday >= 1 && weekday <= 7)
        m_dayName = LocaleSettings().LongDayNames[weekday - 1];
}

bool TKX_WorkingDay::IsWeekend() const
{
    return m_calendar && WeekendHasDay(m_calendar->Weekend(), m_weekday);
}

double TKX_WorkingDay::WorkHours() const
{
    // The mask of a weekend day is kept, so its hours count again once the weekend no longer
    // includes the day.
    if (IsWeekend())
        return 0;
    return std::count_if(m_slots.begin(), m_slots.end(), [](quint8 s) { return s != 0; }) * 0.25;
}

void TKX_WorkingDay::SetWorkingTimes(const QString &text)
{
    if (text == m_text)
        return;
    Take(text, ParseSlots(text));
}

void TKX_WorkingDay::TakeWorkingTimes(const QString &text)
{
    const TKX_WorkingSlots mask = ParseSlots(text);
    if (text == m_text && mask == m_slots)
        return;
    Take(text, mask);
}

void TKX_WorkingDay::TakeDefaultWorkingTimes()
{
    const TKX_WorkingSlots mask = DefaultWorkingSlots();
    if (m_text.isEmpty() && mask == m_slots)
        return;
    Take(QString(), mask);
}

void TKX_WorkingDay::Assign(const TKX_WorkingDay &other)
{
    m_dayName = other.m_dayName;
    // The text is rebuilt from the other day's mask, so this day gets the normalised form even
    // where the other's was typed differently. The name copied above does not count as a change.
    const QString text = WorkingTimesText(other);
    if (text == m_text && other.m_slots == m_slots)
        return;
    // The mask itself, not the mask read back from the text: an empty text would otherwise
    // leave a fresh day at its default working time.
    Take(text, other.m_slots);
}

void TKX_WorkingDay::Take(const QString &text, const TKX_WorkingSlots &mask)
{
    m_text = text;
    m_slots = mask;
    // ParseTimeLists appends, so the old entries have to go first.
    m_startTimes.clear();
    m_endTimes.clear();
    ParseTimeLists(text, m_startTimes, m_endTimes);
    // Reported last, when text, mask and lists already agree.
    if (m_calendar)
        m_calendar->Changed();
}

QString TKX_WorkingDay::NormalizeTime(const QString &text)
{
    const QChar target = LocaleSettings().TimeSeparator;
    QString replaced = text;
    // Tried in this order, whatever their position in the text, and only the first kind found is
    // replaced.
    for (QChar separator : {QChar(u':'), QChar(u','), QChar(u'.')}) {
        if (replaced.contains(separator)) {
            replaced.replace(separator, target);
            break;
        }
    }
    const std::optional<TDateTime> time = TryStrToTime(replaced);
    if (!time)
        return replaced;
    int hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(*time, hour, minute, second, msec);
    // Seconds are ignored: 8:07 becomes 8:00, 8:08 becomes 8:15 and 8:53 becomes 9:00.
    if (minute <= 7) {
        minute = 0;
    } else if (minute <= 22) {
        minute = 15;
    } else if (minute <= 37) {
        minute = 30;
    } else if (minute <= 52) {
        minute = 45;
    } else {
        minute = 0;
        ++hour;
    }
    // 23:53 would round to hour 24 and stays unrounded. It then matches no slot, so as an end it
    // fills the day to midnight.
    if (hour >= 24)
        return replaced;
    return TimeText(hour, minute);
}

TKX_WorkingSlots TKX_WorkingDay::ParseSlots(const QString &text)
{
    TKX_WorkingSlots mask{};
    QStringList starts, ends;
    SplitPieces(text, starts, ends);
    for (int i = 0; i < starts.size(); ++i) {
        const int s = SlotOfText(NormalizeTime(starts[i]));
        const int e = SlotOfText(NormalizeTime(ends[i]));
        // The end slot is exclusive: "8:00 - 12:00" gives 33 and 49 and marks 33 to 48. An end at
        // or before its start marks nothing, and n never passes 96.
        for (int n = s; n < e; ++n)
            mask[n - 1] = 1;
    }
    return mask;
}

void TKX_WorkingDay::ParseTimeLists(const QString &text, QStringList &startTimes, QStringList &endTimes)
{
    SplitPieces(text, startTimes, endTimes);
}

QString WorkingTimesText(const TKX_WorkingDay &day)
{
    return SlotsToTimesText(day.Slots());
}

TKX_WorkingDaysList::TKX_WorkingDaysList(TKX_CalendarFile *calendar) : m_calendar(calendar) {}

TKX_WorkingDaysList::~TKX_WorkingDaysList() = default;

int TKX_WorkingDaysList::AddDay(std::unique_ptr<TKX_WorkingDay> day)
{
    if (!day || DayOf(day->Weekday()))
        return -1;
    const auto at = std::lower_bound(m_days.begin(), m_days.end(), day->Weekday(),
                                     [](const auto &d, int weekday) { return d->Weekday() < weekday; });
    // Taken before the insert, which invalidates the iterator.
    const auto index = at - m_days.begin();
    m_days.insert(at, std::move(day));
    return static_cast<int>(index);
}

// The list keeps ownership; the pointer lasts until Clear, AssignFrom or the list's destruction.
TKX_WorkingDay *TKX_WorkingDaysList::DayOf(int weekday) const
{
    for (const auto &day : m_days) {
        if (day->Weekday() == weekday)
            return day.get();
    }
    return nullptr;
}

QString TKX_WorkingDaysList::KeyOf(int weekday)
{
    return QString::asprintf("%8d", weekday);
}

TKX_WorkingDay *TKX_WorkingDaysList::GetDay(int position) const
{
    if (position < 0 || position >= Count())
        return nullptr;
    return m_days[position].get();
}

void TKX_WorkingDaysList::Clear()
{
    m_days.clear();
}

void TKX_WorkingDaysList::AssignFrom(const TKX_CalendarFile &calendar)
{
    AssignFrom(calendar.WorkingDays());
}

void TKX_WorkingDaysList::AssignFrom(const TKX_WorkingDaysList &other)
{
    Clear();
    for (const auto &source : other.m_days) {
        auto day = std::make_unique<TKX_WorkingDay>(m_calendar, source->Weekday());
        // A fresh day has an empty text but the default mask, a state Assign never finds equal to
        // its source. Each copied day therefore reports a change when this list has a calendar.
        day->Assign(*source);
        AddDay(std::move(day));
    }
}
