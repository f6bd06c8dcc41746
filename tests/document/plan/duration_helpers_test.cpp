/*
 * Checks the text helpers of the plan: reading durations and quantities typed by a user, and
 * recognising, comparing, loading and writing RTF. Most tests pass a string and compare the
 * result, without creating a bar document, since the members used are static. The loading tests
 * share one text document across several loads, so each load must replace what the one before
 * left. The last test measures text width through a TKX_RichEdit object.
 */
#include "document/plan/bar_document.h"
#include "document/plan/duration_helpers.h"
#include "document/plan/rich_edit.h"
#include "foundation/locale_settings.h"

#include <QTextDocument>

#include <gtest/gtest.h>

// The number must come first, with an optional known unit after it; blanks around the text and
// between the two are allowed. Text that doesn't fit yields 0 instead of an error: "12 Tage" has
// an unknown unit and "at12" starts with the unit.
TEST(DurationHelpers, ParseDurationText)
{
    struct Case {
        const char *text;
        int value;
    } cases[] = {
        {"12 at", 12},  {"12", 12},    {"480 am", 480}, {"3at", 3},     {"x", 0},
        {"", 0},        {"7 kt", 7},   {"15 tt", 15},   {"90 km", 90},  {"30 tm", 30},
        {"12 Tage", 0}, {" 5 at ", 5}, {"at12", 0},     {"1234", 1234},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseDurationText(QString::fromUtf8(c.text)), c.value) << c.text;
    // The static member must agree with the free function.
    EXPECT_EQ(TKX_BarDocument::ParseDurationText(QStringLiteral("12 at")), 12);
}

// Text is plain unless a number is followed by a known unit. So "12" alone and "at 5" count as
// plain, while "12at" doesn't, even without a blank.
TEST(DurationHelpers, IsPlainDurationText)
{
    struct Case {
        const char *text;
        bool plain;
    } cases[] = {
        {"12at", false},  {"12", true},      {"at", true},    {"at 5", true},  {"12 kt", false},
        {"12 tt", false}, {"480 am", false}, {"5 km", false}, {"5 tm", false}, {"", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsPlainDurationText(QString::fromUtf8(c.text)), c.plain) << c.text;
}

TEST(DurationHelpers, ParseQuantityText)
{
    const QString unit = QStringLiteral("m");
    EXPECT_DOUBLE_EQ(ParseQuantityText(QStringLiteral("250 m"), unit), 250.0);
    EXPECT_DOUBLE_EQ(ParseQuantityText(QStringLiteral("250 m/Tag"), unit), 250.0);
    // The comma is read as the decimal separator. A unit or a "/Tag" suffix is dropped before
    // conversion, and text without a number gives 0.
    EXPECT_DOUBLE_EQ(ParseQuantityText(QStringLiteral("12,5 m"), unit), 12.5);
    EXPECT_DOUBLE_EQ(ParseQuantityText(QStringLiteral("17"), unit), 17.0);
    EXPECT_DOUBLE_EQ(ParseQuantityText(QStringLiteral("viel m"), unit), 0.0);
    EXPECT_DOUBLE_EQ(ParseQuantityText(QStringLiteral("40/Tag"), QString()), 40.0);
}

TEST(RichTextHelpers, IsRtfText)
{
    EXPECT_TRUE(TKX_BarDocument::IsRtfText(QStringLiteral("{\\rtf1\\ansi x}")));
    // The \rtf1 control word alone isn't enough; \ansi has to follow it.
    EXPECT_FALSE(TKX_BarDocument::IsRtfText(QStringLiteral("{\\rtf1 x}")));
    EXPECT_FALSE(TKX_BarDocument::IsRtfText(QStringLiteral("Text")));
}

TEST(RichTextHelpers, IsEmptyRtf)
{
    // An RTF frame with a font table and a paragraph but no visible text, ending in a NUL
    // character that must not count as content.
    const QString variantA =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil "
                       "Tahoma;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs16 \r\n\\par }\r\n") +
        QChar(0);
    const QString variantD =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\"
                       "fcharset0 Arial;}}\r\n{\\colortbl ;\\red0\\green0\\blue0;}\r\n\\viewkind4"
                       "\\uc1\\pard\\cf1\\fs16 \r\n\\par }\r\n");
    EXPECT_TRUE(TKX_BarDocument::IsEmptyRtf(QString()));
    EXPECT_TRUE(TKX_BarDocument::IsEmptyRtf(QStringLiteral("   \r\n ")));
    EXPECT_TRUE(TKX_BarDocument::IsEmptyRtf(variantA));
    // Lowercasing alters just the font name here; together with the added blanks it shows that
    // case and trailing space don't matter.
    EXPECT_TRUE(TKX_BarDocument::IsEmptyRtf(variantD.toLower() + QStringLiteral("  ")));
    QTextDocument empty;
    QString written;
    // The helper's own output for an empty document must also be recognised as empty, or a blank
    // note would look filled after being written.
    TKX_BarDocument::GetRichEditPlainText(empty, written);
    EXPECT_TRUE(TKX_BarDocument::IsEmptyRtf(written));

    QString oneCharacter = variantA;
    // Puts one visible character into the otherwise empty frame. If the pattern didn't match, the
    // text would stay empty and the next check would fail.
    oneCharacter.replace(QStringLiteral("\\fs16 \r\n"), QStringLiteral("\\fs16 x\r\n"));
    EXPECT_FALSE(TKX_BarDocument::IsEmptyRtf(oneCharacter));
    EXPECT_FALSE(TKX_BarDocument::IsEmptyRtf(QStringLiteral("x")));
}

TEST(RichTextHelpers, SameRtfText)
{
    const QString rtf =
        QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 \\b Halle\\b0  Nord\\par}");
    // The formatting is removed and case is ignored. Of the two blanks after \b0, the first ends
    // the control word and the second is text, so the content reads "Halle Nord".
    EXPECT_TRUE(TKX_BarDocument::SameRtfText(rtf, QStringLiteral("halle nord")));
    EXPECT_TRUE(TKX_BarDocument::SameRtfText(QString(), QString()));
    EXPECT_FALSE(TKX_BarDocument::SameRtfText(rtf, QStringLiteral("Halle Süd")));
    EXPECT_FALSE(TKX_BarDocument::SameRtfText(rtf, QString()));
}

TEST(RichTextHelpers, LoadAndReadBack)
{
    QTextDocument edit;
    edit.setPlainText(QStringLiteral("alt"));
    TKX_BarDocument::LoadRichEditText(edit, QString(), false);
    EXPECT_TRUE(edit.isEmpty());

    // With true as the last argument the markup is kept literally; with false it is interpreted,
    // and the escape \'fc becomes ü. Text that isn't RTF loads unchanged either way.
    TKX_BarDocument::LoadRichEditText(edit, QStringLiteral("{\\rtf1\\ansi \\b Grün\\b0\\par}"), true);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("{\\rtf1\\ansi \\b Grün\\b0\\par}"));
    TKX_BarDocument::LoadRichEditText(edit, QStringLiteral("{\\rtf1\\ansi \\b Gr\\'fcn\\b0\\par}"), false);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Grün"));
    TKX_BarDocument::LoadRichEditText(edit, QStringLiteral("nur Text"), false);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("nur Text"));

    QString rtf;
    // The helper writes RTF with a header, not bare text, so the result has to pass through the
    // loader again to recover the words.
    TKX_BarDocument::GetRichEditPlainText(edit, rtf);
    EXPECT_TRUE(rtf.startsWith(QLatin1String("{\\rtf1\\ansi\\ansicpg1252")));
    QTextDocument copy;
    TKX_BarDocument::LoadRichEditText(copy, rtf, false);
    EXPECT_EQ(copy.toPlainText(), QStringLiteral("nur Text"));
}

TEST(RichTextHelpers, RequiredWidthFollowsTheWidestLine)
{
    TKX_RichEdit edit;
    EXPECT_EQ(edit.GetRequiredWidth(), 0);
    edit.LoadText(QStringLiteral("kurz"), true);
    const int narrow = edit.GetRequiredWidth();
    EXPECT_GT(narrow, 20);
    edit.LoadText(QStringLiteral("kurz\neine deutlich längere Zeile\nkurz"), true);
    const int wide = edit.GetRequiredWidth();
    EXPECT_GT(wide, narrow);
    // The \fs value counts half points, so 48 means 24 point type, and the same word needs more
    // room.
    edit.LoadText(QStringLiteral("{\\rtf1\\ansi\\fs48 kurz\\par}"), false);
    EXPECT_GT(edit.GetRequiredWidth(), narrow);
    edit.LoadText(QString(1000, QLatin1Char('x')), true);
    const int capped = edit.GetRequiredWidth();
    edit.LoadText(QString(200, QLatin1Char('x')), true);
    // Lines of 1000 and 200 characters give the same width, so the result is capped at a limit
    // that 200 characters already reach.
    EXPECT_EQ(capped, edit.GetRequiredWidth());
}
