/*
 * Converts between Qt dates, calendar fields and day numbers counted from 30 December 1899, and
 * builds month, week, quarter and text functions on top. Decoding goes through DateTimeToQDate for
 * the date and TimeMSecs for the time, so range checks and rounding sit in one place. Encoding
 * goes through the Try functions, whose failures the plain forms turn into 0. The month functions
 * split a value with DecodeDate, change the fields and encode them again, which drops the time of
 * day. Locale settings are read afresh where a text needs them; only constants are kept between
 * calls.
 */
#include "foundation/date_helpers.h"

#include <cmath>

#include "foundation/clock.h"
#include "foundation/date_format.h"
#include "foundation/locale_settings.h"

namespace
{

constexpr qint64 MSecsPerDay = 86400000;

// Built on first use, so a caller that runs during static initialisation still gets a valid date.
const QDate &Epoch()
{
    static const QDate epoch(1899, 12, 30);
    return epoch;
}

// Day numbers of 1 January 0001 and 31 December 9999.
constexpr double MinDayNumber = -693593.0;
constexpr double MaxDayNumber = 2958466.0; // exclusive

bool InRange(TDateTime value)
{
    // The lower bound is one day wider because times on the first day run downwards: 1 January
    // 0001 18:00 is -693593.75, which still truncates to -693593.
    return std::isfinite(value) && value > MinDayNumber - 1.0 && value < MaxDayNumber;
}

// Milliseconds of the time of day, never 86400000.
int TimeMSecs(TDateTime value)
{
    if (!std::isfinite(value))
        return 0;
    double whole = 0;
    const double fraction = std::fabs(std::modf(value, &whole));
    const qint64 ms = std::llround(fraction * MSecsPerDay);
    // The cap keeps the time on the same day as the truncated date, and QTime accepts no 86400000.
    return static_cast<int>(ms >= MSecsPerDay ? MSecsPerDay - 1 : ms);
}

} // namespace

TDateTime QDateToDateTime(const QDate &date)
{
    if (!date.isValid())
        return 0;
    return static_cast<double>(Epoch().daysTo(date));
}

TDateTime QTimeToDateTime(const QTime &time)
{
    if (!time.isValid())
        return 0;
    return static_cast<double>(time.msecsSinceStartOfDay()) / MSecsPerDay;
}

TDateTime QDateTimeToDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0;
    // The date is signed and the time is not, so the sign of the date decides how they combine: 29
    // December 1899 06:00 has days -1 and time 0.25 and gives -1.25, not -0.75.
    const double days = QDateToDateTime(dateTime.date());
    const double time = QTimeToDateTime(dateTime.time());
    // Before the epoch the fraction still counts forward from midnight.
    return days < 0 ? days - time : days + time;
}

QDate DateTimeToQDate(TDateTime value)
{
    // This test must come before the cast below, since converting NaN or a huge double to qint64
    // is undefined.
    if (!InRange(value))
        return QDate();
    const QDate date = Epoch().addDays(static_cast<qint64>(std::trunc(value)));
    if (date.year() < 1 || date.year() > 9999)
        return QDate();
    return date;
}

QTime DateTimeToQTime(TDateTime value)
{
    return QTime::fromMSecsSinceStartOfDay(TimeMSecs(value));
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    const QDate date = DateTimeToQDate(value);
    if (!date.isValid())
        return QDateTime();
    // The date comes from truncation and the time from the absolute fraction, so -1.25 gives 29
    // December 1899 06:00.
    return QDateTime(date, DateTimeToQTime(value), Qt::UTC);
}

std::optional<TDateTime> TryEncodeDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    // The checks above let 31 through for any month; QDate then refuses days such as 30 February.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return QDateToDateTime(date);
}

std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second, int msec)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
        return std::nullopt;
    // The LL factors make the sum 64-bit. 18:00:00.000 gives 64800000 ms, which is 0.75 of a day.
    const qint64 ms = ((hour * 60LL + minute) * 60LL + second) * 1000LL + msec;
    return static_cast<double>(ms) / MSecsPerDay;
}

std::optional<TDateTime> TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                                           int msec)
{
    const auto date = TryEncodeDate(year, month, day);
    const auto time = TryEncodeTime(hour, minute, second, msec);
    if (!date || !time)
        return std::nullopt;
    // Same sign rule as in QDateTimeToDateTime: before the epoch the time is subtracted, so that
    // truncation still finds the day.
    return *date < 0 ? *date - *time : *date + *time;
}

TDateTime EncodeDate(int year, int month, int day)
{
    // 30 December 1899 itself also encodes to 0, so a caller that must tell it from a failure
    // needs TryEncodeDate.
    return TryEncodeDate(year, month, day).value_or(0.0);
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    return TryEncodeTime(hour, minute, second, msec).value_or(0.0);
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    return TryEncodeDateTime(year, month, day, hour, minute, second, msec).value_or(0.0);
}

bool DecodeDate(TDateTime value, int &year, int &month, int &day)
{
    const QDate date = DateTimeToQDate(value);
    if (!date.isValid()) {
        // The fields are cleared on failure because YearOf, MonthOf and DayOf return them without
        // looking at the result.
        year = month = day = 0;
        return false;
    }
    date.getDate(&year, &month, &day);
    return true;
}

void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &msec)
{
    // Each remainder takes one field and each division moves to the next unit: 0.75 gives 64800000
    // ms, then 64800 s, 1080 min and hour 18.
    int ms = TimeMSecs(value);
    msec = ms % 1000;
    ms /= 1000;
    second = ms % 60;
    ms /= 60;
    minute = ms % 60;
    hour = ms / 60;
}

bool DecodeDateTime(TDateTime value, int &year, int &month, int &day, int &hour, int &minute, int &second,
                    int &msec)
{
    // The time is split even when the date is out of range; the result reports on the date alone.
    DecodeTime(value, hour, minute, second, msec);
    return DecodeDate(value, year, month, day);
}

int YearOf(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return y;
}

int MonthOf(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return m;
}

int DayOf(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return d;
}

TDateTime DateOf(TDateTime value)
{
    return std::isfinite(value) ? std::trunc(value) : 0.0;
}

TDateTime TimeOf(TDateTime value)
{
    if (!std::isfinite(value))
        return 0.0;
    double whole = 0;
    return std::fabs(std::modf(value, &whole));
}

bool HasTimePart(TDateTime value)
{
    // An exact comparison without rounding: a fraction of less than half a millisecond counts as a
    // time here, although DecodeTime shows it as 00:00:00.000.
    return TimeOf(value) != 0.0;
}

int DayOfWeek(TDateTime value)
{
    const QDate date = DateTimeToQDate(value);
    if (!date.isValid())
        return 0;
    // The remainder turns Qt's Sunday 7 into 0, so Sunday gives 1, Monday 2 and Saturday 7.
    return date.dayOfWeek() % 7 + 1; // Qt: 1 = Monday … 7 = Sunday
}

TDateTime Today()
{
    return DateOf(ClockNow());
}

// ---- Calendar arithmetic ---------------------------------------------------------------------

bool IsLeapYear(int year)
{
    // Century years are leap years only when divisible by 400: 2000 is one, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

TDateTime FirstThursdayOfYear(int year)
{
    const TDateTime first = EncodeDate(year, 1, 1);
    if (first == 0)
        return 0;
    // Days to add by the weekday of 1 January (1 = Sunday … 7 = Saturday).
    static const int offset[8] = {0, 4, 3, 2, 1, 0, 6, 5};
    // Slot 0 is not a weekday; it matches DayOfWeek's answer for an invalid date. 1 January 2021
    // was a Friday (6), so 6 days are added and 7 January is the first Thursday.
    return first + offset[DayOfWeek(first)];
}

TDateTime FirstIsoWeekMonday(int year)
{
    const TDateTime thursday = FirstThursdayOfYear(year);
    // The 0 for a year that cannot be encoded is passed on, as subtracting 3 would turn it into a
    // real date.
    return thursday == 0 ? 0 : thursday - 3;
}

// Counts whole weeks from the Monday of week 1 and then corrects both ends of the year, where a
// date can belong to the week numbering of the neighbouring year.
quint8 IsoWeekOfDate(TDateTime value)
{
    int year, month, day;
    if (!DecodeDate(value, year, month, day))
        return 0;
    const double d = DateOf(value) - FirstIsoWeekMonday(year);
    int week;
    if (d >= 0)
        week = int(d / 7) + 1;
    else if (year > 1)
        week = IsoWeekOfDate(EncodeDate(year - 1, 12, 31));
    else
        week = 1;
    if (week == 0)
        week = 1;
    // A week 53 that contains the next year's first Thursday is really week 1, which is so when 31
    // December falls on Monday to Wednesday. 31 December 2024: d is 365, the week comes out as 53,
    // the day is a Tuesday, so the result is 1.
    if (week > 52) {
        const int lastDay = DayOfWeekMondayFirst(EncodeDate(year, 12, 31));
        if (lastDay >= 1 && lastDay <= 3)
            week = 1;
    }
    return quint8(week);
}

int DayOfWeekMondayFirst(TDateTime value)
{
    const int d = DayOfWeek(value);
    if (d == 0)
        return 0;
    return d == 1 ? 7 : d - 1;
}

TDateTime MinDateIgnoringZero(TDateTime a, TDateTime b)
{
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    return a < b ? a : b;
}

TDateTime MaxDate(TDateTime a, TDateTime b)
{
    return b > a ? b : a;
}

int MonthSpan(TDateTime a, TDateTime b)
{
    // With one date 0, lo becomes the other date; for dates after the epoch hi is that date too,
    // so the span is one month.
    const TDateTime lo = MinDateIgnoringZero(a, b);
    const TDateTime hi = MaxDate(a, b);
    int loYear, loMonth, loDay, hiYear, hiMonth, hiDay;
    DecodeDate(lo, loYear, loMonth, loDay);
    DecodeDate(hi, hiYear, hiMonth, hiDay);
    int count;
    if (loYear == hiYear)
        count = hiMonth - loMonth + 1;
    else if (loYear < hiYear)
        count = (12 - loMonth + 1) + hiMonth + 12 * (hiYear - loYear - 1);
    else
        count = 1;
    // The sign compares the raw numbers, time included, so two moments on one day give -1 when a
    // is the later.
    return a > b ? -count : count;
}

TDateTime IncMonthClamped(int n, TDateTime value)
{
    int year, month, day;
    if (!DecodeDate(value, year, month, day))
        return 0;
    // Month arithmetic in one step, so that a huge n costs nothing.
    const qint64 total = qint64(year) * 12 + (month - 1) + n;
    // Division that rounds down for negative totals too: a total of -1 gives year -1 and month 12,
    // where plain division would give year 0 and month 0.
    const qint64 newYear = total >= 0 ? total / 12 : (total - 11) / 12;
    const int newMonth = int(total - newYear * 12) + 1;
    // Checked while still 64-bit, so that the narrowing to int below cannot wrap round into a
    // valid year.
    if (newYear < 1 || newYear > 9999)
        return 0;
    // 31 January 2024 plus one month: February has 29 days, so the day becomes 29.
    day = qMin(day, DaysInMonth(int(newYear), newMonth));
    return EncodeDate(int(newYear), newMonth, day);
}

TDateTime StartOfMonthDate(TDateTime value)
{
    int year, month, day;
    if (!DecodeDate(value, year, month, day))
        return 0;
    return EncodeDate(year, month, 1);
}

TDateTime EndOfMonthDate(TDateTime value)
{
    int year, month, day;
    if (!DecodeDate(value, year, month, day))
        return 0;
    return EncodeDate(year, month, DaysInMonth(year, month));
}

int QuarterOfDate(TDateTime value)
{
    const int month = MonthOf(value);
    // Months 1-3 give 1 and 10-12 give 4; month 0 marks an undecodable value and needs its own
    // case.
    return month == 0 ? 0 : (month - 1) / 3 + 1;
}

bool IsQuarterStart(TDateTime value)
{
    int year, month, day;
    if (!DecodeDate(value, year, month, day))
        return false;
    return day == 1 && (month - 1) % 3 == 0;
}

int DaysInQuarter(bool wholeQuarter, TDateTime value)
{
    int year, month, day;
    if (!DecodeDate(value, year, month, day))
        return 0;
    // Integer division drops to the quarter's first month: month 8 gives 7 / 3 * 3 + 1 = 7.
    const int firstMonth = (month - 1) / 3 * 3 + 1;
    int days = 0;
    for (int m = firstMonth; m < firstMonth + 3; ++m)
        days += DaysInMonth(year, m);
    if (wholeQuarter)
        return days;
    const TDateTime quarterStart = EncodeDate(year, firstMonth, 1);
    // Takes away the days before the value's day. For 15 February 2024 the quarter has 91 days, 45
    // have passed, and 46 remain with the 15th included.
    return days - int(DateOf(value) - quarterStart);
}

int CompareDateToRange(TDateTime value, TDateTime from, TDateTime to)
{
    const TDateTime againstFrom = HasTimePart(from) ? value : DateOf(value);
    if (againstFrom < from)
        return -1;
    // Each bound decides for itself whether the time counts. With `to` as a whole day 45000, a
    // value of 45000.75 is cut to 45000 and is still inside; with `to` at 45000.5 it lies after.
    const TDateTime againstTo = HasTimePart(to) ? value : DateOf(value);
    if (againstTo > to)
        return 1;
    return 0;
}

// ---- Texts -----------------------------------------------------------------------------------

namespace
{

bool IsDateLetter(QChar c)
{
    switch (c.unicode()) {
    case u'd':
    case u'D':
    case u'm':
    case u'M':
    case u'y':
    case u'Y':
        return true;
    default:
        return false;
    }
}

bool IsFieldLetter(QChar c)
{
    switch (c.toLower().unicode()) {
    case u'd':
    case u'm':
    case u'y':
    case u'h':
    case u'n':
    case u's':
        return true;
    default:
        return false;
    }
}

// A field text of ParseDateByFormat as a number; nullopt when it is empty or no number.
std::optional<int> FieldValue(const QString &text)
{
    // Nine digits at most, so the sum below cannot overflow an int.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        // Only ASCII digits pass; QChar::isDigit would also accept digits of other scripts, for
        // which the subtraction below gives nonsense.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

QString FormatDateLocal(TDateTime value)
{
    if (value == 0)
        return QString();
    // Made anew each time from the fixed pattern: the locale's separator of the moment, whatever
    // separator was in use before, and nothing shared by the threads that format dates.
    return FormatDateTime(ApplyDateSeparator(QStringLiteral("dd.mm.yyyy")), value);
}

QString TimeToShortText(TDateTime value)
{
    return FormatDateTime(LocaleSettings().ShortTimeFormat, value);
}

QString DateToSortKey(TDateTime value)
{
    int year, month, day;
    if (!DecodeDate(value, year, month, day))
        return QString();
    return QStringLiteral("%1.%2.%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

QString ApplyDateSeparator(const QString &pattern)
{
    const QChar separator = LocaleSettings().DateSeparator;
    if (separator.isNull())
        return pattern;
    for (const QChar c : pattern) {
        if (c.isDigit() || IsDateLetter(c))
            continue;
        // Works on a copy and returns after the first separator found, so a second, different
        // separator character in the pattern stays as it is.
        QString result = pattern;
        result.replace(c, separator);
        return result;
    }
    return pattern;
}

// Walks text and pattern side by side, p pointing at the pattern letter that names the field of
// the current character. The collected digit strings are then checked, the year is completed and
// the encode functions judge the ranges.
TDateTime ParseDateByFormat(const QString &text, const QString &pattern)
{
    QString format = pattern.isEmpty() ? LocaleSettings().ShortDateFormat : pattern;
    const QString input = text.trimmed();

    // The separators of pattern and text; the text's wins, so a text written with "." still
    // reads under a pattern with "/".
    QChar patternSeparator;
    for (const QChar c : format) {
        if (!IsFieldLetter(c)) {
            patternSeparator = c;
            break;
        }
    }
    QChar separator = patternSeparator;
    for (const QChar c : input) {
        if (!(c >= u'0' && c <= u'9')) {
            if (!patternSeparator.isNull() && c != patternSeparator) {
                // The pattern takes over the text's separator, since the walk below compares both
                // with the one character.
                format.replace(patternSeparator, c);
                separator = c;
            }
            break;
        }
    }

    QString day, month, year, hour, minute, second;
    qsizetype p = 0; // position in the pattern
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        // A separator in the text only moves p past the separator in the pattern.
        if (!separator.isNull() && c == separator) {
            ++p;
            continue;
        }
        if (p < format.size()) {
            switch (format[p].toLower().unicode()) {
            case u'd':
                day += c;
                break;
            case u'm':
                month += c;
                break;
            case u'y':
                year += c;
                break;
            case u'h':
                hour += c;
                break;
            case u'n':
                minute += c;
                break;
            case u's':
                second += c;
                break;
            // Other literals, such as a blank or colon before the time, use up one pattern
            // position and add nothing.
            default:
                break;
            }
        }
        ++p;
        // Further digits of the same field: stay on it while the text has not reached its
        // separator. The last field of the pattern takes the digits that follow it too, so that
        // "dd.mm.yy" reads 05.03.2024 as 2024 rather than as 2020.
        const bool nextIsSeparator = i + 1 < input.size() && input[i + 1] == separator;
        const bool nextIsDigit = i + 1 < input.size() && input[i + 1] >= u'0' && input[i + 1] <= u'9';
        // Stepping back keeps a longer field on its last letter: under "d.m.yyyy" the text
        // 12.3.2024 reads the 2 at the same "d" as the 1, giving day 12.
        if (p < format.size() && !separator.isNull() && format[p] == separator && !nextIsSeparator)
            --p;
        else if (p == format.size() && IsFieldLetter(format[p - 1]) && nextIsDigit)
            --p;
    }

    if (year.size() < 4) {
        // A missing year also lands here: its empty text has no value, so the result is 0.
        const auto value = FieldValue(year);
        if (!value)
            return 0;
        // Short years: 51-99 are the 1900s, everything else the 2000s.
        if (year.size() <= 2)
            year = QString::number(*value >= 51 ? 1900 + *value : 2000 + *value);
        else
            year = QStringLiteral("20") + year;
    }

    const auto d = FieldValue(day);
    const auto m = FieldValue(month);
    const auto y = FieldValue(year);
    if (!d || !m || !y || *d == 0 || *m == 0 || *y == 0)
        return 0;
    // The time is read only when the text supplied hour digits, so a date without a time still
    // works under a pattern that has one.
    if (!hour.isEmpty()) {
        const auto h = FieldValue(hour);
        const auto n = FieldValue(minute);
        const auto s = FieldValue(second);
        if (!h || !n || !s)
            return 0;
        return EncodeDateTime(*y, *m, *d, *h, *n, *s, 0);
    }
    return EncodeDate(*y, *m, *d);
}

TDateTime DateOrParsed(const QString &text, const QString &pattern, TDateTime value)
{
    return value != 0 ? value : ParseDateByFormat(text, pattern);
}
