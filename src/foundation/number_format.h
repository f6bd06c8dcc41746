#pragma once

#include <optional>

#include <QString>
#include <QStringView>

#include "foundation/locale_settings.h"

// Locale-dependent number texts. Everything goes through the program's locale settings, never
// through the machine's locale.

// The locale float conversion: optional blanks, a sign, digits with at most one decimal
// separator (the locale's), an optional exponent ("E" or "e", a sign, digits), optional blanks.
// Thousands separators are not accepted. nullopt for anything else, the empty text included.
std::optional<double> TryStrToFloat(const QString &text,
                                    const TKX_LocaleSettings &settings = LocaleSettings());
// The same on a part of a text, without a string of its own.
std::optional<double> TryStrToFloat(QStringView text, const TKX_LocaleSettings &settings = LocaleSettings());

// Whole numbers as the program reads them: optional leading blanks, a sign, then decimal digits,
// or hexadecimal digits after "$" or "0x". A decimal number must fit the type; a hexadecimal one
// may fill all its bits ("$FFFFFFFF" is -1 as an int). nullopt for anything else.
std::optional<int> TryStrToInt(const QString &text);
std::optional<int> TryStrToInt(QStringView text);
std::optional<qint64> TryStrToInt64(const QString &text);

// The general float text: the shortest form with up to 15 significant digits, the locale's
// decimal separator, no thousands separators; an exponent ("1E20", "1,5E-7") only for very
// large or very small numbers.
QString FloatToStr(double value, const TKX_LocaleSettings &settings = LocaleSettings());
// The same text as ASCII into out (room for kFloatCharsSize characters) with the decimal
// separator given; answers its length. For writers that put it straight into their bytes.
inline constexpr int kFloatCharsSize = 32;
int FloatToChars(double value, char *out, char decimalSeparator);

// Fixed number of decimals, without thousands separators (12,50).
QString FloatToStrFixed(double value, int decimals, const TKX_LocaleSettings &settings = LocaleSettings());

// Fixed number of decimals with thousands separators (1.234,50).
QString FloatToStrNumber(double value, int decimals, const TKX_LocaleSettings &settings = LocaleSettings());
