#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

#include "foundation/types.h"

class TKX_CalendarFile;

// One special day of a calendar: its code letter, ";" and its note ("F;Tag der Arbeit").
// Codes: "F" bank holiday, "a" information day (worked), "U" company holiday, "A" working day.
struct TKX_HolidayStorage {
    QString Text;
};

// The special days of one calendar, kept in date order under their sort keys ("yyyy.mm.dd"),
// together with the header values the calendar file held when it was last read.
class TKX_HolidaysList
{
public:
    explicit TKX_HolidaysList(TKX_CalendarFile *calendar);
    ~TKX_HolidaysList();
    TKX_HolidaysList(const TKX_HolidaysList &) = delete;
    TKX_HolidaysList &operator=(const TKX_HolidaysList &) = delete;

    TKX_CalendarFile *Calendar() const { return m_calendar; }

    void Clear();
    // Sorted search for a "yyyy.mm.dd" key; index is where it is or would be inserted.
    bool Find(const QString &key, int *index = nullptr) const;
    // The entry of a day (the time part is ignored); null (and index -1) when the day has none.
    const TKX_HolidayStorage *LookUp(TDateTime day, int *index = nullptr) const;
    int Count() const { return static_cast<int>(m_entries.size()); }
    // The sort key at an index.
    QString KeyAt(int index) const;
    // The day of the entry at an index, decoded from its key; 0 when it cannot be decoded.
    TDateTime DateAt(int index) const;
    // The entry's text (code letter, ";", note); empty out of range.
    QString EntryAt(int index) const;
    // The first character of the day's entry; "A" when the day has none.
    QString CodeOfDate(TDateTime day) const;
    // The day's note (the entry from its third character on); empty when none.
    QString TextOfDate(TDateTime day) const;

    // Marks the days from..to (whole days) with a code and a note. A code other than "A" sets
    // the entries (in a range of more than one day a day with an "A" entry is skipped); "A"
    // removes them (in a range of more than one day bank holidays are kept: they are removed
    // only one day at a time). The calendar counts one change, also when to lies before from.
    void SetDayKindRange(const QString &code, const QString &note, TDateTime from, TDateTime to);

    // Reads the special days and the header values of a calendar file. False when the file
    // cannot be read or its weekend value is no whole number; everything readable is kept.
    bool LoadFromFile(const QString &path);
    // The same from the file's lines (the first line is always skipped).
    bool LoadFromLines(const QStringList &lines);

    // Header values as last read.
    QString ReadName() const { return m_readName; }
    QString ReadCountry() const { return m_readCountry; }
    QString ReadCountryCode() const { return m_readCountryCode; }
    int ReadWeekend() const { return m_readWeekend; }
    // The value of Arbeitszeit + weekday (1-7) as last read; none when the file had no such key
    // (an empty value is a day without working time).
    std::optional<QString> WorkTimeText(int weekday) const;
    int EntryCount() const { return m_entryCount; }

    // The pattern of the dates in the file ("dd.mm.yyyy" at creation and for a file that names
    // none).
    static constexpr const char *kDefaultDateFormat = "dd.mm.yyyy";
    QString DateFormat() const { return m_dateFormat; }
    void SetDateFormat(const QString &pattern) { m_dateFormat = pattern; }

    // Copies entries, header values and date pattern of another list (no change counted).
    void AssignFrom(const TKX_HolidaysList &other);

private:
    struct Entry {
        QString key;
        TKX_HolidayStorage storage;
    };
    int IndexOfDay(TDateTime day) const;

    TKX_CalendarFile *m_calendar = nullptr;
    std::vector<Entry> m_entries; // sorted by key
    QString m_readName;
    QString m_readCountry;
    QString m_readCountryCode;
    int m_readWeekend = 0;
    int m_entryCount = 0;
    QString m_dateFormat = QString::fromLatin1(kDefaultDateFormat);
    std::array<std::optional<QString>, 7> m_workTimeTexts;
};
