#pragma once

#include <optional>

#include <QString>

#include "foundation/locale_settings.h"
#include "foundation/types.h"

// Formatting and reading of dates and times with the program's pattern letters. Letters are
// case-insensitive; a run of the same letter is one field:
//   d dd         day without / with leading zero     ddd dddd   short / long day name
//   ddddd        the short date format               dddddd     the long date format
//   m mm         month without / with leading zero   mmm mmmm   short / long month name
//   y yy         two-digit year                      yyy yyyy   four-digit year
//   h hh         hour                                n nn       minute
//   s ss         second                              z zzz      millisecond (zzz: three digits)
//   t tt         the short / long time format        c          short date, then the long time
//                                                               format unless the time is 00:00:00
//   am/pm a/p    12-hour clock, the marker as written ampm      the locale's AM / PM texts
//   aaa aaaa     short / long day name
//   /            the locale's date separator         :          the locale's time separator
//   '…' "…"      literal text                        else       copied as it stands
// An "m" run that follows an "h" run (with only non-letters between them) means minutes, so that
// "hh:mm" reads and writes a time. An "h" is a 12-hour hour when the next "h" or "a" after it
// begins "am/pm", "a/p" or "ampm".

// The value formatted with the pattern; an empty pattern means "c".
QString FormatDateTime(const QString &pattern, TDateTime value,
                       const TKX_LocaleSettings &settings = LocaleSettings());

// The date in the short date format.
QString DateToStr(TDateTime value, const TKX_LocaleSettings &settings = LocaleSettings());
// The time in the long time format.
QString TimeToStr(TDateTime value, const TKX_LocaleSettings &settings = LocaleSettings());
// Date and time as the "c" pattern gives them.
QString DateTimeToStr(TDateTime value, const TKX_LocaleSettings &settings = LocaleSettings());

// The locale date conversion: day, month and an optional year as numbers separated by the date
// separator, in the order of the short date format (day-month-year, month-day-year or
// year-month-day, by its first d, m or y letter). A missing year is the current year; a year of
// one or two digits falls within the century window. Blanks around the numbers are allowed,
// anything else is not.
std::optional<TDateTime> TryStrToDate(QStringView text,
                                      const TKX_LocaleSettings &settings = LocaleSettings());

// The locale time conversion: hour, optional minutes, optional seconds (each after the time
// separator), optional milliseconds after the decimal separator, and an optional AM/PM marker
// (the locale's texts or "AM"/"PM") before or after. An hour alone is a full hour.
std::optional<TDateTime> TryStrToTime(QStringView text,
                                      const TKX_LocaleSettings &settings = LocaleSettings());

// A date optionally followed by a time; a text that is only a time gives that time (day 0).
std::optional<TDateTime> TryStrToDateTime(QStringView text,
                                          const TKX_LocaleSettings &settings = LocaleSettings());

// Reads a text by a pattern of the letters above. Numeric fields take up to two digits (four
// for "yyy"/"yyyy", three for "z"), name fields match the locale's names without regard to case,
// literals must match (case ignored), blanks between fields are optional. A year of one or two
// digits falls within the century window; a missing year is the current year, a missing month
// or day is 1, missing time fields are 0. nullopt when the text does not fit the pattern or
// gives no valid date and time.
std::optional<TDateTime> TryParseDateTime(const QString &text, const QString &pattern,
                                          const TKX_LocaleSettings &settings = LocaleSettings());

// A year of one or two digits placed within the hundred years that begin
// settings.TwoDigitYearCenturyWindow years before the current year.
int ExpandTwoDigitYear(int year, const TKX_LocaleSettings &settings = LocaleSettings());
