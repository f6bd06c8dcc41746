#pragma once

#include <QString>

// Reading durations and time-space quantities that users type with their unit. The day units
// are "at" (working days), "kt" (calendar days) and "tt" (actual working days), the minute
// units "am", "km" and "tm".

// The number before the unit ("12 at" gives 12, "480 am" 480); a text shorter than four
// characters is read as a whole, leniently ("3at" gives 3). 0 when there is no number.
int ParseDurationText(const QString &text);

// True when no unit abbreviation stands after the first character of the text.
bool IsPlainDurationText(const QString &text);

// A quantity typed with the time-space unit ("250 m") or with the unit per day ("250 m/Tag");
// read with the locale's float conversion, 0 when it is no number.
double ParseQuantityText(const QString &text, const QString &unit);
