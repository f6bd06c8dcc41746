#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class TKX_CalendarFile;

// The working time of one weekday in quarter hours. Slot n (1-96) is the quarter hour that starts
// at minute (n - 1) * 15; it is stored at index n - 1. A byte is 1 for working time, 0 otherwise.
using TKX_WorkingSlots = std::array<quint8, 96>;

// 8:00-12:00 and 13:00-17:00, the working time of every new day.
TKX_WorkingSlots DefaultWorkingSlots();

// True when the decimal digit of the weekday (1 = Sunday ... 7 = Saturday) occurs in the decimal
// text of a weekend number (71 = Saturday and Sunday).
bool WeekendHasDay(int weekend, int weekday);

// "h:nn" of the slot's start, with the locale's time separator; slot 97 gives 24:00.
QString SlotStartText(int slot);

// The working-time text of a mask: its blocks as "start - end", joined by "; "
// (the default mask gives "8:00 - 12:00; 13:00 - 17:00"). A block that runs to midnight ends
// 24:00; a mask without working slots gives an empty text.
QString SlotsToTimesText(const TKX_WorkingSlots &mask);

// The working hours of one weekday.
class TKX_WorkingDay
{
public:
    // calendar may be null: a day without calendar counts no changes.
    TKX_WorkingDay(TKX_CalendarFile *calendar, int weekday);

    TKX_CalendarFile *Calendar() const { return m_calendar; }
    int Weekday() const { return m_weekday; }
    QString DayName() const { return m_dayName; }
    const TKX_WorkingSlots &Slots() const { return m_slots; }
    // The working-time text as last set (not normalised).
    QString Text() const { return m_text; }
    // Start and end times of the blocks of Text, as written there.
    const QStringList &StartTimes() const { return m_startTimes; }
    const QStringList &EndTimes() const { return m_endTimes; }

    // True when the weekday is one of the calendar's weekend days (false without a calendar).
    bool IsWeekend() const;
    // 0 for a weekend day, otherwise the working slots * 0.25.
    double WorkHours() const;

    // Takes a working-time text when it differs from Text: the mask and the time lists are
    // read from it and the calendar counts a change. An empty text on a day whose Text is empty
    // (a fresh day) therefore keeps the default mask.
    void SetWorkingTimes(const QString &text);
    // Takes a working-time text as the day's working time, also when it equals Text: an empty
    // text leaves the day without working time. Counts a change only when text or mask differ.
    void TakeWorkingTimes(const QString &text);
    // Brings the day back to the working time of a new day (no text, the default mask), as a
    // calendar file without the day's key gives it. Counts a change only when something differs.
    void TakeDefaultWorkingTimes();

    // Copies the name and the working time of another day. The mask is copied exactly, also
    // when the other day has no working time at all.
    void Assign(const TKX_WorkingDay &other);

    // A typed time brought to "h:nn" on a quarter hour: ":", "," or "." (the first that occurs)
    // is the separator, the minutes are rounded to the nearest quarter. A text that is no time,
    // or one that would round to 24:00, comes back with only its separator replaced.
    static QString NormalizeTime(const QString &text);
    // The mask of a working-time text ("8:00 - 12:00; 13:00 - 17:00"). Times are normalised;
    // an end that is no slot start (such as 24:00) runs to the day's end, a start that is none
    // marks nothing, a start without an end marks nothing.
    static TKX_WorkingSlots ParseSlots(const QString &text);
    // The start and end pieces of a working-time text, trimmed but not normalised.
    static void ParseTimeLists(const QString &text, QStringList &startTimes, QStringList &endTimes);

private:
    // Stores text, mask and the text's time lists, and counts a change on the calendar.
    void Take(const QString &text, const TKX_WorkingSlots &mask);

    TKX_CalendarFile *m_calendar = nullptr;
    int m_weekday = 1;
    QString m_dayName;
    TKX_WorkingSlots m_slots;
    QString m_text;
    QStringList m_startTimes;
    QStringList m_endTimes;
};

// The text the calendar file and the editor show for a day: SlotsToTimesText of its mask.
QString WorkingTimesText(const TKX_WorkingDay &day);

// The working days of a calendar (or of a day list), at most one per weekday, in weekday order.
class TKX_WorkingDaysList
{
public:
    explicit TKX_WorkingDaysList(TKX_CalendarFile *calendar);
    ~TKX_WorkingDaysList();
    TKX_WorkingDaysList(const TKX_WorkingDaysList &) = delete;
    TKX_WorkingDaysList &operator=(const TKX_WorkingDaysList &) = delete;

    TKX_CalendarFile *Calendar() const { return m_calendar; }

    // Takes the day; -1 (and the day is dropped) when a day of that weekday is listed already.
    int AddDay(std::unique_ptr<TKX_WorkingDay> day);
    // The day of a weekday 1-7; null when none.
    TKX_WorkingDay *DayOf(int weekday) const;
    // The sort key of a weekday: the number right-aligned in eight characters.
    static QString KeyOf(int weekday);
    // The day at a position; null out of range.
    TKX_WorkingDay *GetDay(int position) const;
    int Count() const { return static_cast<int>(m_days.size()); }
    void Clear();
    // Replaces the days with copies of the calendar's days (new days of this list's calendar).
    void AssignFrom(const TKX_CalendarFile &calendar);
    // The same from another list.
    void AssignFrom(const TKX_WorkingDaysList &other);

private:
    TKX_CalendarFile *m_calendar = nullptr;
    std::vector<std::unique_ptr<TKX_WorkingDay>> m_days; // sorted by weekday
};
