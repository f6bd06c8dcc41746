#pragma once

#include <QImage>
#include <QString>

#include <memory>

#include "calendar/holidays_list.h"
#include "calendar/working_day.h"
#include "foundation/types.h"

// A working calendar: name and country, the weekend days, the working hours of each weekday and
// the dated special days (bank holidays, information days, company holidays). Stored in a
// "*.CAL" file of the calendar folder:
//
//   [Kalender]
//   LandKZ=D
//   Land=Deutschland
//   Kalender=Baden-Württemberg
//   Wochenende=71                       decimal digits = weekdays 1 (Sunday) ... 7 (Saturday)
//   DateFormat=dd.mm.yyyy
//   Arbeitszeit1=8:00 - 12:00; 13:00 - 17:00      one line per weekday, 1 = Sunday ... 7
//   ...
//   01.05.2024=F;Tag der Arbeit          one line per special day in date order
class TKX_CalendarFile
{
public:
    TKX_CalendarFile();
    ~TKX_CalendarFile();
    TKX_CalendarFile(const TKX_CalendarFile &) = delete;
    TKX_CalendarFile &operator=(const TKX_CalendarFile &) = delete;

    QString Name() const { return m_name; }
    // Stores the name without counting a change (callers that edit call Changed).
    void SetName(const QString &name) { m_name = name; }
    QString Country() const { return m_country; }
    // Stores the country; Deutschland, Österreich and Schweiz bring their flag. No change count.
    void SetCountry(const QString &country);
    QString CountryCode() const { return m_countryCode; }
    // Stores a non-empty code upper-cased and takes the flag "FLAG_" + code. No change count.
    void SetCountryCode(const QString &code);
    // The 16 x 16 country flag.
    const QImage &Flag() const { return m_flag; }

    // Full path of the calendar file; only a folder for a new calendar (its first save
    // generates the file name), empty for a copy.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName) { m_fileName = fileName; }

    TKX_HolidaysList &Holidays() { return m_holidays; }
    const TKX_HolidaysList &Holidays() const { return m_holidays; }
    TKX_WorkingDaysList &WorkingDays() { return m_workingDays; }
    const TKX_WorkingDaysList &WorkingDays() const { return m_workingDays; }

    int Weekend() const { return m_weekend; }
    // Stores a different weekend number and counts a change.
    void SetWeekend(int weekend);

    int ChangeCount() const { return m_changeCount; }
    // One more change, unless the calendar is loading.
    void Changed();
    bool IsModified() const { return m_changeCount > 0; }
    bool Loading() const { return m_loading; }

    // The standard calendar of the user's settings.
    bool IsStandard() const { return m_isStandard; }
    void SetIsStandard(bool standard) { m_isStandard = standard; }

    // The working day of a weekday 1-7; null when there is none.
    TKX_WorkingDay *WorkingDay(int weekday) const;

    // The earliest working start and the latest working end of the seven weekdays (weekend days
    // included) as times of day; 9999 and 0 when no weekday has working time. A day that works
    // up to midnight ends at 1.0 (24:00).
    TDateTime EarliestWorkStart() const;
    TDateTime LatestWorkEnd() const;

    // Reads a calendar file. What the file holds that can be read is taken; a missing file or a
    // weekend that is no whole number is told to the user ("Fehler beim öffnen der Datei ...")
    // and gives false. The change count is 0 afterwards.
    bool LoadFromFile(const QString &path);

    // Writes the calendar. target is a file path, a folder (the file name is generated from the
    // name: the first free "<six letters><n>.CAL") or a ".TMP" path (written without taking that
    // name or resetting the change count). The file is replaced atomically: a failed save keeps
    // the old file, the calendar's file name and its change count, and gives false with the
    // reason in *error.
    bool SaveToFile(const QString &target, QString *error = nullptr);

    // The file's lines as SaveToFile writes them.
    QStringList ToLines();

    // Makes this calendar a copy of the source: name, country, weekend, working times and
    // special days. The copy has no file name and counts no change; the source is untouched.
    void Assign(const TKX_CalendarFile &source);

private:
    QString m_name;
    QString m_country;
    QString m_countryCode;
    QString m_fileName;
    QImage m_flag;
    TKX_HolidaysList m_holidays;
    TKX_WorkingDaysList m_workingDays;
    int m_weekend = 0;
    int m_changeCount = 0;
    bool m_isStandard = false;
    bool m_loading = false;
};

// The country of a calendar or of a calendar header, with its flag. A changed name is stored;
// "Deutschland", "Österreich" and "Schweiz" bring their flag, other names leave the flag.
void StoreCountry(QString &country, QImage &flag, const QString &name);
// A changed, non-empty code is stored upper-cased with the flag "FLAG_" + code (a blank 16 x 16
// picture when the program has no flag for it).
void StoreCountryCode(QString &countryCode, QImage &flag, const QString &code);
