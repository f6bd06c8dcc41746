#pragma once

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include "foundation/types.h"

// Day numbers (TDateTime) and the free date helpers the whole program uses.
//
// A day number counts days from 30 December 1899; the fraction is the time of day. For negative
// day numbers the fraction still counts forward from midnight (-1.25 is 29 December 1899 06:00),
// so the date part is the number truncated towards zero and the time part its absolute fraction.
// Valid dates run from 1 January 0001 to 31 December 9999 (proleptic Gregorian calendar).
//
// Helpers never raise: where a date cannot be built they answer 0, the value for "no date".

// ---- Conversions at the edges (Qt date types) ----------------------------------------------

// The day number of a date; 0 for an invalid date.
TDateTime QDateToDateTime(const QDate &date);
// The day number of a date and time (the time zone is ignored: the wall-clock fields count);
// 0 for an invalid value.
TDateTime QDateTimeToDateTime(const QDateTime &dateTime);
// The time of day as a fraction of a day (0 for an invalid time).
TDateTime QTimeToDateTime(const QTime &time);
// The calendar date of a day number; invalid outside the years 1-9999 or for NaN.
QDate DateTimeToQDate(TDateTime value);
// The time of day of a day number, to the millisecond.
QTime DateTimeToQTime(TDateTime value);
// Date and time as one value in UTC, so that no daylight-saving gap can move the wall-clock
// fields; invalid where DateTimeToQDate is.
QDateTime DateTimeToQDateTime(TDateTime value);

// ---- Encoding and decoding -----------------------------------------------------------------

std::optional<TDateTime> TryEncodeDate(int year, int month, int day);
std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second, int msec);
std::optional<TDateTime> TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                                           int msec);
// As the Try… forms, with 0 on failure.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec = 0);

// Splits a day number; false (and all fields 0) when it lies outside the valid range.
bool DecodeDate(TDateTime value, int &year, int &month, int &day);
// Splits the time of day; the milliseconds are rounded, and a value that rounds up to the next
// midnight gives 23:59:59.999 rather than hour 24.
void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &msec);
bool DecodeDateTime(TDateTime value, int &year, int &month, int &day, int &hour, int &minute, int &second,
                    int &msec);

int YearOf(TDateTime value);  // 0 when the value is out of range
int MonthOf(TDateTime value); // 0 when the value is out of range
int DayOf(TDateTime value);   // 0 when the value is out of range

// The whole day (truncated towards zero) and the time of day.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
// True when the value carries a time of day.
bool HasTimePart(TDateTime value);

// Weekday with 1 = Sunday … 7 = Saturday (the numbering of calendars and day lists).
int DayOfWeek(TDateTime value);

// Today's date and now, from the program's clock.
TDateTime Today();

// ---- Calendar arithmetic ---------------------------------------------------------------------

bool IsLeapYear(int year);
// Days of a month 1-12 (February 29 in leap years); 0 for a month outside 1-12.
int DaysInMonth(int year, int month);

// The first Thursday of a year and the Monday of ISO week 1 (that Thursday minus 3 days).
TDateTime FirstThursdayOfYear(int year);
TDateTime FirstIsoWeekMonday(int year);
// ISO 8601 week number 1-53; 0 for a value outside the valid range.
quint8 IsoWeekOfDate(TDateTime value);
// Weekday with 1 = Monday … 7 = Sunday; 0 for a value outside the valid range.
int DayOfWeekMondayFirst(TDateTime value);

// The smaller of two dates, a 0 counting as no date: b when a is 0, a when b is 0, otherwise the
// smaller (b when equal).
TDateTime MinDateIgnoringZero(TDateTime a, TDateTime b);
// The larger of two dates (a when equal); 0 is an ordinary value here.
TDateTime MaxDate(TDateTime a, TDateTime b);

// The number of calendar months from a to b, both end months counted (1 March and 31 May give
// 3), negative when a lies after b. A single 0 date counts as the other date (so the result is
// 1, or -1 when the 0 is b).
int MonthSpan(TDateTime a, TDateTime b);

// The date moved by n calendar months, the day clamped to the target month's length and the time
// of day dropped; 0 when the result lies outside the valid range.
TDateTime IncMonthClamped(int n, TDateTime value);
// First and last day of the value's month, time dropped; 0 on error.
TDateTime StartOfMonthDate(TDateTime value);
TDateTime EndOfMonthDate(TDateTime value);

// Quarter 1-4 of the value's month; 0 on error.
int QuarterOfDate(TDateTime value);
// True exactly on 1 January, 1 April, 1 July and 1 October.
bool IsQuarterStart(TDateTime value);
// Days of the value's quarter; with wholeQuarter false only the days from the value's day to the
// quarter's end, both counted (1 on the quarter's last day). 0 on error.
int DaysInQuarter(bool wholeQuarter, TDateTime value);

// -1 when the value lies before `from`, 1 when after `to`, else 0. A bound without a time of
// day is compared with the value's whole day only.
int CompareDateToRange(TDateTime value, TDateTime from, TDateTime to);

// ---- Texts -----------------------------------------------------------------------------------

// The date in the program's local date pattern ("dd.mm.yyyy" with the locale's date
// separator); empty for 0.
QString FormatDateLocal(TDateTime value);
// The time in the locale's short time format.
QString TimeToShortText(TDateTime value);
// "yyyy.mm.dd" with literal dots, the key under which calendar days are stored and sorted; empty
// for a value outside the valid range.
QString DateToSortKey(TDateTime value);

// The pattern with its separator (its first character that is no digit and none of the date
// letters d, m, y in either case) replaced everywhere by the locale's date separator; a pattern
// without such a character comes back unchanged.
QString ApplyDateSeparator(const QString &pattern);

// Reads the date texts the program stores in its files under a date pattern of the letters d, m,
// y, h, n, s (an empty pattern means the locale's short date format). The separator is taken
// from the text when it differs from the pattern's; a field of the text may be longer than its
// letters in the pattern but not shorter. Years of one or two digits: 51-99 become 19xx, the
// others 20xx. With an hour field all six fields are needed. 0 when the text gives no valid date.
TDateTime ParseDateByFormat(const QString &text, const QString &pattern);

// The date when it is not 0, else the text read with ParseDateByFormat.
TDateTime DateOrParsed(const QString &text, const QString &pattern, TDateTime value);
