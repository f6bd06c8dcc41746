/*
 * Checks the conversions between stored or typed texts and numbers, times, dates, link types,
 * fonts and semicolon lists. Most tests walk a table of inputs and results, with the input text
 * printed on failure. The fixture puts German settings and a fixed clock in place, because the
 * decimal sign, the date separator and the current year all change what a text means. Where a
 * value is both written and read, the tests check the round trip and also fixed texts or codes,
 * since a round trip alone would pass if both directions changed together.
 */
#include "foundation/conversion_helpers.h"

#include <gtest/gtest.h>

#include "foundation/clock.h"
#include "foundation/color_table.h"
#include "foundation/date_helpers.h"
#include "foundation/locale_settings.h"

namespace
{

// German settings and a fixed "now" (5 March 2024) for every test.
class ConversionTest : public ::testing::Test
{
protected:
    ConversionTest()
        : m_clock(EncodeDate(2024, 3, 5) + 0.5), m_scope(&m_clock), m_locale(TKX_LocaleSettings::German())
    {
    }

    // The clock must be declared before the scope that points to it: it is then built first and
    // destroyed last, after the scope has put the earlier clock back.
    TKX_FixedClock m_clock;
    TKX_ClockScope m_scope;
    TKX_LocaleSettingsScope m_locale;
};

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST_F(ConversionTest, StrToIntSafe)
{
    // Letters after a number are tolerated, so 12abc gives 12, but a second sign is not: +-3 and
    // -12- give the default. So does 99999999999, which does not fit an int.
    struct Case {
        const char *text;
        int def, expected;
    } cases[] = {
        {"12abc", 5, 12}, {"abc", 5, 5},         {"", 5, 5},
        {" -7 ", 0, -7},  {"+-3", 9, 9},         {"-12-", 0, 0},
        {"$1F", 0, 31},   {"99999999999", 4, 4}, {"42", 0, 42},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StrToIntSafe(S(c.text), c.def), c.expected) << c.text;
}

TEST_F(ConversionTest, StrToFloatSafeUnderGermanAndEnglishLocales)
{
    // With a comma present the comma is the decimal sign and points are dropped, so 1,234.5 is
    // read as 1,2345. A single point without a comma is taken as the decimal sign, while two
    // points are both dropped and 1.2.3 gives 123.
    struct Case {
        const char *text;
        double expected;
    } german[] = {
        {"", 0},  {"12,50", 12.5}, {"1.5", 1.5},   {"1.234,5", 1234.5}, {"1.234", 1.234}, {"1,234.5", 1.2345},
        {"a", 0}, {"1.2.3", 123},  {"-0,5", -0.5},
    };
    for (const Case &c : german)
        EXPECT_DOUBLE_EQ(StrToFloatSafe(S(c.text)), c.expected) << c.text;

    // Replaces the German settings until the end of this test; 1,234.5 now means 1234.5.
    TKX_LocaleSettingsScope english(TKX_LocaleSettings::EnglishUS());
    EXPECT_DOUBLE_EQ(StrToFloatSafe(S("1,5")), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloatSafe(S("1,234.5")), 1234.5);
    EXPECT_DOUBLE_EQ(StrToFloatSafe(S("1250,50")), 1250.5);
}

TEST_F(ConversionTest, NumbersReadFromPartsOfATextAsFromStringsOfTheirOwn)
{
    // Each text stands between other characters, as a value in its file line does.
    const char *texts[] = {"", "12abc", " -7 ", "+-3", "$1F", "99999999999", "42", "12,50", "1.5", "1.234,5",
                           "1,234.5", "a", "1.2.3", "-0,5", "45677,3333333333", "\t8\t", "0x10", "1e3", "1,5E-7"};
    for (const char *text : texts) {
        const QString line = QStringLiteral("Key=") + S(text) + QStringLiteral("1.2,9x");
        // Skips the 4 characters of "Key=" and stops before the tail. A reader that ignored the
        // length would run on into "1.2,9x" and turn 42 into 421 or more. The view borrows the
        // characters of line, which has to outlive it.
        const QStringView view = QStringView(line).sliced(4, S(text).size());
        EXPECT_EQ(StrToIntSafe(view, -99), StrToIntSafe(S(text), -99)) << text;
        EXPECT_EQ(StrToFloatSafe(view), StrToFloatSafe(S(text))) << text;
    }
    // The loop only compares the two ways of reading with each other; these lines pin the values
    // themselves.
    EXPECT_EQ(StrToIntSafe(QStringView(u"12abc"), 5), 12);
    EXPECT_EQ(StrToFloatSafe(QStringView(u"45677,3333333333")), 45677.3333333333);
    EXPECT_EQ(StrToFloatSafe(QStringView(u"1.234,5")), 1234.5);
    EXPECT_EQ(StrToFloatSafe(QStringView(u"1.5")), 1.5);
    TKX_LocaleSettingsScope english(TKX_LocaleSettings::EnglishUS());
    EXPECT_EQ(StrToFloatSafe(QStringView(u"1,234.5")), 1234.5);
    EXPECT_EQ(StrToFloatSafe(QStringView(u"1250,50")), 1250.5);
}

TEST_F(ConversionTest, StrToFloatFixDecimal)
{
    // The German settings want a comma, so 12.5 is read as 12,5. The default of -1 turns a failed
    // conversion into a plain mismatch.
    EXPECT_EQ(StrToFloatFixDecimal(S("12,5")).value_or(-1), 12.5);
    EXPECT_EQ(StrToFloatFixDecimal(S("12.5")).value_or(-1), 12.5);
    EXPECT_FALSE(StrToFloatFixDecimal(S("1.234.5"))); // only the first "." is replaced
    EXPECT_FALSE(StrToFloatFixDecimal(S("")));
    EXPECT_FALSE(StrToFloatFixDecimal(S("12."))); // the last character is not looked at
    EXPECT_FALSE(StrToFloatFixDecimal(S("x")));
}

TEST_F(ConversionTest, RoundValueRoundsHalvesToEven)
{
    EXPECT_EQ(RoundValue(2.5), 2);
    EXPECT_EQ(RoundValue(3.5), 4);
    EXPECT_EQ(RoundValue(-2.5), -2);
    EXPECT_EQ(RoundValue(2.4999), 2);
    // A value beyond the range of qint64 gives its largest number and NaN gives 0, so no undefined
    // cast takes place.
    EXPECT_EQ(RoundValue(1e300), std::numeric_limits<qint64>::max());
    EXPECT_EQ(RoundValue(std::nan("")), 0);
}

TEST_F(ConversionTest, StrToTimeSafeAcceptsOtherSeparators)
{
    const TDateTime halfPastEight = EncodeTime(8, 30, 0);
    for (const char *text : {"8.30", "8'30", "8 30", "8:30", " 8:30 "})
        EXPECT_DOUBLE_EQ(StrToTimeSafe(S(text)), halfPastEight) << text;
    EXPECT_DOUBLE_EQ(StrToTimeSafe(S("8")), EncodeTime(8, 0, 0));
    EXPECT_EQ(StrToTimeSafe(S("x")), 0.0);
    // Invalid times give 0.0, which a caller cannot tell from midnight.
    EXPECT_EQ(StrToTimeSafe(S("25:00")), 0.0);
}

TEST_F(ConversionTest, StrToQuarterHourTime)
{
    // Minutes go to the nearest quarter: 7:52 is 7 past 7:45 and goes down, 7:53 goes up to 8:00.
    // From 23:53 on the result stays 23:45 and does not run into the next day. An unusable text
    // gives 8:00, but an empty one 0:00. Without a separator, 730 is 7:30 and 123 is 12:30, the
    // lone 3 counting as tens of minutes.
    struct Case {
        const char *text;
        int hour, minute;
    } cases[] = {
        {"7:52", 7, 45},   {"7:53", 8, 0},    {"0:07", 0, 0},    {"0:08", 0, 15}, {"8:15", 8, 15},
        {"8:22", 8, 15},   {"8:23", 8, 30},   {"8:37", 8, 30},   {"8:38", 8, 45}, {"25", 8, 0},
        {"abc", 8, 0},     {"", 0, 0},        {"8", 8, 0},       {"1", 1, 0},     {"12", 12, 0},
        {"730", 7, 30},    {"123", 12, 30},   {"1745", 17, 45},  {"0800", 8, 0},  {"17456", 17, 45},
        {"23:52", 23, 45}, {"23:53", 23, 45}, {"23:59", 23, 45}, {"9x", 8, 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(StrToQuarterHourTime(S(c.text)), EncodeTime(c.hour, c.minute, 0)) << c.text;
    // Seconds are kept.
    EXPECT_DOUBLE_EQ(StrToQuarterHourTime(S("7:52:30")), EncodeTime(7, 45, 30));
}

TEST_F(ConversionTest, StrToDateLoose)
{
    // When the text is no date for the locale, its digits are split into day, month and year, with
    // two digits taken only where they fit. 4512 becomes 4, 5 and 12 since there is no day 45, and
    // 1513 becomes 15, 1 and 3 since there is no month 13. A day past the end of its month gives
    // the last millisecond of that month.
    struct Case {
        const char *text;
        TDateTime expected;
    } cases[] = {
        {"", 0},
        {"0", 0},
        {"15.03.2024", EncodeDate(2024, 3, 15)},
        {"15.03.2024 Montag", EncodeDate(2024, 3, 15)},
        {"150324", EncodeDate(2024, 3, 15)},
        {"050324", EncodeDate(2024, 3, 5)},
        {"1503", EncodeDate(2011, 3, 15)}, // default year
        {"15", EncodeDate(2011, 7, 15)},   // default month and year
        {"4512", EncodeDate(2012, 5, 4)},
        {"15122024", EncodeDate(2024, 12, 15)},
        {"15/13", EncodeDate(2003, 1, 15)}, // "/" is no German date separator: digits 1513
        {"150399", EncodeDate(1999, 3, 15)},
        {"1503123", EncodeDate(2123, 3, 15)},
        {"31.02.2024", EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999)},
        {"5.3.", EncodeDate(2011, 3, 5)},
        {"Montag", 0},
        {"150", 0}, // month 0
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(StrToDateLoose(S(c.text), 2011, 7), c.expected) << c.text;

    // A missing default gives no date rather than an invalid one.
    EXPECT_EQ(StrToDateLoose(S("1503"), 0, 0), 0.0);
    // The locale conversion comes first and knows two-part dates.
    EXPECT_DOUBLE_EQ(StrToDateLoose(S("5.3"), 2011, 7), EncodeDate(2024, 3, 5));
    // Month and year come from the fixed clock, March 2024.
    EXPECT_DOUBLE_EQ(StrToDateDefaultNow(S("15")), EncodeDate(2024, 3, 15));
}

TEST_F(ConversionTest, SecondFieldAndMinMax)
{
    EXPECT_EQ(SecondFieldToFloat(S("Arial;8;clBlack;")).value_or(-1), 8);
    EXPECT_EQ(SecondFieldToFloat(S("Arial;8,5;x")).value_or(-1), 8.5);
    // The second field counts only when a ";" closes it, so "Arial;8" has no value.
    EXPECT_FALSE(SecondFieldToFloat(S("Arial")));
    EXPECT_FALSE(SecondFieldToFloat(S("Arial;8")));
    EXPECT_FALSE(SecondFieldToFloat(S("Arial;;")));
    EXPECT_EQ(MaxFloat(1, 2), 2);
    EXPECT_EQ(MinFloat(1, 2), 1);
    EXPECT_TRUE(IsDigitChar(u'7'));
    EXPECT_TRUE(IsDigitChar(QChar(0x0663))); // Arabic-Indic three
    EXPECT_FALSE(IsDigitChar(u'a'));
    EXPECT_FALSE(IsDigitChar(u'.'));
}

TEST_F(ConversionTest, BooleansPatternsAlignments)
{
    // An empty text is true as well; of the texts tried here only "0" is false.
    EXPECT_TRUE(DigitToBool(QString()));
    EXPECT_TRUE(DigitToBool(S("x")));
    EXPECT_FALSE(DigitToBool(S("0")));
    EXPECT_EQ(BoolToDigit(true), S("1"));
    EXPECT_EQ(BoolToDigit(false), S("0"));

    // The round trip needs eight different styles for 0 to 7; numbers outside that range become
    // bsSolid.
    for (int i = 0; i <= 7; ++i)
        EXPECT_EQ(PatternToInt(IntToPattern(i)), i);
    EXPECT_EQ(IntToPattern(8), bsSolid);
    EXPECT_EQ(IntToPattern(-1), bsSolid);

    // The combined flags show which one wins: 16 goes before 2, and 4 before 64.
    const int indexes[][2] = {{32, 6}, {16 | 2, 5}, {8, 4}, {4, 3},     {2, 2},
                              {64, 1}, {1, 0},      {0, 0}, {64 | 4, 3}};
    for (const auto &c : indexes)
        EXPECT_EQ(AlignmentToIndex(c[0]), c[1]) << c[0];
    for (int index = 1; index <= 6; ++index)
        EXPECT_EQ(AlignmentToIndex(IndexToAlignment(index)), index);
    // An index outside 1 to 6 gives alignment 1, which maps back to index 0.
    EXPECT_EQ(IndexToAlignment(0), 1);
    EXPECT_EQ(IndexToAlignment(7), 1);
}

TEST_F(ConversionTest, LinkCodesRoundTrip)
{
    for (int type = 0; type <= 3; ++type) {
        EXPECT_EQ(FileCodeToLinkType(LinkTypeToFileCode(type)), type);
        const auto [pred, succ] = LinkSidesFromType(type);
        EXPECT_EQ(LinkTypeFromSides(pred, succ), type);
    }
    // Type: predecessor side, successor side (4 start, 5 end), stored code.
    const int table[][4] = {{0, 5, 4, 2}, {1, 4, 4, 0}, {2, 5, 5, 3}, {3, 4, 5, 1}};
    // Pins the codes themselves, which the loop above cannot do: it would also pass if two codes
    // were swapped in both directions.
    for (const auto &row : table) {
        EXPECT_EQ(LinkTypeFromSides(row[1], row[2]), row[0]);
        EXPECT_EQ(LinkTypeToFileCode(row[0]), row[3]);
    }
    // Unknown is 6 for a type and for a side, but -1 for a stored code. One unknown side makes the
    // whole type unknown.
    EXPECT_EQ(LinkTypeToFileCode(6), -1);
    EXPECT_EQ(FileCodeToLinkType(-1), 6);
    EXPECT_EQ(LinkTypeFromSides(6, 4), 6);
    EXPECT_EQ(LinkSidesFromType(6), std::make_pair(6, 6));
}

TEST_F(ConversionTest, FontTextsBothWays)
{
    TKX_Font font;
    font.Name = S("Arial");
    font.Size = 10;
    font.Color = clRed;
    font.Style = fsBold | fsItalic;
    EXPECT_EQ(FontToText(font), S("Arial;10;clRed;Fett,Kursiv"));
    font.Style = 0;
    font.Color = RGBColor(1, 2, 3);
    // The last ";" is written even without a style, because TextToFont takes over a colour only
    // when a ";" follows it.
    EXPECT_EQ(FontToText(font), S("Arial;10;$00030201;"));

    TKX_Font read;
    ASSERT_TRUE(TextToFont(read, S("Times New Roman;12;clBlue;Unterstrichen,Fett")));
    EXPECT_EQ(read.Name, S("Times New Roman"));
    EXPECT_EQ(read.Size, 12);
    EXPECT_EQ(read.Color, clBlue);
    EXPECT_EQ(read.Style, fsBold | fsUnderline);

    // Every font text reads back to the font it came from.
    for (int style = 0; style < 16; ++style) {
        // The four style flags give 16 combinations; odd ones use a named colour and even ones a
        // hex value, so both notations are read back.
        TKX_Font f;
        f.Name = S("Courier New");
        f.Size = 9;
        f.Color = style % 2 ? clWindowText : RGBColor(10, 200, 30);
        f.Style = style;
        TKX_Font back;
        ASSERT_TRUE(TextToFont(back, FontToText(f)));
        EXPECT_EQ(back, f) << FontToText(f).toStdString();
    }
}

TEST_F(ConversionTest, TextToFontKeepsWhatTheTextLeavesOut)
{
    TKX_Font font;
    font.Name = S("Verdana");
    font.Color = clGreen;
    font.Style = fsBold;
    // Empty name and colour fields leave the font's own values, but the style is replaced
    // outright: fsBold does not survive, and a text without a style field sets it to 0.
    ASSERT_TRUE(TextToFont(font, S(";14;;Kursiv")));
    EXPECT_EQ(font.Name, S("Verdana"));
    EXPECT_EQ(font.Size, 14);
    EXPECT_EQ(font.Color, clGreen);
    EXPECT_EQ(font.Style, fsItalic);

    ASSERT_TRUE(TextToFont(font, S("Arial;8;clRed"))); // no closing ";": the colour stays
    EXPECT_EQ(font.Color, clGreen);
    EXPECT_EQ(font.Style, 0);
    ASSERT_TRUE(TextToFont(font, S("Arial;8;$000000FF;")));
    EXPECT_EQ(font.Color, clRed);
    ASSERT_TRUE(TextToFont(font, S("Arial;8;255;")));
    EXPECT_EQ(font.Color, clRed);

    // An empty text is a success that changes nothing. A bad size, an unknown colour or a missing
    // size is a failure, and the font stays as it was.
    const TKX_Font before = font;
    EXPECT_TRUE(TextToFont(font, QString()));
    EXPECT_FALSE(TextToFont(font, S("Arial;x;clRed;")));
    EXPECT_FALSE(TextToFont(font, S("Arial;8;clNoSuchColour;")));
    EXPECT_FALSE(TextToFont(font, S("Arial")));
    EXPECT_EQ(font, before);
}

TEST_F(ConversionTest, FontTagsBothWays)
{
    const QString tagged = MakeFontTag(S("Beton"), S("Arial"), 9, 255, fsBold | fsUnderline);
    EXPECT_EQ(tagged, S("Beton{FONT ;Arial;9;255;fsBold,fsUnderline}"));
    EXPECT_TRUE(HasFontTag(tagged));

    TKX_FontTag parts;
    ASSERT_TRUE(ParseFontTag(tagged, parts));
    EXPECT_EQ(parts.PlainText, S("Beton"));
    EXPECT_EQ(parts.FontName, S("Arial"));
    EXPECT_EQ(parts.Size, 9);
    EXPECT_EQ(parts.Color, 255);
    EXPECT_EQ(parts.Style, fsBold | fsUnderline);

    // Tags store the colour as a signed decimal, so the system colour 0x80000008 appears as
    // -2147483640. The style names also differ from the German ones in font texts.
    EXPECT_EQ(MakeFontTag(S(""), S("Arial"), 8, clWindowText, 15),
              S("{FONT ;Arial;8;-2147483640;fsBold,fsItalic,fsUnderline,fsStrikeout}"));
    ASSERT_TRUE(ParseFontTag(S("x{FONT ;Arial;8;-2147483640;fsStrikeout}trailing"), parts));
    EXPECT_EQ(parts.Color, clWindowText);
    EXPECT_EQ(parts.Style, fsStrikeOut);

    // A text without a tag is parsed successfully; the empty font name or HasFontTag tells that
    // none was there.
    ASSERT_TRUE(ParseFontTag(S("plain text"), parts));
    EXPECT_EQ(parts.PlainText, S("plain text"));
    EXPECT_TRUE(parts.FontName.isEmpty());
    EXPECT_FALSE(HasFontTag(S("plain text")));

    // The tag is the last "{FONT": one inside the text stays text.
    ASSERT_TRUE(ParseFontTag(S("Bau {FONT ;X;20;0;} AG{FONT ;Arial;9;255;fsBold}"), parts));
    EXPECT_EQ(parts.PlainText, S("Bau {FONT ;X;20;0;} AG"));
    EXPECT_EQ(parts.FontName, S("Arial"));
    EXPECT_EQ(parts.Size, 9);

    EXPECT_FALSE(ParseFontTag(S("a{FONT ;Arial;big;0;}"), parts));
    EXPECT_FALSE(ParseFontTag(S("a{FONT ;Arial;8;red;}"), parts));
}

TEST_F(ConversionTest, FontFromTag)
{
    TKX_Font font;
    font.Name = S("Verdana");
    font.Size = 12;
    font.Style = fsItalic;
    ASSERT_TRUE(FontFromTag(S("Beton{FONT ;Arial;9;255;fsBold}"), font));
    EXPECT_EQ(font.Name, S("Arial"));
    EXPECT_EQ(font.Size, 9);
    EXPECT_EQ(font.Color, 255);
    EXPECT_EQ(font.Style, fsBold);

    // Without a tag the call still succeeds, keeping the name but setting size, colour and style
    // to 0. A caller that wants to keep its font has to test for the tag first.
    ASSERT_TRUE(FontFromTag(S("no tag"), font));
    EXPECT_EQ(font.Name, S("Arial"));
    EXPECT_EQ(font.Size, 0);
    EXPECT_EQ(font.Color, 0);
    EXPECT_EQ(font.Style, 0);

    const TKX_Font before = font;
    EXPECT_FALSE(FontFromTag(S("x{FONT ;Arial;?;0;}"), font));
    EXPECT_EQ(font, before);
}

TEST_F(ConversionTest, SplitSemicolonList)
{
    // The old entry shows that the list is replaced, not added to.
    QStringList list{S("old")};
    SplitSemicolonList(S("a;b c;\"d;e\""), list);
    EXPECT_EQ(list, (QStringList{S("a"), S("b"), S("c"), S("d;e")}));

    SplitSemicolonList(S("\"(at) Arbeitstage\";\"(kt) Kalendertage\";\"say \"\"hi\"\"\""), list);
    EXPECT_EQ(list, (QStringList{S("(at) Arbeitstage"), S("(kt) Kalendertage"), S("say \"hi\"")}));

    // A closing ";" opens one more, empty item, whereas a text of blanks alone has no items.
    SplitSemicolonList(S("a;"), list);
    EXPECT_EQ(list, (QStringList{S("a"), QString()}));
    SplitSemicolonList(S("a;;b"), list);
    EXPECT_EQ(list, (QStringList{S("a"), QString(), S("b")}));
    SplitSemicolonList(S("  "), list);
    EXPECT_TRUE(list.isEmpty());
    SplitSemicolonList(S("\"open"), list);
    EXPECT_EQ(list, (QStringList{S("open")}));
    // A NUL character ends the text, as it ends a C string.
    SplitSemicolonList(QStringLiteral("a;b") + QChar(0) + QStringLiteral(";c"), list);
    EXPECT_EQ(list, (QStringList{S("a"), S("b")}));
    SplitSemicolonList(QString(QChar(0)) + QStringLiteral("x"), list);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(ConversionTest, JoinSemicolonListIsReadBackBySplit)
{
    struct Case {
        QStringList items;
        QString text;
    };
    // A single empty item is written as a pair of quotes because an empty text reads back as no
    // items; two empty items need only the ";" between them. Blanks, semicolons and quotes cause
    // an item to be quoted, with inner quotes doubled.
    const Case table[] = {
        {{}, QString()},
        {{QString()}, S("\"\"")},
        {{QString(), QString()}, S(";")},
        {{S("Gewerk=Maurer"), QString(), QString()}, S("Gewerk=Maurer;;")},
        {{S("Firma=Bau AG"), S("a;b"), S("say \"hi\"")}, S("\"Firma=Bau AG\";\"a;b\";\"say \"\"hi\"\"\"")},
    };
    for (const Case &c : table) {
        EXPECT_EQ(JoinSemicolonList(c.items), c.text);
        QStringList back;
        SplitSemicolonList(c.text, back);
        EXPECT_EQ(back, c.items) << c.text.toStdString();
    }
}
