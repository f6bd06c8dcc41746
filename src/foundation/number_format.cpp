/*
 * Converts between text and numbers without the machine's locale. Reading copies the accepted
 * characters into C notation, or gathers an integer digit by digit, and gives nullopt unless the
 * whole text fits. Writing makes plain digits first and puts the locale's separators in
 * afterwards, except that FloatToChars places an ASCII decimal separator directly.
 */
#include "foundation/number_format.h"
#include "foundation/ascii_chars.h"

#include <QVarLengthArray>

#include <charconv>
#include <cstring>
#include <cmath>
#include <system_error>
#include <limits>
#include <type_traits>

namespace
{

// Skips leading spaces, then takes an optional sign, an optional "$" or "0x" and digits to the
// end. Any other character fails the whole text, so a trailing space does too, unlike in
// TryStrToFloat.
template <typename T> std::optional<T> ParseInteger(QStringView text)
{
    using U = std::make_unsigned_t<T>;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    unsigned base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Empty text, a lone sign and a bare "$" all end here.
    if (i >= n)
        return std::nullopt;
    // Decimal numbers must fit the type; hexadecimal ones may fill all its bits, so that
    // "$FFFFFFFF" reads as -1 and a system colour "$80000008" as the negative number it is.
    const U limit =
        base == 16 ? std::numeric_limits<U>::max() : U(std::numeric_limits<T>::max()) + (negative ? 1u : 0u);
    U value = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        unsigned digit;
        if (IsAsciiDigit(c))
            digit = c.unicode() - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        else
            return std::nullopt;
        // Tests before multiplying, so that value never passes the limit or wraps. For int,
        // "2147483648" has value 214748364 before its last digit, and (2147483647 - 8) / 10 =
        // 214748363 is smaller, so it fails; with a minus the limit is one higher and the same
        // digits pass.
        if (value > (limit - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    // Negated as unsigned, since the size of the lowest number, 2147483648 for int, does not fit
    // the signed type.
    if (negative)
        value = U(0) - value;
    return static_cast<T>(value);
}

// Puts the locale's decimal separator in place of "." and thousands separators into the integer
// part of a plain C-formatted number.
QString Localize(const QString &plain, bool thousands, const TKX_LocaleSettings &settings)
{
    QString digits = plain;
    QString sign;
    // The sign is taken off first so that it does not count as a digit; "-123" would otherwise get
    // a separator right after the minus.
    if (digits.startsWith(u'-')) {
        sign = QStringLiteral("-");
        digits.remove(0, 1);
    }
    qsizetype point = digits.indexOf(u'.');
    QString intPart = point < 0 ? digits : digits.left(point);
    QString fracPart = point < 0 ? QString() : digits.mid(point + 1);
    if (thousands && !settings.ThousandSeparator.isNull()) {
        // Works from the right, so an insertion does not shift the places still to come: "1234567"
        // gets separators at 4 and then at 1, giving "1.234.567". Stopping at 0 keeps one from
        // standing in front.
        for (qsizetype pos = intPart.size() - 3; pos > 0; pos -= 3)
            intPart.insert(pos, settings.ThousandSeparator);
    }
    QString result = sign + intPart;
    if (point >= 0)
        result += settings.DecimalSeparator + fracPart;
    return result;
}

} // namespace

std::optional<double> TryStrToFloat(const QString &text, const TKX_LocaleSettings &settings)
{
    return TryStrToFloat(QStringView(text), settings);
}

std::optional<double> TryStrToFloat(QStringView text, const TKX_LocaleSettings &settings)
{
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    while (n > i && text[n - 1] == u' ')
        --n;
    // The number in C notation, in a buffer on the stack for all but absurdly long texts.
    QVarLengthArray<char, 64> plain;
    // A plus is skipped without being copied, because std::from_chars does not accept a leading
    // one.
    if (i < n && text[i] == u'-')
        plain.append('-');
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    bool anyDigit = false;
    bool seenPoint = false;
    // Thousands separators are not accepted: with German settings "1.234,5" stops at the "." and
    // fails at the end-of-text test below.
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (IsAsciiDigit(c)) {
            plain.append(char(c.unicode()));
            anyDigit = true;
        } else if (!seenPoint && c == settings.DecimalSeparator) {
            plain.append('.');
            seenPoint = true;
        } else {
            break;
        }
    }
    // At least one digit is needed on either side of the separator, so ",5" and "5," are read but
    // a lone "," is not.
    if (!anyDigit)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        plain.append('e');
        ++i;
        if (i < n && text[i] == u'-')
            plain.append('-');
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        bool expDigit = false;
        for (; i < n && IsAsciiDigit(text[i]); ++i) {
            plain.append(char(text[i].unicode()));
            expDigit = true;
        }
        if (!expDigit)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    double value = 0;
    const auto parsed = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // A number out of double's range, such as "1e999", comes back as an error and gives nullopt,
    // not infinity.
    if (parsed.ec != std::errc() || parsed.ptr != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> TryStrToInt(const QString &text)
{
    return ParseInteger<int>(text);
}

std::optional<int> TryStrToInt(QStringView text)
{
    return ParseInteger<int>(text);
}

std::optional<qint64> TryStrToInt64(const QString &text)
{
    return ParseInteger<qint64>(text);
}

// Writes no terminating zero; the caller takes the returned length and provides kFloatCharsSize
// characters at out.
int FloatToChars(double value, char *out, char decimalSeparator)
{
    char *o = out;
    const auto put = [&o](const char *from, int length) {
        std::memcpy(o, from, size_t(length));
        o += length;
    };
    if (std::isnan(value)) {
        put("NAN", 3);
        return 3;
    }
    if (std::isinf(value)) {
        put(value > 0 ? "INF" : "-INF", value > 0 ? 3 : 4);
        return int(o - out);
    }
    // Negative zero compares equal to 0 as well and is written without a sign.
    if (value == 0) {
        *o = '0';
        return 1;
    }
    // Fifteen significant digits, trailing zeros dropped. Day numbers and amounts of large
    // files go through here by the hundred thousand.
    char buffer[64];
    // One digit before the point and 14 after it make the fifteen. 1234.5 prints as
    // "1.23450000000000e+03", from which the steps below take the digits "12345" and the exponent
    // 3.
    const auto printed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const char *p = buffer;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[24];
    int count = 0;
    digits[count++] = *p++;
    if (*p == '.')
        ++p;
    while (p < printed.ptr && *p != 'e')
        digits[count++] = *p++;
    ++p; // 'e'
    // The integer form of std::from_chars rejects a plus, so it is stepped over.
    if (p < printed.ptr && *p == '+')
        ++p;
    int exponent = 0;
    std::from_chars(p, printed.ptr, exponent);
    while (count > 1 && digits[count - 1] == '0')
        --count;

    if (negative)
        *o++ = '-';
    const auto zeros = [&o](int n) {
        for (; n > 0; --n)
            *o++ = '0';
    };
    // Fixed notation runs from exponent -4 to 14: 0.0001 is written out, while 0.00001 becomes
    // "1E-5" and 1e15 becomes "1E15".
    if (exponent < -4 || exponent >= 15) {
        put(digits, 1);
        if (count > 1) {
            *o++ = decimalSeparator;
            put(digits + 1, count - 1);
        }
        *o++ = 'E';
        o = std::to_chars(o, out + kFloatCharsSize, exponent).ptr;
    } else if (exponent < 0) {
        *o++ = '0';
        *o++ = decimalSeparator;
        // 0.00123 has exponent -3 and digits "123": two zeros follow the separator, then the
        // digits.
        zeros(-exponent - 1);
        put(digits, count);
    } else if (count > exponent + 1) {
        // For 1234.5, exponent 3 puts four digits before the separator and the remaining "5" after
        // it.
        put(digits, exponent + 1);
        *o++ = decimalSeparator;
        put(digits + exponent + 1, count - exponent - 1);
    } else {
        put(digits, count);
        // Gives back the zeros dropped above: 1200 has digits "12" and exponent 3, so two are
        // added.
        zeros(exponent + 1 - count);
    }
    return int(o - out);
}

QString FloatToStr(double value, const TKX_LocaleSettings &settings)
{
    // A separator outside ASCII goes in after the digits are made.
    const QChar separator = settings.DecimalSeparator;
    const bool ascii = separator.unicode() < 0x80 && separator.unicode() != 0;
    char text[kFloatCharsSize];
    // Character 1 holds the separator's place because it occurs nowhere else in the result, so the
    // replacement below hits nothing but the separator.
    const int length = FloatToChars(value, text, ascii ? char(separator.unicode()) : '\x01');
    QString result = QString::fromLatin1(text, length);
    if (!ascii)
        result.replace(QChar(1), separator);
    return result;
}

QString FloatToStrFixed(double value, int decimals, const TKX_LocaleSettings &settings)
{
    // Infinity and NaN go to FloatToStr, so Localize gets nothing but digits, a sign and a point.
    if (!std::isfinite(value))
        return FloatToStr(value, settings);
    return Localize(QString::number(value, 'f', qBound(0, decimals, 18)), false, settings);
}

QString FloatToStrNumber(double value, int decimals, const TKX_LocaleSettings &settings)
{
    if (!std::isfinite(value))
        return FloatToStr(value, settings);
    // With German settings and two decimals, 1234567.891 becomes "1234567.89" and then
    // "1.234.567,89". A count of decimals outside 0 to 18 is brought to the nearer bound.
    return Localize(QString::number(value, 'f', qBound(0, decimals, 18)), true, settings);
}
