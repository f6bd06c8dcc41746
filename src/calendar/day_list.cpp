#include "calendar/day_list.h"

#include "calendar/calendar_file.h"
#include "calendar/date_ruler_style.h"
#include "calendar/day_list_host.h"
#include "foundation/date_helpers.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr qint64 MsPerDay = 86400000;
constexpr qint64 MsPerMinute = 60000;
constexpr qint64 MsPerQuarter = 900000;
// Day numbers beyond these are no dates the program can show (years 1 to 9999).
constexpr double LowestDay = -693594.0;
constexpr double HighestDay = 2958466.0;

// Index of the "matches no day" tables.
constexpr int NoKind = 6;

// A moment split into its day number and the milliseconds since that day's midnight. The value is
// rounded to the millisecond first, so that 8:00 stored as 0.33333... is 8:00 and a value a hair
// below midnight belongs to the next day.
struct Moment {
    qint64 day = 0;
    qint64 ms = 0;
};

qint64 FloorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// std::llround without the library call: within the day range the value lies far inside
// 2^53, so taking off the whole part leaves the fraction exactly.
qint64 RoundHalfAway(double value)
{
    const qint64 whole = static_cast<qint64>(value);
    const double fraction = value - static_cast<double>(whole);
    return fraction >= 0.5 ? whole + 1 : fraction <= -0.5 ? whole - 1 : whole;
}

bool Split(TDateTime value, Moment &moment)
{
    if (!std::isfinite(value) || value < LowestDay || value > HighestDay)
        return false;
    const qint64 total = RoundHalfAway(value * MsPerDay);
    moment.day = FloorDiv(total, MsPerDay);
    moment.ms = total - moment.day * MsPerDay;
    return true;
}

TDateTime Encode(qint64 day, qint64 ms)
{
    return static_cast<double>(day) + static_cast<double>(ms) / MsPerDay;
}

// Whether a day number is a date the program can show (1.1.0001 to 31.12.9999).
bool DayInRange(qint64 day)
{
    return day > LowestDay && day < HighestDay;
}

// An answer of the arithmetic, or none when its day lies beyond the dates the program can show.
std::optional<TDateTime> InRange(TDateTime value)
{
    if (!(value > LowestDay && value < HighestDay))
        return std::nullopt;
    return value;
}

// Nearest integer, halves to the even neighbour. Chart positions and widths beyond the pixel
// limit (a very wide day in a long frame) stop at it, and no number (NaN) is 0.
int RoundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double limit = TKX_DayList::PixelLimit;
    return static_cast<int>(std::clamp(std::nearbyint(value), -limit, limit));
}

// Weekday 1 = Sunday ... 7 = Saturday of a day number (day 1 = 31 December 1899, a Sunday).
int WeekdayOfDayNumber(qint64 day)
{
    // Dates after 1899 (nearly every date asked for) take one unsigned remainder.
    if (day >= 1)
        return static_cast<int>(quint64(day - 1) % 7) + 1;
    return static_cast<int>(((day - 1) % 7 + 7) % 7) + 1;
}

int KindIndex(int kind)
{
    if (kind == dcActualWorkingDays)
        return dcWorkingDays;
    return kind >= 0 && kind <= dcHoliday ? kind : NoKind;
}

TKX_DayKind KindOfCode(QChar code)
{
    if (code == u'F')
        return dkBankHoliday;
    if (code == u'U')
        return dkHoliday;
    if (code == u'a')
        return dkInfoDay;
    return dkWorkingDay;
}

} // namespace

// What the arithmetic needs of one weekday's mask.
struct TKX_DayList::WeekdayInfo {
    TKX_WorkingSlots mask{};
    int first = 97;                  // first working slot 1-96; 97 when none
    int last = 0;                    // last working slot 1-96; 0 when none
    int quarters = 0;                // working slots
    std::array<quint8, 97> before{}; // working slots among the 0-based slots 0 .. q - 1
    std::array<quint8, 96> kth{};    // 0-based slot of the k-th (0-based) working slot

    void Take(const TKX_WorkingSlots &source)
    {
        mask = source;
        first = 97;
        last = 0;
        quarters = 0;
        before[0] = 0;
        for (int q = 0; q < 96; ++q) {
            if (mask[q]) {
                if (first == 97)
                    first = q + 1;
                last = q + 1;
                kth[quarters] = static_cast<quint8>(q);
                ++quarters;
            }
            before[q + 1] = static_cast<quint8>(quarters);
        }
    }
    // Whether the 1-based slot works; false outside 1-96.
    bool Works(int slot) const { return slot >= 1 && slot <= 96 && mask[slot - 1] != 0; }
    // Minute of the working start (1425 when there is no working time) and end (0 when none).
    int StartMinute() const { return first <= 96 ? (first - 1) * 15 : 1425; }
    int EndMinute() const { return last * 15; }
};

// A quantity counted per day: the cumulative values over the list's days, and per weekday the
// value of a day outside the list.
struct TKX_DayList::Measure {
    const std::vector<qint32> *prefix = nullptr;
    // Where each value is 0 or 1: the index of the day that brings the k-th unit at k - 1 (null
    // when there is no such table); identity when every day brings one.
    const std::vector<qint32> *select = nullptr;
    bool identity = false;
    std::array<int, 7> outside{};
    int weekSum = 0;
};

// The weekday lookups run in every date question: defined here, ahead of their callers, so that
// they are inlined.
inline const TKX_DayList::WeekdayInfo &TKX_DayList::InfoOfWeekday(int weekday) const
{
    return (*m_weekdays)[std::clamp(weekday, 1, 7) - 1];
}

inline const TKX_DayList::WeekdayInfo &TKX_DayList::InfoOfDay(qint64 dayNumber) const
{
    // WeekdayOfDayNumber is 1-7 already.
    return (*m_weekdays)[size_t(WeekdayOfDayNumber(dayNumber) - 1)];
}

inline const TKX_DayList::WeekdayInfo &TKX_DayList::InfoOfNode(const TKX_DayNode &node) const
{
    return (*m_weekdays)[size_t(node.Weekday() - 1)];
}

TKX_DayList::TKX_DayList()
    : m_workingDays(std::make_unique<TKX_WorkingDaysList>(nullptr)),
      m_weekdays(std::make_unique<std::array<WeekdayInfo, 7>>())
{
    for (WeekdayInfo &info : *m_weekdays)
        info.Take(DefaultWorkingSlots());
    Clear();
}

TKX_DayList::TKX_DayList(const TKX_CalendarFile &calendar, TDateTime start, TDateTime end, double dayWidth)
    : TKX_DayList()
{
    Build(calendar, start, end, dayWidth);
}

TKX_DayList::~TKX_DayList() = default;

void TKX_DayList::Clear()
{
    m_nodes.clear();
    m_notes.clear();
    for (auto &prefix : m_dayPrefix)
        prefix.assign(1, 0);
    for (auto &prefix : m_quarterPrefix)
        prefix.assign(1, 0);
    m_prefixBuilt.fill(true); // an empty list's tables are complete
    m_workingDayIndex.clear();
    m_firstDay = 0;
    m_frameStart = 0;
    m_frameEnd = 0;
}

void TKX_DayList::Build(const TKX_CalendarFile &calendar, TDateTime start, TDateTime end, double dayWidth)
{
    Clear();
    int year = 0, month = 0, day = 0;
    if (!DateTimeToQDate(start).isValid() || !DateTimeToQDate(end).isValid() ||
        !DecodeDate(start, year, month, day))
        return;

    // The list's own copies of the working days: they belong to no calendar, so building a day
    // list never counts a change on the calendar.
    m_workingDays->AssignFrom(calendar);
    for (int weekday = 1; weekday <= 7; ++weekday) {
        const TKX_WorkingDay *workingDay = m_workingDays->DayOf(weekday);
        (*m_weekdays)[weekday - 1].Take(workingDay ? workingDay->Slots() : DefaultWorkingSlots());
    }

    const qint64 firstDay = static_cast<qint64>(std::trunc(start));
    const qint64 lastDay = static_cast<qint64>(std::trunc(end));
    m_firstDay = firstDay;
    if (lastDay < firstDay)
        return;

    std::array<bool, 7> weekend{};
    for (int weekday = 1; weekday <= 7; ++weekday)
        weekend[weekday - 1] = WeekendHasDay(calendar.Weekend(), weekday);

    // The special days of the period, in date order (the list is sorted by its date keys).
    const TKX_HolidaysList &holidays = calendar.Holidays();
    std::vector<std::pair<qint64, int>> special;
    for (int i = 0; i < holidays.Count(); ++i) {
        const qint64 d = static_cast<qint64>(holidays.DateAt(i));
        if (d >= firstDay && d <= lastDay)
            special.emplace_back(d, i);
    }
    std::stable_sort(special.begin(), special.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    auto nextSpecial = special.cbegin();

    const qint64 count = lastDay - firstDay + 1;
    m_nodes.reserve(static_cast<size_t>(count));
    quint8 isoWeek = 0;
    for (qint64 d = firstDay; d <= lastDay; ++d) {
        TKX_DayNode &node = m_nodes.emplace_back();
        const int index = static_cast<int>(d - firstDay);
        node.List = this;
        node.Date = static_cast<double>(d);
        node.Width = dayWidth;
        node.X = index * dayWidth;
        node.Day = static_cast<quint16>(day);
        node.Month = static_cast<quint16>(month);
        node.Year = static_cast<quint16>(year);
        node.Quarter = static_cast<quint16>((month - 1) / 3 + 1);
        node.DaysInMonth = static_cast<quint8>(DaysInMonth(year, month));
        const int weekday = WeekdayOfDayNumber(d);
        node.WeekdayMondayFirst = static_cast<quint8>(weekday == 1 ? 7 : weekday - 1);
        if (index == 0 || node.WeekdayMondayFirst == 1)
            isoWeek = IsoWeekOfDate(node.Date);
        node.IsoWeek = isoWeek;

        while (nextSpecial != special.cend() && nextSpecial->first < d)
            ++nextSpecial;
        if (weekend[weekday - 1]) {
            node.Kind = dkWeekend;
        } else if (nextSpecial != special.cend() && nextSpecial->first == d) {
            const QString text = holidays.EntryAt(nextSpecial->second);
            node.Kind = text.isEmpty() ? dkWorkingDay : KindOfCode(text.at(0));
            if (text.size() > 2)
                m_notes.emplace_back(index, text.mid(2));
        }

        if (++day > DaysInMonth(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }

    // The tables of the durations' units are built now; those of the other filters when a
    // count first asks for them.
    m_prefixBuilt.fill(false);
    BuildPrefix(dcWorkingDays);
    BuildPrefix(dcAllDays);
    const std::vector<qint32> &working = m_dayPrefix[dcWorkingDays];
    m_workingDayIndex.reserve(size_t(working.back()));
    for (size_t i = 0; i < m_nodes.size(); ++i)
        if (working[i + 1] != working[i])
            m_workingDayIndex.push_back(qint32(i));

    const TDateTime first = static_cast<double>(m_firstDay);
    m_frameStart = first + WorkStartMinute(first) / 1440.0;
    const TDateTime last = static_cast<double>(m_firstDay + Count() - 1);
    m_frameEnd = last + WorkEndMinute(last) / 1440.0;
}

std::shared_ptr<const TKX_DayList> TKX_DayList::ReadOnlyCopy() const
{
    auto copy = std::make_shared<TKX_DayList>();
    copy->m_nodes = m_nodes;
    for (TKX_DayNode &node : copy->m_nodes) {
        node.List = copy.get();
        node.ColBookmark = nullptr;
    }
    copy->m_workingDays->AssignFrom(*m_workingDays);
    *copy->m_weekdays = *m_weekdays;
    copy->m_dayPrefix = m_dayPrefix;
    copy->m_quarterPrefix = m_quarterPrefix;
    copy->m_prefixBuilt = m_prefixBuilt;
    for (size_t kind = 0; kind < copy->m_prefixBuilt.size(); ++kind)
        if (!copy->m_prefixBuilt[kind])
            copy->BuildPrefix(int(kind));
    copy->m_workingDayIndex = m_workingDayIndex;
    copy->m_notes = m_notes;
    copy->m_firstDay = m_firstDay;
    copy->m_frameStart = m_frameStart;
    copy->m_frameEnd = m_frameEnd;
    copy->m_dayWidth = m_dayWidth;
    copy->m_snapToQuarters = m_snapToQuarters;
    copy->m_showNonWorkingHours = m_showNonWorkingHours;
    return copy;
}

void TKX_DayList::BuildPrefix(int kindIndex) const
{
    auto &days = m_dayPrefix[kindIndex];
    auto &quarters = m_quarterPrefix[kindIndex];
    days.assign(m_nodes.size() + 1, 0);
    quarters.assign(m_nodes.size() + 1, 0);
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const TKX_DayNode &node = m_nodes[i];
        const bool matches = kindIndex != NoKind && DayMatchesCountKind(kindIndex, node.Kind);
        days[i + 1] = days[i] + (matches ? 1 : 0);
        quarters[i + 1] = quarters[i] + (matches ? (*m_weekdays)[node.Weekday() - 1].quarters : 0);
    }
    m_prefixBuilt[size_t(kindIndex)] = true;
}

const std::vector<qint32> &TKX_DayList::DayPrefix(int kindIndex) const
{
    if (!m_prefixBuilt[size_t(kindIndex)])
        BuildPrefix(kindIndex);
    return m_dayPrefix[size_t(kindIndex)];
}

const std::vector<qint32> &TKX_DayList::QuarterPrefix(int kindIndex) const
{
    if (!m_prefixBuilt[size_t(kindIndex)])
        BuildPrefix(kindIndex);
    return m_quarterPrefix[size_t(kindIndex)];
}

QString TKX_DayList::NoteOf(const TKX_DayNode &node) const
{
    if (m_notes.empty() || &node < m_nodes.data() || &node >= m_nodes.data() + m_nodes.size())
        return QString();
    const qint64 index = &node - m_nodes.data();
    const auto place = std::lower_bound(m_notes.begin(), m_notes.end(), index,
                                        [](const auto &entry, qint64 value) { return entry.first < value; });
    return place != m_notes.end() && place->first == index ? place->second : QString();
}

TKX_DayNode *TKX_DayList::GetDay(int index)
{
    if (index < 0 || index >= Count())
        return nullptr;
    return &m_nodes[index];
}

const TKX_DayNode *TKX_DayList::GetDay(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return &m_nodes[index];
}

void TKX_DayList::SetDayWidth(double width)
{
    if (width == m_dayWidth)
        return;
    m_dayWidth = width;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        m_nodes[i].Width = width;
        m_nodes[i].X = static_cast<double>(i) * width;
    }
}

int TKX_DayList::TotalWidth() const
{
    if (IsEmpty())
        return 0;
    const TKX_DayNode &last = m_nodes.back();
    return RoundHalfEven(last.X + last.Width);
}

// ---- Weekdays and measures -------------------------------------------------------------------

int TKX_DayList::WeekdayOfOffset(qint64 offset) const
{
    return WeekdayOfDayNumber(m_firstDay + offset);
}

bool TKX_DayList::OffsetMatches(int kindIndex, qint64 offset) const
{
    if (kindIndex == NoKind)
        return false;
    if (offset < 0 || offset >= Count())
        return true; // beyond the list every day counts
    return DayMatchesCountKind(kindIndex, m_nodes[offset].Kind);
}

namespace
{

// Sum of a per-weekday value over `length` consecutive days starting at weekday `firstWeekday`,
// walking forwards (or backwards, where the days are firstWeekday, firstWeekday - 1, ...).
qint64 WeekdaySum(const std::array<int, 7> &values, int weekSum, int firstWeekday, qint64 length,
                  bool backwards)
{
    qint64 sum = (length / 7) * weekSum;
    int weekday = firstWeekday;
    for (qint64 i = 0; i < length % 7; ++i) {
        sum += values[weekday - 1];
        weekday = backwards ? (weekday == 1 ? 7 : weekday - 1) : (weekday == 7 ? 1 : weekday + 1);
    }
    return sum;
}

} // namespace

qint64 TKX_DayList::Cumulative(const Measure &measure, qint64 offset) const
{
    const qint64 n = Count();
    const std::vector<qint32> &prefix = *measure.prefix;
    if (offset <= 0)
        return -WeekdaySum(measure.outside, measure.weekSum, WeekdayOfOffset(-1), -offset, true);
    if (offset <= n)
        return prefix[offset];
    return prefix[n] + WeekdaySum(measure.outside, measure.weekSum, WeekdayOfOffset(n), offset - n, false);
}

bool TKX_DayList::SmallestReaching(const Measure &measure, qint64 target, qint64 &offset) const
{
    const qint64 n = Count();
    const std::vector<qint32> &prefix = *measure.prefix;
    if (target <= 0) {
        // Before the list: Cumulative(x) = -(value of the days x .. -1); the smallest x whose
        // days hold at most -target.
        if (measure.weekSum <= 0)
            return false;
        const qint64 limit = -target;
        const qint64 weeks = limit / measure.weekSum;
        qint64 sum = weeks * measure.weekSum;
        qint64 length = weeks * 7;
        for (;;) {
            const int value = measure.outside[WeekdayOfOffset(-(length + 1)) - 1];
            if (sum + value > limit)
                break;
            sum += value;
            ++length;
        }
        offset = -length;
        return true;
    }
    if (target <= prefix[n]) {
        if (measure.identity)
            offset = target;
        else if (measure.select)
            offset = (*measure.select)[size_t(target - 1)] + 1;
        else
            offset = std::lower_bound(prefix.begin(), prefix.end(), target) - prefix.begin();
        return true;
    }
    // After the list.
    if (measure.weekSum <= 0)
        return false;
    const qint64 rest = target - prefix[n];
    const qint64 weeks = (rest - 1) / measure.weekSum;
    qint64 sum = weeks * measure.weekSum;
    qint64 length = weeks * 7;
    while (sum < rest) {
        sum += measure.outside[WeekdayOfOffset(n + length) - 1];
        ++length;
    }
    offset = n + length;
    return true;
}

TKX_DayList::Measure TKX_DayList::QuarterMeasure(int kindIndex) const
{
    Measure measure;
    measure.prefix = &QuarterPrefix(kindIndex);
    if (kindIndex != NoKind) {
        for (int w = 1; w <= 7; ++w) {
            measure.outside[w - 1] = InfoOfWeekday(w).quarters;
            measure.weekSum += measure.outside[w - 1];
        }
    }
    return measure;
}

TKX_DayList::Measure TKX_DayList::DayMeasure(int kindIndex) const
{
    Measure measure;
    measure.prefix = &DayPrefix(kindIndex);
    if (kindIndex == dcWorkingDays)
        measure.select = &m_workingDayIndex;
    measure.identity = kindIndex == dcAllDays;
    if (kindIndex != NoKind) {
        measure.outside.fill(1); // beyond the list each day counts as one
        measure.weekSum = 7;
    }
    return measure;
}

qint64 TKX_DayList::QuarterPosition(int kindIndex, qint64 offset, int quarter) const
{
    const Measure measure = QuarterMeasure(kindIndex);
    qint64 position = Cumulative(measure, offset);
    if (OffsetMatches(kindIndex, offset))
        position += InfoOfDay(m_firstDay + offset).before[std::clamp(quarter, 0, 96)];
    return position;
}

bool TKX_DayList::QuarterOfNumber(int kindIndex, qint64 number, qint64 &offset, int &slot) const
{
    const Measure measure = QuarterMeasure(kindIndex);
    qint64 boundary = 0;
    if (!SmallestReaching(measure, number, boundary))
        return false;
    offset = boundary - 1;
    const qint64 k = number - Cumulative(measure, offset); // 1-based within the day
    const WeekdayInfo &info = InfoOfDay(m_firstDay + offset);
    if (k < 1 || k > info.quarters)
        return false;
    slot = info.kth[k - 1];
    return true;
}

TDateTime TKX_DayList::MomentAt(qint64 offset, int minuteOfDay, qint64 extraMs) const
{
    return Encode(m_firstDay + offset, minuteOfDay * MsPerMinute + extraMs);
}

// ---- Working span ----------------------------------------------------------------------------

int TKX_DayList::FirstWorkUnit(const TKX_DayNode &node, int unit) const
{
    if (m_showNonWorkingHours)
        return 0;
    const int b = ((InfoOfNode(node).first - 1) / 4) * 4;
    switch (unit) {
    case tuHour:
        return b / 4;
    case tuHalfHour:
        return b / 2;
    default:
        return b;
    }
}

int TKX_DayList::LastWorkUnit(const TKX_DayNode &node, int unit) const
{
    if (m_showNonWorkingHours) {
        switch (unit) {
        case tuHour:
            return 23;
        case tuHalfHour:
            return 47;
        default:
            return 96;
        }
    }
    const int e = ((InfoOfNode(node).last + 3) / 4) * 4;
    switch (unit) {
    case tuHour:
        return e / 4 - 1;
    case tuHalfHour:
        return e / 2 - 1;
    default:
        return e;
    }
}

int TKX_DayList::WorkUnitsPerDay(const TKX_DayNode &node, int unit) const
{
    int units = 0;
    if (m_showNonWorkingHours) {
        units = unit == tuHour ? 24 : unit == tuHalfHour ? 48 : 96;
    } else {
        const WeekdayInfo &info = InfoOfNode(node);
        const int quarters = std::max(0, ((info.last + 3) / 4) * 4 - ((info.first - 1) / 4) * 4);
        units = unit == tuHour ? quarters / 4 : unit == tuHalfHour ? quarters / 2 : quarters;
    }
    return units == 0 ? 1 : units;
}

namespace
{

// 0-based slots covered by unit n.
void UnitSlots(int n, int unit, int &from, int &to)
{
    switch (unit) {
    case tuHour:
        from = 4 * n;
        to = 4 * n + 3;
        break;
    case tuHalfHour:
        from = 2 * n;
        to = 2 * n + 1;
        break;
    default:
        from = to = n - 1;
        break;
    }
}

} // namespace

bool TKX_DayList::IsWorkUnit(const TKX_DayNode &node, int n, int unit) const
{
    return UnitHasSlot(node, n, unit, true);
}

bool TKX_DayList::IsFreeUnit(const TKX_DayNode &node, int n, int unit) const
{
    return UnitHasSlot(node, n, unit, false);
}

bool TKX_DayList::UnitHasSlot(const TKX_DayNode &node, int n, int unit, bool working) const
{
    if (n < FirstWorkUnit(node, unit) || n > LastWorkUnit(node, unit))
        return false;
    int from = 0, to = 0;
    UnitSlots(n, unit, from, to);
    const WeekdayInfo &info = InfoOfNode(node);
    for (int s = std::max(from, 0); s <= std::min(to, 95); ++s) {
        if ((info.mask[s] != 0) == working)
            return true;
    }
    return false;
}

int TKX_DayList::WorkStartMinute(TDateTime date) const
{
    Moment m;
    if (!Split(date, m))
        return 1425;
    return InfoOfDay(m.day).StartMinute();
}

int TKX_DayList::WorkEndMinute(TDateTime date) const
{
    Moment m;
    if (!Split(date, m))
        return 0;
    return InfoOfDay(m.day).EndMinute();
}

int TKX_DayList::LastWorkQuarter(TDateTime date) const
{
    Moment m;
    if (!Split(date, m))
        return 0;
    return InfoOfDay(m.day).last;
}

bool TKX_DayList::IsWorkStart(TDateTime dateTime) const
{
    Moment m;
    if (!Split(dateTime, m))
        return false;
    return m.ms / MsPerMinute == InfoOfDay(m.day).StartMinute();
}

bool TKX_DayList::IsWorkEnd(TDateTime dateTime) const
{
    Moment m;
    return Split(dateTime, m) && m.ms / MsPerMinute == InfoOfDay(m.day).EndMinute();
}

bool TKX_DayList::IsWorkingDay(TDateTime date) const
{
    if (IsEmpty())
        return false;
    // A working or information day, read from the working-day counts (they are at hand in
    // every scheduling step, the day nodes are not).
    const std::vector<qint32> &working = m_dayPrefix[dcWorkingDays];
    const int index = IndexOfDate(date);
    return working[size_t(index) + 1] != working[size_t(index)];
}

bool TKX_DayList::IsWorkTime(bool first, bool second, TDateTime dateTime) const
{
    Moment m;
    if (IsEmpty() || !Split(dateTime, m) || !IsWorkingDay(dateTime))
        return false;
    const WeekdayInfo &info = InfoOfDay(m.day);
    const int q = static_cast<int>(m.ms / MsPerQuarter) + 1;
    bool result = info.Works(q);
    if (!result && info.Works(q - 1) && (!second || (first && second)))
        result = true;
    if (first) {
        if (q == info.last)
            result = false;
        else if (q == info.last + 1)
            result = true;
    }
    return result;
}

// ---- Lookups and pixels ----------------------------------------------------------------------

int TKX_DayList::IndexOfDate(TDateTime date) const
{
    if (IsEmpty())
        return 0;
    Moment m;
    if (!Split(date, m))
        return date > 0 ? Count() - 1 : 0;
    return static_cast<int>(std::clamp<qint64>(m.day - m_firstDay, 0, Count() - 1));
}

int TKX_DayList::StartIndexOfPixel(double pixel) const
{
    const double width = m_nodes.front().Width;
    if (pixel <= 0 || width <= 0)
        return 0;
    const double start = std::trunc(pixel / width);
    return start >= Count() ? Count() : static_cast<int>(start);
}

int TKX_DayList::IndexOfPixel(int pixel) const
{
    if (IsEmpty())
        return 0;
    // Left of the first day is the first day, as DayAtPixel and PixelToDate have it.
    if (pixel < std::trunc(m_nodes.front().X))
        return 0;
    int i = StartIndexOfPixel(pixel);
    if (i >= Count())
        return Count() - 1;
    while (i > 0 && std::trunc(m_nodes[i].X) > pixel)
        --i;
    for (; i < Count(); ++i) {
        const TKX_DayNode &node = m_nodes[i];
        if (std::trunc(node.X) <= pixel && pixel < std::trunc(node.X + node.Width))
            return i;
        if (std::trunc(node.X) > pixel)
            break;
    }
    return Count() - 1;
}

int TKX_DayList::NodeAtPixel(double pixel) const
{
    int i = StartIndexOfPixel(pixel);
    if (i >= Count())
        return -1;
    while (i > 0 && m_nodes[i].X > pixel)
        --i;
    for (; i < Count(); ++i) {
        const TKX_DayNode &node = m_nodes[i];
        if (node.X <= pixel && pixel < node.X + node.Width)
            return i;
        if (node.X > pixel)
            break;
    }
    return -1;
}

int TKX_DayList::ShownTimeRows() const
{
    if (!m_host || IsEmpty())
        return 0;
    const std::optional<TKX_DateRulerStyle> style = m_host->ChartRulerStyle();
    if (!style)
        return 0;
    const TKX_DayNode &first = m_nodes.front();
    const double w = first.Width;
    int rows = 0;
    if ((*style & drsHour) && w >= first.ZoomLimits[0])
        rows |= drsHour;
    if ((*style & drsHalfHour) && w >= first.ZoomLimits[1])
        rows |= drsHalfHour;
    if ((*style & drsQuaterHour) && w >= first.ZoomLimits[2])
        rows |= drsQuaterHour;
    return rows;
}

bool TKX_DayList::ShowsTimeRow(int rowBits) const
{
    return (ShownTimeRows() & rowBits) != 0;
}

int TKX_DayList::DateToPixel(bool atRightEdge, TDateTime dateTime) const
{
    if (IsEmpty())
        return 0;
    const TKX_DayNode &node = m_nodes[IndexOfDate(dateTime)];
    // The chart's time rows are asked for once.
    const int shown = ShownTimeRows();
    // The parts are rounded one by one and summed whole; only the sum is held to the limit.
    double p = std::nearbyint(node.X);
    if (atRightEdge && !(shown & drsTimeRows))
        p = std::nearbyint(node.X + node.Width);
    Moment m;
    if (!Split(dateTime, m))
        return RoundHalfEven(p);
    const int minutesOfDay = static_cast<int>(m.ms / MsPerMinute);
    const int h = minutesOfDay / 60;
    const int minutes = minutesOfDay % 60;
    const int h0 = FirstWorkUnit(node, tuHour);
    const int hours = h < h0 ? 0 : h - h0;
    if (shown & drsQuaterHour) {
        const int units = WorkUnitsPerDay(node, tuQuarterHour);
        p += std::nearbyint(node.Width / units * (hours * 4)) + std::nearbyint(node.Width / (units * 15.0) * minutes);
    } else if (shown & drsHalfHour) {
        const int units = WorkUnitsPerDay(node, tuHalfHour);
        p += std::nearbyint(node.Width / units * (hours * 2)) + std::nearbyint(node.Width / (units * 30.0) * minutes);
    } else if (shown & drsHour) {
        const int units = WorkUnitsPerDay(node, tuHour);
        p += std::nearbyint(node.Width / units * hours);
    }
    return RoundHalfEven(p);
}

TDateTime TKX_DayList::PixelToDate(int pixel) const
{
    if (IsEmpty())
        return 0;
    const int i = NodeAtPixel(pixel);
    if (i < 0) {
        // Left of the axis the first day; right of it, and exactly on its right edge, the last.
        if (pixel < m_nodes.front().X)
            return static_cast<double>(m_firstDay);
        return static_cast<double>(m_firstDay + Count() - 1);
    }
    const TKX_DayNode &node = m_nodes[i];
    const qint64 day = m_firstDay + i;
    struct Row {
        int bit;
        int unit;
        int minutes;
        int lastUnit;
    };
    static constexpr Row rows[] = {
        {drsQuaterHour, tuQuarterHour, 15, 95}, {drsHalfHour, tuHalfHour, 30, 47}, {drsHour, tuHour, 60, 23}};
    for (const Row &row : rows) {
        if (!ShowsTimeRow(row.bit))
            continue;
        const double f = node.Width / WorkUnitsPerDay(node, row.unit);
        if (f <= 0)
            continue;
        const int k = RoundHalfEven((pixel - node.X) / f) + FirstWorkUnit(node, row.unit);
        if (k > row.lastUnit)
            return Encode(day, 1439 * MsPerMinute);
        return Encode(day, k * row.minutes * MsPerMinute);
    }
    return static_cast<double>(day);
}

TKX_DayNode *TKX_DayList::DayAtPixel(int pixel)
{
    if (IsEmpty())
        return nullptr;
    const int i = NodeAtPixel(pixel);
    if (i < 0) {
        const TKX_DayNode &last = m_nodes.back();
        if (pixel <= m_nodes.front().X)
            return &m_nodes.front();
        if (pixel >= last.X + last.Width)
            return &m_nodes.back();
        return &m_nodes.front();
    }
    TKX_DayNode &node = m_nodes[i];
    const qint64 day = m_firstDay + i;
    const TDateTime midnight = static_cast<double>(day);
    struct Row {
        bool shown;
        int unit;
        int minutes;
        int unitsPerDay;
    };
    const Row rows[] = {{ShowsTimeRow(drsQuaterHour) || m_snapToQuarters, tuQuarterHour, 15, 96},
                        {ShowsTimeRow(drsHalfHour), tuHalfHour, 30, 48},
                        {ShowsTimeRow(drsHour), tuHour, 60, 24}};
    for (const Row &row : rows) {
        if (!row.shown)
            continue;
        const double f = node.Width / WorkUnitsPerDay(node, row.unit);
        if (f <= 0)
            continue;
        const double v = (pixel - node.X) / f;
        int m = RoundHalfEven(v);
        const double r = v - m;
        const int k = FirstWorkUnit(node, row.unit);
        node.Date = midnight;
        // Half way into the unit that ends the working day snaps to the working end.
        if (IsWorkEnd(Encode(day, (m + k + 1) * row.minutes * MsPerMinute)) && r * 10 >= 5)
            ++m;
        node.Date = k + m >= row.unitsPerDay ? Encode(day, 1439 * MsPerMinute)
                                             : Encode(day, (k + m) * row.minutes * MsPerMinute);
        return &node;
    }
    return &node;
}

void TKX_DayList::ResetDayTime(TKX_DayNode *node) const
{
    if (node)
        node->Date = std::trunc(node->Date);
}

int TKX_DayList::SubDayUnitWidth() const
{
    if (IsEmpty())
        return 1;
    const TKX_DayNode &first = m_nodes.front();
    if (ShowsTimeRow(drsQuaterHour | drsHalfHour))
        return RoundHalfEven(first.Width / 1440);
    if (ShowsTimeRow(drsHour))
        return RoundHalfEven(first.Width / WorkUnitsPerDay(first, tuHour));
    return 1;
}

QString TKX_DayList::DayKindLetters(bool binary, TDateTime from, TDateTime to) const
{
    if (IsEmpty())
        return {};
    const int first = IndexOfDate(from);
    const int last = IndexOfDate(to);
    QString letters;
    if (last < first)
        return letters;
    static const char kindLetters[] = {'A', 'W', 'F', 'a', 'U'};
    letters.reserve(last - first + 1);
    for (int i = first; i <= last; ++i) {
        const TKX_DayKind kind = m_nodes[i].Kind;
        if (binary)
            letters += (kind == dkWorkingDay || kind == dkInfoDay) ? u'1' : u'0';
        else
            letters += QLatin1Char(kind <= dkHoliday ? kindLetters[kind] : '?');
    }
    return letters;
}

// ---- Counting --------------------------------------------------------------------------------

int TKX_DayList::CountDays(int kind, TDateTime d1, TDateTime d2) const
{
    return CountDaysBetween(kind, rbFirstCounted, d1, d2, rbLastCounted);
}

int TKX_DayList::CountDaysBetween(int kind, int firstFlag, TDateTime d1, TDateTime d2, int lastFlag) const
{
    Moment m1, m2;
    if (IsEmpty() || !Split(d1, m1) || !Split(d2, m2))
        return 0;
    const qint64 n = Count();
    qint64 i1 = m1.day - m_firstDay;
    qint64 i2 = m2.day - m_firstDay;
    const bool forward = i1 <= i2;
    const qint64 step = forward ? 1 : -1;
    if (firstFlag == rbFirstLeftOut)
        i1 += step;
    if (lastFlag == rbLastLeftOut)
        i2 -= step;
    if (i1 < 0 || i1 >= n || (forward && i2 < i1) || (!forward && i2 > i1))
        return 0;
    const std::vector<qint32> &prefix = DayPrefix(KindIndex(kind));
    if (forward) {
        const qint64 j = std::min(i2, n - 1);
        return prefix[j + 1] - prefix[i1];
    }
    const qint64 j = std::max<qint64>(i2, 0);
    return -(prefix[i1 + 1] - prefix[j]);
}

TKX_DayList::SpanCount TKX_DayList::CountDaysWithEnds(int kind, TDateTime d1, TDateTime d2) const
{
    SpanCount span;
    Moment m1, m2;
    const bool first = !IsEmpty() && Split(d1, m1);
    const bool last = !IsEmpty() && Split(d2, m2);
    if (!first && !last)
        return span;
    const qint64 n = Count();
    const std::vector<qint32> &prefix = DayPrefix(KindIndex(kind));
    // Whether the day at an offset counts by itself.
    const auto counts = [&](qint64 i) { return i >= 0 && i < n && prefix[i + 1] != prefix[i]; };
    const qint64 i1 = m1.day - m_firstDay;
    const qint64 i2 = m2.day - m_firstDay;
    span.FirstCounts = first && counts(i1);
    span.LastCounts = last && counts(i2);
    if (!first || !last || i1 < 0 || i1 >= n)
        return span;
    if (i1 <= i2)
        span.Days = prefix[std::min(i2, n - 1) + 1] - prefix[i1];
    else
        span.Days = -(prefix[i1 + 1] - prefix[std::max<qint64>(i2, 0)]);
    return span;
}

int TKX_DayList::CountWorkMinutes(int kind, TDateTime d1, TDateTime d2) const
{
    return CountWorkMinutesBetween(kind, rbFirstLeftOut, d1, d2, rbLastLeftOut).value_or(0);
}

std::optional<int> TKX_DayList::CountWorkMinutesBetween(int kind, int firstFlag, TDateTime d1, TDateTime d2,
                                                        int lastFlag) const
{
    Moment m1, m2;
    if (IsEmpty() || d1 <= 0 || d2 <= 0 || !Split(d1, m1) || !Split(d2, m2))
        return std::nullopt;
    const int k = KindIndex(kind);
    qint64 o1 = m1.day - m_firstDay;
    qint64 o2 = m2.day - m_firstDay;
    int q1 = static_cast<int>(m1.ms / MsPerQuarter);
    int q2 = static_cast<int>(m2.ms / MsPerQuarter);
    if (m1.day == m2.day && m1.ms == m2.ms) {
        if (m1.ms != 0)
            return 0;
        // A day without time on both sides: the working time of that day.
        return static_cast<int>((QuarterPosition(k, o1 + 1, 0) - QuarterPosition(k, o1, 0)) * 15);
    }
    const bool forward = m1.day < m2.day || (m1.day == m2.day && m1.ms < m2.ms);
    if (forward) {
        if (firstFlag != rbFirstLeftOut)
            q1 = 0;
        if (lastFlag != rbLastLeftOut) {
            ++o2;
            q2 = 0;
        }
        return static_cast<int>((QuarterPosition(k, o2, q2) - QuarterPosition(k, o1, q1)) * 15);
    }
    if (firstFlag != rbFirstLeftOut) {
        ++o1;
        q1 = 0;
    }
    if (lastFlag != rbLastLeftOut)
        q2 = 0;
    return static_cast<int>(-(QuarterPosition(k, o1, q1) - QuarterPosition(k, o2, q2)) * 15);
}

// ---- Adding ----------------------------------------------------------------------------------

TDateTime TKX_DayList::IncDays(int n, int kind, TDateTime date) const
{
    Moment m;
    if (IsEmpty() || !Split(date, m) || date == 0)
        return date;
    const int k = KindIndex(kind);
    const qint64 i = m.day - m_firstDay;
    qint64 j = i - 1;
    const qint64 count = Count();
    if ((k == dcWorkingDays || k == dcAllDays) && n != 0 && i >= 0 && i < count) {
        // The durations' units inside the list: the day is looked up in the counts, as
        // SmallestReaching would find it.
        const std::vector<qint32> &prefix = m_dayPrefix[size_t(k)];
        const qint64 target = n > 0 ? qint64(prefix[size_t(i)]) + n : qint64(prefix[size_t(i) + 1]) + n + 1;
        if (target >= 1 && target <= prefix[size_t(count)]) {
            j = k == dcAllDays ? target - 1 : m_workingDayIndex[size_t(target - 1)];
            return DayInRange(m_firstDay + j) ? Encode(m_firstDay + j, m.ms) : date;
        }
    }
    const Measure measure = DayMeasure(k);
    if (n > 0) {
        qint64 x = 0;
        if (!SmallestReaching(measure, Cumulative(measure, i) + n, x))
            return date;
        j = x - 1;
    } else if (n < 0) {
        // The largest x whose count before it leaves |n| days up to and including day i.
        qint64 x = 0;
        if (!SmallestReaching(measure, Cumulative(measure, i + 1) + n + 1, x))
            return date;
        j = x - 1;
    }
    return DayInRange(m_firstDay + j) ? Encode(m_firstDay + j, m.ms) : date;
}

std::optional<TDateTime> TKX_DayList::IncWorkMinutes(int n, int kind, TDateTime dateTime) const
{
    Moment m;
    if (IsEmpty() || dateTime <= 0 || !Split(dateTime, m))
        return std::nullopt;
    const int k = KindIndex(kind);
    const qint64 offset = m.day - m_firstDay;
    qint64 resultOffset = 0;
    int slot = 0;
    if (n == 0) {
        // A working end goes on to the next working start, a working start back to the previous
        // working end: no working time lies between them.
        if (IsWorkEnd(dateTime)) {
            if (!QuarterOfNumber(k, QuarterPosition(k, offset + 1, 0) + 1, resultOffset, slot))
                return std::nullopt;
            return InRange(MomentAt(resultOffset, slot * 15, 0));
        }
        if (IsWorkStart(dateTime)) {
            if (!QuarterOfNumber(k, QuarterPosition(k, offset, 0), resultOffset, slot))
                return std::nullopt;
            return InRange(MomentAt(resultOffset, (slot + 1) * 15, 0));
        }
        return dateTime;
    }
    const qint64 quarters = std::abs(static_cast<qint64>(n)) / 15;
    if (quarters == 0)
        return dateTime;
    const int q = static_cast<int>(m.ms / MsPerQuarter);
    const qint64 position = QuarterPosition(k, offset, q);
    // A moment inside a working quarter keeps its place in the quarter, as every step moves
    // whole quarters; one in non-working time starts with the next working quarter itself.
    const bool inCountedQuarter = OffsetMatches(k, offset) && InfoOfDay(m.day).Works(q + 1);
    const qint64 within = inCountedQuarter ? m.ms % MsPerQuarter : 0;
    if (n > 0) {
        // Forwards: the end of the last quarter needed.
        if (!QuarterOfNumber(k, position + quarters, resultOffset, slot))
            return std::nullopt;
        return InRange(MomentAt(resultOffset, (slot + 1) * 15, within));
    }
    // Backwards: the start of the last quarter needed.
    if (!QuarterOfNumber(k, position - quarters + 1, resultOffset, slot))
        return std::nullopt;
    return InRange(MomentAt(resultOffset, slot * 15, within));
}

std::optional<TDateTime> TKX_DayList::StepToWorkTime(int step, bool last, int kind, TDateTime dateTime) const
{
    Moment m;
    if (IsEmpty() || step == 0 || !Split(dateTime, m))
        return std::nullopt;
    const qint64 stepMs = static_cast<qint64>(step) * MsPerMinute;
    const qint64 n = Count();
    qint64 total = m.day * MsPerDay + m.ms;
    for (;;) {
        total += stepMs;
        const qint64 day = FloorDiv(total, MsPerDay);
        const qint64 offset = day - m_firstDay;
        const TDateTime t = Encode(day, total - day * MsPerDay);
        if (t <= 0 || offset < 0 || offset >= n)
            return std::nullopt; // the list is left: nothing more can be known
        const TKX_DayNode &node = m_nodes[offset];
        const bool workingKind = node.Kind == dkWorkingDay || node.Kind == dkInfoDay;
        const bool matches = DayMatchesCountKind(kind, node.Kind);
        if (matches && IsWorkTime(last, true, t))
            return t;
        if (offset == 0 || offset == n - 1)
            return std::nullopt;
        if (!matches || !workingKind || InfoOfNode(node).quarters == 0) {
            // Nothing on this day can stop the walk: go on to the last step inside it.
            const qint64 edge = step > 0 ? (day + 1) * MsPerDay - 1 : day * MsPerDay;
            const qint64 steps = (edge - total) / stepMs;
            if (steps > 0)
                total += steps * stepMs;
        }
    }
}

// ---- Working days and times ------------------------------------------------------------------

int TKX_DayList::DayWorkingCountIndex(qint64 target) const
{
    if (target < 1 || target > qint64(m_workingDayIndex.size()))
        return -1;
    return m_workingDayIndex[size_t(target - 1)];
}

TDateTime TKX_DayList::TimeOnTargetDay(bool moveToWorkTime, qint64 day, qint64 ms, int target) const
{
    const int minutes = static_cast<int>(ms / MsPerMinute);
    const qint64 seconds = ms % MsPerMinute; // seconds and milliseconds carry over
    int tq = minutes / 15 * 15;
    const WeekdayInfo &targetInfo = InfoOfDay(m_firstDay + target);
    // The moment's own day's working start and end (WorkStartMinute, WorkEndMinute).
    const WeekdayInfo &ownInfo = InfoOfDay(day);
    bool keep = tq == ownInfo.StartMinute() || tq == ownInfo.EndMinute() || targetInfo.Works(tq / 15);
    if (!keep && moveToWorkTime) {
        for (int x = tq + 15; x <= 1440; x += 15) {
            if (targetInfo.Works(x / 15)) {
                tq = x;
                keep = true;
                break;
            }
        }
    }
    if (!keep)
        tq = 480;
    return MomentAt(target, tq, seconds);
}

std::optional<TDateTime> TKX_DayList::NextWorkingDay(bool moveToWorkTime, int n, TDateTime dateTime) const
{
    return WorkingDayFrom(true, moveToWorkTime, n, dateTime, -1);
}

std::optional<TDateTime> TKX_DayList::PrevWorkingDay(bool moveToWorkTime, int n, TDateTime dateTime) const
{
    return WorkingDayFrom(false, moveToWorkTime, n, dateTime, -1);
}

TDateTime TKX_DayList::NextWorkingDayOrLast(bool moveToWorkTime, int n, TDateTime dateTime) const
{
    return WorkingDayFrom(true, moveToWorkTime, n, dateTime, Count() - 1).value_or(dateTime);
}

TDateTime TKX_DayList::PrevWorkingDayOrFirst(bool moveToWorkTime, int n, TDateTime dateTime) const
{
    return WorkingDayFrom(false, moveToWorkTime, n, dateTime, 0).value_or(dateTime);
}

std::optional<TDateTime> TKX_DayList::WorkingDayFrom(bool forward, bool moveToWorkTime, int n,
                                                     TDateTime dateTime, int fallback) const
{
    Moment m;
    if (IsEmpty() || !Split(dateTime, m))
        return std::nullopt;
    int j = WorkingDayIndex(forward, n, m.day);
    if (j < 0)
        j = fallback;
    if (j < 0)
        return std::nullopt;
    return TimeOnTargetDay(moveToWorkTime, m.day, m.ms, j);
}

int TKX_DayList::WorkingDayIndex(bool forward, int n, qint64 dayNumber) const
{
    // Days outside the list are none of its working days: a day before the list stands just
    // before its first day, a day after it just after its last, so that the walk neither skips
    // the first nor the last day.
    const qint64 i = std::clamp<qint64>(dayNumber - m_firstDay, -1, Count());
    const std::vector<qint32> &prefix = DayPrefix(dcWorkingDays);
    // Working days before day i, and up to and including it.
    const qint64 before = i < 0 ? 0 : prefix[std::min<qint64>(i, Count())];
    const qint64 upTo = i < 0 ? 0 : prefix[std::min<qint64>(i + 1, Count())];
    if (forward) {
        // n = 1: the first working day after the day; otherwise the n-th from the day on.
        return DayWorkingCountIndex(n == 1 ? upTo + 1 : before + std::max(n, 1));
    }
    // The n-th working day before the day; n <= 0 asks for the first day of the list.
    if (n >= 1)
        return DayWorkingCountIndex(before - n + 1);
    return 0;
}

std::optional<TDateTime> TKX_DayList::NextWorkTime(int step, TDateTime dateTime) const
{
    Moment m;
    if (IsEmpty() || step < 1 || !Split(dateTime, m))
        return std::nullopt;
    const WeekdayInfo &info = InfoOfDay(m.day);
    // Wide enough that no step can overflow it.
    qint64 q = m.ms / MsPerQuarter;
    do {
        q += step;
    } while (!(q >= 96 || info.Works(int(q)) || info.Works(int(q - 1)) || info.Works(int(q + 1))));
    TDateTime result = 0;
    if (q < 96) {
        result = Encode(m.day, q * MsPerQuarter);
    } else {
        const std::optional<TDateTime> next = NextWorkingDay(true, 1, dateTime);
        if (!next)
            return std::nullopt;
        const TDateTime day = std::trunc(*next);
        result = day + WorkStartMinute(day) / 1440.0;
    }
    if (result < dateTime)
        return std::nullopt;
    return result;
}

std::optional<TDateTime> TKX_DayList::PrevWorkTime(int step, TDateTime dateTime) const
{
    Moment m;
    if (IsEmpty() || step < 1 || !Split(dateTime, m))
        return std::nullopt;
    qint64 day = m.day;
    qint64 q = m.ms / MsPerQuarter;
    bool searchDay = true;
    if (q == 0) {
        // Midnight belongs to the end of the day before; a day before that is not worked (a
        // weekend or a holiday) has no end to give, the working day before it has.
        --day;
        q = 96;
        searchDay = IsWorkingDay(static_cast<double>(day));
    }
    const WeekdayInfo &info = InfoOfDay(day);
    bool found = false;
    while (searchDay) {
        q -= step;
        if (info.Works(int(q))) {
            found = true;
            break;
        }
        if (q <= 1 || q > 96)
            break;
    }
    TDateTime result = 0;
    if (found) {
        result = Encode(day, q * MsPerQuarter);
    } else {
        const std::optional<TDateTime> previous = PrevWorkingDay(true, 1, static_cast<double>(day));
        if (!previous)
            return std::nullopt;
        const TDateTime previousDay = std::trunc(*previous);
        result = previousDay + WorkEndMinute(previousDay) / 1440.0;
    }
    if (result > dateTime)
        return std::nullopt;
    return result;
}
