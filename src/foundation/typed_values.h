#pragma once

#include "foundation/types.h"

#include <QString>

#include <optional>

// What a user types into a date, time, duration or number field, read whole. Each reader takes
// the whole text or gives nothing: a field never keeps a part of what was typed as another
// value. The fields show their refusals with the texts below.

// A typed date, perhaps followed by a time of day after a blank ("15.04.2025",
// "15.4.25", "1.3." and "28.04.2025 10:00").
struct TKX_TypedDate {
    TDateTime Day = 0; // the date without time of day
    std::optional<TDateTime> Time; // the typed time of day (a day fraction), when one was typed
    TDateTime Value() const { return Day + Time.value_or(0); }
};

// Day, month and an optional year in the locale's order, a trailing date separator allowed, or
// the digits alone ("0904", "090425", "09042025" as day, month and year); a
// missing year is the reference date's (the current year without one). A day the month does not
// have, a time outside 00:00..23:59 or anything else after the date gives nothing.
std::optional<TKX_TypedDate> ReadTypedDate(const QString &typed, TDateTime reference = 0);

// A typed time of day, rounded to the quarter hour (13:10 gives 13:15): "h:nn" or one to four
// digits (one or two are the hour, three or four hours and minutes). An hour above 23 or minutes
// above 59 give nothing.
std::optional<TDateTime> ReadTypedTime(const QString &typed);

// A typed number: an optional sign ("-", "+" or the minus sign U+2212), digits with the locale's
// grouping and one decimal mark (a single "," or "." is the decimal mark when the locale's one
// does not occur), an optional exponent ("1e6"), and what the cell shows behind it after a blank
// (a currency, " %"). Nothing for any other text or a number too large to hold.
std::optional<double> ReadTypedNumber(const QString &typed);

// A typed whole number of days or minutes with an optional sign and the unit the cell shows
// after it ("5", "-1", "5 at", "130 am"). Nothing for decimals, other letters or more than nine
// digits.
std::optional<int> ReadTypedWholeNumber(const QString &typed);

// The messages of typed values that cannot be read.
QString UnreadableDateText(const QString &typed);
QString UnreadableTimeText(const QString &typed);
QString UnreadableDurationText(const QString &typed);
QString UnreadableNumberText(const QString &typed);
