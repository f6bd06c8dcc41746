#pragma once

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "calendar/day_node.h"
#include "calendar/working_day.h"
#include "foundation/types.h"

class TKX_CalendarFile;
class TKX_DayListHost;

// The time axis of a plan: one node per calendar day of the plan period with its kind, its
// pixel place on the chart and the working quarter hours of its weekday. All working-time
// arithmetic of the program runs through it.
//
// Counting and adding work on cumulative tables over the days, so that spans of years cost no
// more than spans of days. Working time is counted in whole quarter hours: a moment t lies in the
// quarter that begins at (minutes of t div 15) * 15, and the working minutes between two moments
// are the working quarters from the quarter of the first up to (not including) the quarter of
// the second. A quarter is working when its slot works in the weekday's mask and its day counts
// for the filter (TKX_DayCountKind). Beyond the list's days the weekdays go on without special
// days and without a weekend filter: each day there counts, with its weekday's mask.
//
// Operations that need a day answer a neutral value on an empty list. Lookups and walks that can
// find nothing answer std::optional instead of looping: an answer that cannot be found inside
// what the list can tell (or that would lie beyond the dates the program can show, years 1 to
// 9999) comes back empty.
class TKX_DayList
{
public:
    TKX_DayList();
    TKX_DayList(const TKX_CalendarFile &calendar, TDateTime start, TDateTime end, double dayWidth);
    ~TKX_DayList();
    TKX_DayList(const TKX_DayList &) = delete;
    TKX_DayList &operator=(const TKX_DayList &) = delete;

    // ---- Construction and layout ----

    // Replaces the days with one node per day from start to end (whole days, both included),
    // with the calendar's working days, weekend and special days. Nothing is built when a date
    // cannot be decoded. Each node gets the width; DayWidth is not changed.
    void Build(const TKX_CalendarFile &calendar, TDateTime start, TDateTime end, double dayWidth);
    void Clear();
    // A copy that others may read on any thread at once: every table a count builds on first use
    // is built in it, so that reading it changes nothing. It has no host (no ruler style) and its
    // days no date bookmarks: it holds nothing of the plan's that may change meanwhile.
    std::shared_ptr<const TKX_DayList> ReadOnlyCopy() const;
    int Count() const { return static_cast<int>(m_nodes.size()); }
    bool IsEmpty() const { return m_nodes.empty(); }
    // The node at an index; null out of range. Nodes stay in place until Clear or Build.
    TKX_DayNode *GetDay(int index);
    const TKX_DayNode *GetDay(int index) const;

    // Chart positions and widths in whole pixels stop at plus or minus this many pixels: far
    // beyond a century of days at any usable day width, and small enough that the sum or
    // difference of a few of them (a bar's width, a scroll offset, a margin) still fits an int.
    static constexpr double PixelLimit = 1 << 29;

    double DayWidth() const { return m_dayWidth; }
    // Gives every node the width and X = index * width when the width differs.
    void SetDayWidth(double width);
    // Round(X + Width) of the last node, held to PixelLimit; 0 for an empty list.
    int TotalWidth() const;
    // The first day at its working start, the last day at its working end; 0 for an empty list.
    // Worked out by Build, as the scheduling asks for the frame at every step.
    TDateTime GetStartDateTime() const { return m_frameStart; }
    TDateTime GetEndDateTime() const { return m_frameEnd; }

    // When set, DayAtPixel snaps to quarter hours even without the quarter-hour row.
    bool SnapToQuarters() const { return m_snapToQuarters; }
    void SetSnapToQuarters(bool snap) { m_snapToQuarters = snap; }
    // When set, every day is laid out over 24 hours instead of its working span.
    bool ShowNonWorkingHours() const { return m_showNonWorkingHours; }
    void SetShowNonWorkingHours(bool show) { m_showNonWorkingHours = show; }

    // The note of a special day of the list; empty when it has none.
    QString NoteOf(const TKX_DayNode &node) const;

    // Copies of the calendar's working days, taken by Build.
    const TKX_WorkingDaysList &WorkingDays() const { return *m_workingDays; }

    // The plan the list belongs to (not owned); null for a list of its own (the ruler's).
    const TKX_DayListHost *Host() const { return m_host; }
    void SetHost(const TKX_DayListHost *host) { m_host = host; }

    // ---- Working span of a day ----

    // First and last unit of the day's working span in hours, half hours (both from 0) or
    // quarter hours (quarter n ends at n * 15 minutes); with ShowNonWorkingHours the whole day.
    int FirstWorkUnit(const TKX_DayNode &node, int unit) const;
    int LastWorkUnit(const TKX_DayNode &node, int unit) const;
    // Units laid out per day: the working span widened to full hours (at least 1).
    int WorkUnitsPerDay(const TKX_DayNode &node, int unit) const;
    // Whether unit n of the span holds working (IsWorkUnit) or non-working (IsFreeUnit) time.
    bool IsWorkUnit(const TKX_DayNode &node, int n, int unit) const;
    bool IsFreeUnit(const TKX_DayNode &node, int n, int unit) const;

    // Minute of the day's working start (1425 when the day has no working time) and end (0
    // when none), and the day's last working slot (1-96, 0 when none); by the date's weekday.
    int WorkStartMinute(TDateTime date) const;
    int WorkEndMinute(TDateTime date) const;
    int LastWorkQuarter(TDateTime date) const;
    // Whether the date-time lies exactly at its day's working start / end (to the minute).
    bool IsWorkStart(TDateTime dateTime) const;
    bool IsWorkEnd(TDateTime dateTime) const;
    // Whether the date's day is a working day (kind 0 or 3).
    bool IsWorkingDay(TDateTime date) const;
    // Whether the moment is working time: the day is a working day and the quarter that holds
    // the moment works. With both flags the quarter right after a working block counts as
    // inside; with the first flag the day's last working quarter counts as outside and the
    // quarter after it as inside; with the first flag clear and the second clear the quarter
    // after a block counts as inside as well.
    bool IsWorkTime(bool first, bool second, TDateTime dateTime) const;

    // ---- Lookups and pixels ----

    // Index of the date's day; 0 before the first day, the last index after the last day.
    int IndexOfDate(TDateTime date) const;
    // Index of the day under a pixel; 0 left of the first day, the last index right of the
    // last day.
    int IndexOfPixel(int pixel) const;
    // Whether one of the time rows asked for (bits drsHour, drsHalfHour, drsQuaterHour) is shown
    // by the chart of the plan at the present day width.
    bool ShowsTimeRow(int rowBits) const;
    // The time rows (drsHour, drsHalfHour, drsQuaterHour) the chart shows at the present day
    // width; 0 without a chart.
    int ShownTimeRows() const;
    // Pixel of a date-time: the day's left edge (its right edge when asked and no time row is
    // shown) plus the share of the time within the day's working span, held to PixelLimit.
    int DateToPixel(bool atRightEdge, TDateTime dateTime) const;
    // Date-time under a pixel (the unit under the pixel when a time row is shown); the first day
    // left of the axis, the last day right of it, also exactly on its right edge.
    TDateTime PixelToDate(int pixel) const;
    // The node under a pixel. While a time row is shown (or SnapToQuarters is set) the node's Date
    // carries the snapped time until ResetDayTime. Null for an empty list.
    TKX_DayNode *DayAtPixel(int pixel);
    // Sets the node's Date back to midnight.
    void ResetDayTime(TKX_DayNode *node) const;
    // Width of a bar whose start and end fall on the same pixel, held to PixelLimit.
    int SubDayUnitWidth() const;
    // One letter per day from the day of from to the day of to: "A", "W", "F", "a", "U" by
    // kind, or with binary "1" for working days and "0" for the others.
    QString DayKindLetters(bool binary, TDateTime from, TDateTime to) const;

    // ---- Arithmetic (kind = TKX_DayCountKind) ----

    // Days of the kind from d1 to d2, both counted; negative when d2 lies before d1.
    int CountDays(int kind, TDateTime d1, TDateTime d2) const;
    // CountDays(kind, d1, d2) together with CountDays(kind, d1, d1) != 0 and CountDays(kind, d2,
    // d2) != 0, in one lookup (what the gap of two moments is made of).
    struct SpanCount {
        int Days = 0;
        bool FirstCounts = false;
        bool LastCounts = false;
    };
    SpanCount CountDaysWithEnds(int kind, TDateTime d1, TDateTime d2) const;
    // The same with the first and last day left out by the flags (TKX_RangeBound). 0 when the
    // first day lies outside the list; counting stops at the list's ends.
    int CountDaysBetween(int kind, int firstFlag, TDateTime d1, TDateTime d2, int lastFlag) const;
    // Working minutes from d1 to d2 (negative backwards); a date without time on both sides is
    // the working time of that day. 0 when it cannot be counted.
    int CountWorkMinutes(int kind, TDateTime d1, TDateTime d2) const;
    // The same; a first flag other than 1 counts the first day whole, a last flag other than 3
    // the last day. Empty for an empty list or a date that is none.
    std::optional<int> CountWorkMinutesBetween(int kind, int firstFlag, TDateTime d1, TDateTime d2,
                                               int lastFlag) const;
    // The day on which n days of the kind, counted from the date's own day, are complete (the
    // time of day is kept): IncDays(1, 0, Monday) = Monday, IncDays(5, 0, Monday) = Friday,
    // IncDays(-2, 0, Monday) = the Friday before, IncDays(0, k, d) = the day before d. The date
    // unchanged when the day cannot be found (an empty list, no date, or a day beyond 31.12.9999
    // or before 1.1.0001).
    TDateTime IncDays(int n, int kind, TDateTime date) const;
    // The moment n working minutes (whole quarter hours) after t, or before it for negative n:
    // forwards the end of the last quarter needed, backwards the start of the last one, so that
    // CountWorkMinutes(kind, t, result) = n. A moment inside a working quarter keeps its place
    // in it; one in non-working time counts from the working time next to it. With n = 0 a
    // working end moves to the next working day's start and a working start to the previous
    // working day's end.
    // Empty when the list has no such moment (no working time, or beyond 31.12.9999).
    std::optional<TDateTime> IncWorkMinutes(int n, int kind, TDateTime dateTime) const;
    // Steps t by step minutes until a day of the kind has working time there (IsWorkTime(last,
    // true, ...)); empty when the first or last day of the list is reached or the list is left
    // first.
    std::optional<TDateTime> StepToWorkTime(int step, bool last, int kind, TDateTime dateTime) const;
    // The same counted in a duration's unit (its number is the count kind of the same days).
    int CountDays(TKX_DurationType unit, TDateTime d1, TDateTime d2) const { return CountDays(int(unit), d1, d2); }
    SpanCount CountDaysWithEnds(TKX_DurationType unit, TDateTime d1, TDateTime d2) const
    {
        return CountDaysWithEnds(int(unit), d1, d2);
    }
    int CountDaysBetween(TKX_DurationType unit, int firstFlag, TDateTime d1, TDateTime d2, int lastFlag) const
    {
        return CountDaysBetween(int(unit), firstFlag, d1, d2, lastFlag);
    }
    int CountWorkMinutes(TKX_DurationType unit, TDateTime d1, TDateTime d2) const
    {
        return CountWorkMinutes(int(unit), d1, d2);
    }
    TDateTime IncDays(int n, TKX_DurationType unit, TDateTime date) const { return IncDays(n, int(unit), date); }
    std::optional<TDateTime> IncWorkMinutes(int n, TKX_DurationType unit, TDateTime dateTime) const
    {
        return IncWorkMinutes(n, int(unit), dateTime);
    }
    // The first working day after the moment's day (n = 1), or the n-th working day from it on
    // (the day itself counted when it works; n <= 0 as 1 counted that way); empty when no such
    // working day lies in the list. A moment before the list counts from the list's first day
    // on, so that its first working day is the next one. The time: the
    // moment's, rounded down to the quarter, when it is its day's working start or end or when
    // the quarter ending then works on the new day; else, with moveToWorkTime, the next quarter
    // end that works on the new day; else 8:00. Seconds and milliseconds carry over.
    std::optional<TDateTime> NextWorkingDay(bool moveToWorkTime, int n, TDateTime dateTime) const;
    // The n-th working day before the moment's day (n <= 0: the first day of the list); empty
    // when none lies in the list. A moment after the list counts back from its last day on, so
    // that its last working day is the previous one. The time as for NextWorkingDay.
    std::optional<TDateTime> PrevWorkingDay(bool moveToWorkTime, int n, TDateTime dateTime) const;
    // The walks above as the chart and scheduling use them: where the list holds no such working
    // day they stop on its last (first) day, at the time they would give there; an empty list or
    // a moment that is no date gives the moment back.
    TDateTime NextWorkingDayOrLast(bool moveToWorkTime, int n, TDateTime dateTime) const;
    TDateTime PrevWorkingDayOrFirst(bool moveToWorkTime, int n, TDateTime dateTime) const;
    // The next quarter boundary (in steps of step quarters) at or near working time, or the next
    // working day's start; never before the moment. Empty for a step below 1 or when no working
    // day follows in the list.
    std::optional<TDateTime> NextWorkTime(int step, TDateTime dateTime) const;
    // The previous end of a working quarter (in steps of step quarters), or the previous working
    // day's end; never after the moment. Midnight belongs to the day before, or to the working
    // day before that when the day before is not worked. Empty for a step below 1 or when no
    // working day comes before in the list.
    std::optional<TDateTime> PrevWorkTime(int step, TDateTime dateTime) const;

private:
    struct WeekdayInfo;
    struct Measure;

    const WeekdayInfo &InfoOfWeekday(int weekday) const;
    const WeekdayInfo &InfoOfDay(qint64 dayNumber) const;
    const WeekdayInfo &InfoOfNode(const TKX_DayNode &node) const;
    int WeekdayOfOffset(qint64 offset) const;
    bool OffsetMatches(int kind, qint64 offset) const;
    // Working quarters per day, for a kind index.
    Measure QuarterMeasure(int kindIndex) const;
    // Cumulative values of a measure up to (not including) the day at an offset from the first.
    qint64 Cumulative(const Measure &measure, qint64 offset) const;
    // Smallest offset x with Cumulative(x) >= target; false when there is none.
    bool SmallestReaching(const Measure &measure, qint64 target, qint64 &offset) const;
    // Counted quarters before the quarter `quarter` (0-96) of the day at the offset.
    qint64 QuarterPosition(int kind, qint64 offset, int quarter) const;
    // Day offset and slot (0-based) of the number-th counted quarter (1-based, counted as
    // QuarterPosition counts); false when there is none.
    bool QuarterOfNumber(int kind, qint64 number, qint64 &offset, int &slot) const;
    TDateTime MomentAt(qint64 offset, int minuteOfDay, qint64 extraMs) const;
    // The time a walk to the day at the index target keeps, for a moment split into its day
    // number and milliseconds since midnight.
    TDateTime TimeOnTargetDay(bool moveToWorkTime, qint64 day, qint64 ms, int target) const;
    bool UnitHasSlot(const TKX_DayNode &node, int n, int unit, bool working) const;
    // Index of the target day of NextWorkingDay / PrevWorkingDay; -1 when the list has none.
    int WorkingDayIndex(bool forward, int n, qint64 dayNumber) const;
    // The walks of NextWorkingDay / PrevWorkingDay; where the list has no such day the day at the
    // index fallback (none when it is -1).
    std::optional<TDateTime> WorkingDayFrom(bool forward, bool moveToWorkTime, int n, TDateTime dateTime,
                                            int fallback) const;
    int NodeAtPixel(double pixel) const;
    int StartIndexOfPixel(double pixel) const;
    // Index of the day holding the target-th working day (1-based); -1 when the list has none.
    int DayWorkingCountIndex(qint64 target) const;
    // The measure of a count kind's days (one per matching day, as IncDays counts).
    Measure DayMeasure(int kindIndex) const;

    std::vector<TKX_DayNode> m_nodes; // reserved whole by Build, so nodes never move
    std::unique_ptr<TKX_WorkingDaysList> m_workingDays;
    std::unique_ptr<std::array<WeekdayInfo, 7>> m_weekdays; // index weekday - 1
    // Per count kind 0-5 (and 6 for a kind that matches no day): matching days and their
    // working quarters before each node (size Count() + 1). Working and calendar days are
    // built with the list, the other filters on first use (DayPrefix, QuarterPrefix).
    mutable std::array<std::vector<qint32>, 7> m_dayPrefix;
    mutable std::array<std::vector<qint32>, 7> m_quarterPrefix;
    mutable std::array<bool, 7> m_prefixBuilt{};
    // The index of the k-th working day at k - 1, so that the n-th working day from anywhere is
    // one lookup (built with the working-day counts).
    std::vector<qint32> m_workingDayIndex;
    void BuildPrefix(int kindIndex) const;
    const std::vector<qint32> &DayPrefix(int kindIndex) const;
    const std::vector<qint32> &QuarterPrefix(int kindIndex) const;
    // The notes of special days by day index, ascending.
    std::vector<std::pair<qint64, QString>> m_notes;
    qint64 m_firstDay = 0;
    TDateTime m_frameStart = 0;
    TDateTime m_frameEnd = 0;
    double m_dayWidth = 0;
    bool m_snapToQuarters = false;
    bool m_showNonWorkingHours = false;
    const TKX_DayListHost *m_host = nullptr;
};
