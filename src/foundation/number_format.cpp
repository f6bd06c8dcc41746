#include "foundation/number_format.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

namespace
{

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

template <typename T> std::optional<T> ParseInteger(const QString &text)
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
        if (value > (limit - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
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
    if (digits.startsWith(u'-')) {
        sign = QStringLiteral("-");
        digits.remove(0, 1);
    }
    qsizetype point = digits.indexOf(u'.');
    QString intPart = point < 0 ? digits : digits.left(point);
    QString fracPart = point < 0 ? QString() : digits.mid(point + 1);
    if (thousands && !settings.ThousandSeparator.isNull()) {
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
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    while (n > i && text[n - 1] == u' ')
        --n;
    QByteArray plain;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        plain += char(text[i++].unicode());
    bool anyDigit = false;
    bool seenPoint = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (IsAsciiDigit(c)) {
            plain += char(c.unicode());
            anyDigit = true;
        } else if (!seenPoint && c == settings.DecimalSeparator) {
            plain += '.';
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        plain += 'e';
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            plain += char(text[i++].unicode());
        bool expDigit = false;
        for (; i < n && IsAsciiDigit(text[i]); ++i) {
            plain += char(text[i].unicode());
            expDigit = true;
        }
        if (!expDigit)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    bool ok = false;
    const double value = QString::fromLatin1(plain).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> TryStrToInt(const QString &text)
{
    return ParseInteger<int>(text);
}

std::optional<qint64> TryStrToInt64(const QString &text)
{
    return ParseInteger<qint64>(text);
}

QString FloatToStr(double value, const TKX_LocaleSettings &settings)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    // Fifteen significant digits, trailing zeros dropped.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    QString mantissa = QString::fromLatin1(buffer);
    const qsizetype e = mantissa.indexOf(u'e');
    const int exponent = mantissa.mid(e + 1).toInt();
    mantissa.truncate(e);
    QString sign;
    if (mantissa.startsWith(u'-')) {
        sign = QStringLiteral("-");
        mantissa.remove(0, 1);
    }
    QString digits = mantissa.left(1) + mantissa.mid(2); // without the point
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    if (exponent < -4 || exponent >= 15) {
        QString result = sign + digits.left(1);
        if (digits.size() > 1)
            result += settings.DecimalSeparator + digits.mid(1);
        return result + u'E' + QString::number(exponent);
    }
    QString intPart, fracPart;
    if (exponent < 0) {
        intPart = QStringLiteral("0");
        fracPart = QString(-exponent - 1, u'0') + digits;
    } else if (digits.size() > exponent + 1) {
        intPart = digits.left(exponent + 1);
        fracPart = digits.mid(exponent + 1);
    } else {
        intPart = digits + QString(exponent + 1 - digits.size(), u'0');
    }
    QString result = sign + intPart;
    if (!fracPart.isEmpty())
        result += settings.DecimalSeparator + fracPart;
    return result;
}

QString FloatToStrFixed(double value, int decimals, const TKX_LocaleSettings &settings)
{
    if (!std::isfinite(value))
        return FloatToStr(value, settings);
    return Localize(QString::number(value, 'f', qBound(0, decimals, 18)), false, settings);
}

QString FloatToStrNumber(double value, int decimals, const TKX_LocaleSettings &settings)
{
    if (!std::isfinite(value))
        return FloatToStr(value, settings);
    return Localize(QString::number(value, 'f', qBound(0, decimals, 18)), true, settings);
}
