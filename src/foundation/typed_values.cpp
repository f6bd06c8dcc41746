/*
 * Turns typed text into a date, time, number or whole number, and answers nullopt at the first
 * part that does not fit. The readers trim the text, split it where a blank or separator matters,
 * check the pieces and then convert them. Where separators count, they are fetched from the locale
 * settings at each call, and nothing is kept here between calls. The functions at the end build
 * the German messages for refused input.
 */
#include "foundation/typed_values.h"

#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/locale_settings.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace
{

constexpr char16_t kMinusSign = u'\u2212';

// The text up to its first blank (what a cell shows behind a number after a blank is its unit).
QString LeadingWord(const QString &typed)
{
    QString text = typed.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    if (blank > 0)
        text.truncate(blank);
    return text;
}

// The sign in front of a typed number: the minus sign counts as "-".
QString WithPlainMinus(QString text)
{
    // The character checks of both number readers know only "-" and "+", so an unreplaced U+2212
    // would be refused as a stray character.
    if (!text.isEmpty() && text.front() == QChar(kMinusSign))
        text.front() = u'-';
    return text;
}

// Compares the whole rest of the text, in any letter case: "AT" passes, "at x" does not.
bool IsDurationUnit(const QString &unit)
{
    static const char *const units[] = {"at", "kt", "tt", "am", "km", "tm"};
    for (const char *each : units)
        if (unit.compare(QLatin1String(each), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

std::optional<TKX_TypedDate> ReadTypedDate(const QString &typed, TDateTime reference)
{
    const QString text = typed.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    QString datePart = blank > 0 ? text.left(blank) : text;
    const QString timePart = blank > 0 ? text.mid(blank + 1).trimmed() : QString();
    const QChar separator = LocaleSettings().DateSeparator;
    // Dropped before the separators are counted below: with "." as separator, "1.3." becomes
    // "1.3", whose single separator marks the year as missing.
    if (datePart.endsWith(separator))
        datePart.chop(1);
    // Digits alone are day and month, perhaps with the year: "0904", "090425", "09042025".
    if ((datePart.size() == 4 || datePart.size() == 6 || datePart.size() == 8) &&
        std::all_of(datePart.begin(), datePart.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        // With "." as separator, "0904" becomes "09.04" and "090425" becomes "09.04.25", so both
        // go on like a date typed with separators.
        QString split = datePart.left(2) + separator + datePart.mid(2, 2);
        if (datePart.size() > 4)
            split += separator + datePart.mid(4);
        datePart = split;
    }
    const std::optional<TDateTime> date = TryStrToDate(datePart);
    // Zero stands for "no date", so 30 December 1899 and anything before it are refused too.
    if (!date || *date <= 0)
        return std::nullopt;
    TKX_TypedDate result;
    result.Day = std::floor(*date);
    // One separator means that no year was typed, so the reference's year replaces the one the
    // conversion chose. The date is checked again because the year may lack the day: 29 February
    // with a reference in 2025 gives nothing.
    if (datePart.count(separator) == 1 && reference > 0) {
        const QDate read = DateTimeToQDate(result.Day);
        const QDate fixed(DateTimeToQDate(reference).year(), read.month(), read.day());
        if (!fixed.isValid())
            return std::nullopt;
        result.Day = QDateToDateTime(fixed);
    }
    if (!timePart.isEmpty()) {
        const std::optional<TDateTime> time = TryStrToTime(timePart);
        // A fraction from 0 up to but not including 1 keeps Day plus Time on the typed day.
        if (!time || *time < 0 || *time >= 1)
            return std::nullopt;
        result.Time = *time;
    }
    return result;
}

std::optional<TDateTime> ReadTypedTime(const QString &typed)
{
    const QString text = typed.trimmed();
    int hours = 0;
    int minutes = 0;
    const QChar separator = LocaleSettings().TimeSeparator;
    const qsizetype colon = text.indexOf(separator);
    // Refuses signs, blanks and empty parts, so ":30" and "9:" give nothing, while "9:5" is read
    // as five past nine.
    const auto digitsOnly = [](QStringView part) {
        return !part.isEmpty() && part.size() <= 2 &&
               std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (colon >= 0) {
        const QStringView h = QStringView(text).left(colon);
        const QStringView m = QStringView(text).mid(colon + 1);
        if (!digitsOnly(h) || !digitsOnly(m))
            return std::nullopt;
        hours = h.toInt();
        minutes = m.toInt();
    } else {
        if (text.isEmpty() || text.size() > 4 ||
            !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        const int value = text.toInt();
        // Three or four digits split before the last two: "930" gives 930 / 100 = 9 hours and 930
        // % 100 = 30 minutes. "7" is seven o'clock.
        hours = text.size() <= 2 ? value : value / 100;
        minutes = text.size() <= 2 ? 0 : value % 100;
    }
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    // Put together anew with two digits each, so that "930" and "9:30" reach the rounding as the
    // same text.
    return StrToQuarterHourTime(QStringLiteral("%1%2%3")
                                    .arg(hours, 2, 10, QLatin1Char('0'))
                                    .arg(separator)
                                    .arg(minutes, 2, 10, QLatin1Char('0')));
}

std::optional<double> ReadTypedNumber(const QString &typed)
{
    QString number = WithPlainMinus(LeadingWord(typed));
    // A percent sign directly behind the digits goes as well, so "50%" and "50 %" both give 50;
    // the value is not divided by 100.
    if (number.endsWith(u'%'))
        number.chop(1);
    if (number.isEmpty())
        return std::nullopt;
    int exponent = 0;
    const qsizetype e = number.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        const QString power = number.mid(e + 1);
        bool ok = false;
        exponent = power.toInt(&ok);
        // Only digits after one optional sign count as an exponent, since toInt alone would also
        // tolerate white space around them. The length limit of four includes the sign.
        const bool plain = !power.isEmpty() && std::all_of(power.begin() + ((power[0] == u'-' || power[0] == u'+') ? 1 : 0),
                                                           power.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!ok || !plain || power.size() > 4)
            return std::nullopt;
        number.truncate(e);
    }
    const TKX_LocaleSettings &locale = LocaleSettings();
    // Starts behind a sign, so a second one is refused. Commas and dots pass here whatever the
    // locale; their order is checked further down.
    int i = number.startsWith(u'-') || number.startsWith(u'+') ? 1 : 0;
    bool digit = false;
    for (; i < number.size(); ++i) {
        const QChar c = number[i];
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c != u',' && c != u'.' && c != locale.DecimalSeparator && c != locale.ThousandSeparator)
            return std::nullopt;
    }
    if (!digit)
        return std::nullopt;
    // One decimal mark at most, with the digit grouping only in front of it ("1.234,56";
    // "1,2,3" is no number).
    const QChar mark = locale.DecimalSeparator;
    // With "," as decimal mark and "." as grouping, "1,234.56" has its mark at position 1 and a
    // "." at 5, so it is refused.
    const qsizetype decimal = number.indexOf(mark);
    if (number.count(mark) > 1 || (decimal >= 0 && number.indexOf(locale.ThousandSeparator, decimal) >= 0))
        return std::nullopt;
    const double value = StrToFloatSafe(number) * std::pow(10.0, exponent);
    // A huge exponent can make the product infinite, or NaN when the digits are zero; both stop
    // here. Below 1e15 a double still holds every whole number exactly.
    if (!std::isfinite(value) || std::abs(value) >= 1e15)
        return std::nullopt;
    return value;
}

std::optional<int> ReadTypedWholeNumber(const QString &typed)
{
    const QString text = typed.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    const QString number = WithPlainMinus(blank > 0 ? text.left(blank) : text);
    // Unlike ReadTypedNumber, this checks what follows the blank: "5 at" gives 5, but "5 000"
    // gives nothing instead of a 5.
    if (blank > 0 && !IsDurationUnit(text.mid(blank + 1).trimmed()))
        return std::nullopt;
    const int first = number.startsWith(u'-') || number.startsWith(u'+') ? 1 : 0;
    const qsizetype digits = number.size() - first;
    // Nine digits reach 999,999,999 at most, which fits an int, so the conversion below cannot
    // overflow.
    if (digits < 1 || digits > 9 ||
        !std::all_of(number.begin() + first, number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return number.toInt();
}

// The typed text is inserted unchanged, blanks included. As arg runs once, a "%1" typed by the
// user stays as it is; this holds for the messages below too.
QString UnreadableDateText(const QString &typed)
{
    return QStringLiteral("\u201e%1\u201c ist kein g\u00fcltiges Datum.").arg(typed);
}

QString UnreadableTimeText(const QString &typed)
{
    return QStringLiteral("\u201e%1\u201c ist keine g\u00fcltige Uhrzeit.").arg(typed);
}

QString UnreadableDurationText(const QString &typed)
{
    return QStringLiteral("\u201e%1\u201c ist keine g\u00fcltige Dauer.").arg(typed);
}

QString UnreadableNumberText(const QString &typed)
{
    return QStringLiteral("\u201e%1\u201c ist keine g\u00fcltige Zahl.").arg(typed);
}
