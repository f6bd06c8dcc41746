/*
 * Checks the reading and writing of numbers with the separators of the settings passed in. The
 * parsers return an optional that stays empty for text they refuse, and the formatters offer
 * general, fixed and grouped forms. FloatToStr and FloatToChars must agree on their digits, so
 * they are held against each other, and general texts are read back through TryStrToFloat.
 */
#include "foundation/number_format.h"

#include <gtest/gtest.h>

#include <limits>

TEST(NumberFormat, ReadsFloatsWithTheLocalesDecimalSeparatorOnly)
{
    const TKX_LocaleSettings de = TKX_LocaleSettings::German();
    // -1 is expected nowhere in this test, so a refused text shows up as a mismatch.
    EXPECT_EQ(TryStrToFloat(QStringLiteral("12,5"), de).value_or(-1), 12.5);
    EXPECT_EQ(TryStrToFloat(QStringLiteral(" -1,5E3 "), de).value_or(-1), -1500);
    EXPECT_EQ(TryStrToFloat(QStringLiteral("+,5"), de).value_or(-1), 0.5);
    EXPECT_EQ(TryStrToFloat(QStringLiteral("7"), de).value_or(-1), 7);
    // Grouped text such as "1.234,5" is refused although FloatToStrNumber writes that form, so its
    // output does not read back once it has a thousand separator.
    for (const char *bad : {"12.5", "1.234,5", "", " ", ",", "1,2,3", "1e", "abc", "1 2", "inf", "nan"})
        EXPECT_FALSE(TryStrToFloat(QString::fromLatin1(bad), de)) << bad;
    EXPECT_EQ(TryStrToFloat(QStringLiteral("12.5"), TKX_LocaleSettings::EnglishUS()).value_or(-1), 12.5);
}

TEST(NumberFormat, ReadsIntegers)
{
    EXPECT_EQ(TryStrToInt(QStringLiteral("42")).value_or(0), 42);
    // Blanks in front are skipped, but "7 " with one behind is refused below, unlike in
    // TryStrToFloat, which takes both.
    EXPECT_EQ(TryStrToInt(QStringLiteral("  -7")).value_or(0), -7);
    EXPECT_EQ(TryStrToInt(QStringLiteral("$FF")).value_or(0), 255);
    EXPECT_EQ(TryStrToInt(QStringLiteral("0x10")).value_or(0), 16);
    // Both ends of the int range are read, and one step further on either side is refused instead
    // of wrapping round.
    EXPECT_EQ(TryStrToInt(QStringLiteral("-2147483648")).value_or(0), std::numeric_limits<int>::min());
    EXPECT_EQ(TryStrToInt(QStringLiteral("2147483647")).value_or(0), std::numeric_limits<int>::max());
    for (const char *bad : {"2147483648", "-2147483649", "", "-", "7 ", "1.5", "12abc", "$", "+-3"})
        EXPECT_FALSE(TryStrToInt(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(TryStrToInt64(QStringLiteral("9223372036854775807")).value_or(0),
              std::numeric_limits<qint64>::max());
}

TEST(NumberFormat, HexadecimalIntegersFillAllBits)
{
    // Stored colours and flag words are written as "$" and eight digits, the sign bit included.
    const struct {
        const char *text;
        std::optional<int> value;
    } cases[] = {
        {"$FFFFFFFF", -1},
        {"$80000000", std::numeric_limits<int>::min()},
        {"$8000000F", static_cast<int>(0x8000000Fu)},
        {"0x7FFFFFFF", std::numeric_limits<int>::max()},
        {"$000000FF", 255},
        {"-$10", -16},
        {"$100000000", std::nullopt},
        {"$FG", std::nullopt},
        {"0x", std::nullopt},
    };
    // Hex digits are taken as a pattern of 32 bits, so $FFFFFFFF is -1, while a ninth digit as in
    // $100000000 is refused. A minus sign negates the value instead: -$10 is -16.
    for (const auto &c : cases)
        EXPECT_EQ(TryStrToInt(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(TryStrToInt64(QStringLiteral("$FFFFFFFFFFFFFFFF")), -1);
    // Eight digits do not reach the sign bit of 64, so this stays the positive 4294967295, where
    // TryStrToInt gives -1.
    EXPECT_EQ(TryStrToInt64(QStringLiteral("$FFFFFFFF")), 0xFFFFFFFFLL);
    EXPECT_FALSE(TryStrToInt64(QStringLiteral("9223372036854775808")));
    EXPECT_EQ(TryStrToInt64(QStringLiteral("-9223372036854775808")), std::numeric_limits<qint64>::min());
}

TEST(NumberFormat, GeneralFloatText)
{
    const TKX_LocaleSettings de = TKX_LocaleSettings::German();
    // The general form rounds to 15 significant digits and drops trailing zeros: 0.1 + 0.2 is
    // slightly more than 0.3 as a double and still gives "0,3". The exponent form starts at 1E15
    // and is also used for 0.00001 and smaller. The choice follows rounding, so 999999999999999.9,
    // which rounds up to sixteen places, becomes "1E15".
    struct Case {
        double value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {1.5, "1,5"},
        {-1234.5, "-1234,5"},
        {0.1 + 0.2, "0,3"},
        {100, "100"},
        {1e14, "100000000000000"},
        {1e15, "1E15"},
        {0.0001, "0,0001"},
        {0.00001, "1E-5"},
        {1.25e-7, "1,25E-7"},
        {45356.5, "45356,5"},
        {1.0 / 3, "0,333333333333333"},
        {45677.333333333333, "45677,3333333333"},
        {-0.5, "-0,5"},
        {-2.5e-5, "-2,5E-5"},
        {123456789012345.6, "123456789012346"},
        {999999999999999.9, "1E15"},
        {1e-300, "1E-300"},
        {1.7976931348623157e308, "1,79769313486232E308"},
        {5e-324, "4,94065645841247E-324"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FloatToStr(c.value, de), QString::fromLatin1(c.text)) << c.value;
    // The text reads back to the same number wherever 15 digits suffice.
    for (double v : {1.5, -1234.5, 0.0001, 1.25e-7, 45356.123456789}) {
        EXPECT_DOUBLE_EQ(TryStrToFloat(FloatToStr(v, de), de).value_or(0), v);
    }
}

TEST(NumberFormat, FloatCharsAreTheGeneralTextWithTheSeparatorGiven)
{
    TKX_LocaleSettings dot = TKX_LocaleSettings::German();
    dot.DecimalSeparator = u'.';
    TKX_LocaleSettings middleDot = dot;
    // This separator lies outside ASCII, so FloatToStr must also manage one that is not a plain
    // ASCII character.
    middleDot.DecimalSeparator = QChar(0x00B7);
    for (double v : {0.0, -1234.5, 1.25e-7, 45677.333333333333, 1e15, -2.5e-5, 1.7976931348623157e308}) {
        char text[kFloatCharsSize];
        const int length = FloatToChars(v, text, '.');
        // The text is taken by the returned length, not up to a terminator; kFloatCharsSize has to
        // cover the longest form with sign and exponent.
        EXPECT_EQ(QString::fromLatin1(text, length), FloatToStr(v, dot)) << v;
        // Replacing every dot is exact here because the general form has no thousand separators,
        // so the only dot is the decimal one.
        EXPECT_EQ(FloatToStr(v, middleDot), FloatToStr(v, dot).replace(u'.', QChar(0x00B7))) << v;
    }
    EXPECT_EQ(FloatToStr(-1.5, dot), QStringLiteral("-1.5"));
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN(), dot), QStringLiteral("NAN"));
    EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity(), dot), QStringLiteral("-INF"));
}

TEST(NumberFormat, FixedAndGroupedTexts)
{
    const TKX_LocaleSettings de = TKX_LocaleSettings::German();
    EXPECT_EQ(FloatToStrNumber(1234.5, 2, de), QStringLiteral("1.234,50"));
    // Groups of three are counted leftwards from the decimal separator and the fraction is rounded
    // to the digits asked for, so .891 becomes 89. The minus sign does not count as a place.
    EXPECT_EQ(FloatToStrNumber(-1234567.891, 2, de), QStringLiteral("-1.234.567,89"));
    EXPECT_EQ(FloatToStrNumber(0, 2, de), QStringLiteral("0,00"));
    EXPECT_EQ(FloatToStrNumber(999, 0, de), QStringLiteral("999"));
    EXPECT_EQ(FloatToStrFixed(1234.5, 2, de), QStringLiteral("1234,50"));
    EXPECT_EQ(FloatToStrNumber(1234.5, 2, TKX_LocaleSettings::EnglishUS()), QStringLiteral("1,234.50"));
    TKX_LocaleSettings none = de;
    // A null QChar turns grouping off; it must not end up as a character between the digits.
    none.ThousandSeparator = QChar();
    EXPECT_EQ(FloatToStrNumber(1234.5, 1, none), QStringLiteral("1234,5"));
}
