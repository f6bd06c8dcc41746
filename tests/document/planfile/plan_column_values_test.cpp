#include "document/planfile/plan_file_reader.h"
#include "plan_file_fixture.h"

#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"

#include <gtest/gtest.h>

using namespace planfiletest;

namespace
{

// A plan whose rows 1, 2, … hold one bar each with the given free-text column values ("Spalte5",
// "Bemerkung"), as the file's lines hold them (Windows-1252).
QByteArray PlanWithValues(const std::vector<QByteArray> &values)
{
    QByteArray plan =
        "[System]\r\nType=Brentwick Korvina\r\nVersion=3.0\r\n\r\n"
        "[Layer0]\r\nName=Soll\r\n\r\n"
        "[Projektkopf]\r\nDatumVon=01.03.2024\r\nDatumBis=28.06.2024\r\nZEILENZEHLER=200\r\n\r\n";
    for (size_t i = 0; i < values.size(); ++i) {
        const QByteArray row = QByteArray::number(qulonglong(i + 1));
        plan += "[Item" + row + "_0]\r\nSpalte1=Vorgang " + row + "\r\nSpalte5=" + values[i] +
                "\r\nDTBalkenVom=45355,3333333333\r\nDTBalkenBis=45355,7083333333\r\nBalkenTyp=0\r\n\r\n";
    }
    return plan;
}

const TKX_CalendarField &FreeText(const TKX_BarDocument &document, int row)
{
    const TKX_BarNode *bar = document.Layers().GetItem(0)->GetRow(row)->GetMainBar();
    return *bar->FieldValues().FindByName(QStringLiteral("Spalte5"));
}

} // namespace

// Column values are read from the line as they stand unless they hold a line-break mark or the
// old font name: each reads to the texts, font and kind its stored form gives.
TEST(PlanColumnValuesTest, ValuesReadToTheirTextsFontAndKind)
{
    struct Case {
        const char *what;
        QByteArray line;
        QString value;
        QString plain;
        QString font;
        int size;
        int dataType;
    } cases[] = {
        {"own tag", "Beton{FONT ;Tahoma;9;255;fsBold}", "Beton{FONT ;Tahoma;9;255;fsBold}", "Beton", "Tahoma",
         9, 0},
        {"old font name in the tag", "Beton{FONT ;MS Sans Serif;8;0;}", "Beton{FONT ;Arial;8;0;}", "Beton",
         "Arial", 8, 0},
        {"old font name in the text, any case", "Schrift ms sans SERIF{FONT ;Tahoma;8;0;}",
         "Schrift Arial{FONT ;Tahoma;8;0;}", "Schrift Arial", "Tahoma", 8, 0},
        // A plain text keeps its line-break marks as read; a backslash is text.
        {"line break mark", "Zeile 1|Zeile 2{FONT ;Arial;8;0;}", "Zeile 1|Zeile 2{FONT ;Arial;8;0;}",
         "Zeile 1|Zeile 2", "Arial", 8, 0},
        {"backslash before a mark", "a\\|b{FONT ;Arial;8;0;}", "a\\|b{FONT ;Arial;8;0;}", "a\\|b", "Arial", 8,
         0},
        {"blanks around the text", "  Kies   {FONT ;Arial;8;0;}  ", "Kies{FONT ;Arial;8;0;}", "Kies", "Arial",
         8, 0},
        {"an earlier tag is text", "x{FONT y{FONT ;Arial;7;0;}", "x{FONT y{FONT ;Arial;7;0;}", "x{FONT y",
         "Arial", 7, 0},
        {"no tag takes the default font", "Sand", "Sand{FONT ;Arial;8;0;}", "Sand", "Arial", 8, 0},
        {"a tag without a name takes the default font's name", "Kies{FONT ;;9;0;fsBold}",
         "Kies{FONT ;Arial;9;0;fsBold}", "Kies", "Arial", 9, 0},
        // A tag alone is no value, but its font is kept so that the tag is written back.
        {"only a tag is empty", "{FONT ;Arial;8;0;}", "", "", "Arial", 8, 0},
        {"empty", "", "", "", "", 0, 0},
        {"formatted text", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil MS Sans Serif;}}|\\f0\\fs16 Eins\\par|}",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\r\n\\f0\\fs16 Eins\\par\r\n}", "Eins", "Arial", 8, 6},
        {"formatted text with line break marks alone",
         "  {\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Tahoma;}}|\\f0 Zwei\\par|}|",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Tahoma;}}\r\n\\f0 Zwei\\par\r\n}\r\n", "Zwei", "Arial", 8, 6},
        // The mark of formatted text is a line break also after a backslash.
        {"formatted text with a backslash before a mark", "{\\rtf1\\ansi a\\|b\\par}",
         "{\\rtf1\\ansi a\\\r\nb\\par}", "a b", "Arial", 8, 6},
    };
    std::vector<QByteArray> lines;
    for (const Case &c : cases)
        lines.push_back(c.line);
    auto document = NewDocument();
    TKX_PlanFileReader(*document).ReadPlanBytes(PlanWithValues(lines));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.what);
        const TKX_CalendarField &value = FreeText(*document, int(i + 1));
        EXPECT_EQ(value.Value(), c.value);
        EXPECT_EQ(value.PlainText(), c.plain);
        EXPECT_EQ(value.FontName(), c.font);
        EXPECT_EQ(value.FontSize(), c.size);
        EXPECT_EQ(value.DataType(), c.dataType);
    }
}

// Tags read before are not read again, yet every value keeps the font of its own tag: more
// different tags than are kept, taken in turn, and a tag that cannot be read between them.
TEST(PlanColumnValuesTest, EveryValueKeepsTheFontOfItsOwnTag)
{
    const char *fonts[] = {"Arial", "Tahoma", "Verdana", "Courier New", "Calibri", "Georgia"};
    std::vector<QByteArray> lines;
    for (int round = 0; round < 3; ++round) {
        for (int f = 0; f < 6; ++f)
            lines.push_back("W" + QByteArray::number(f) + "{FONT ;" + fonts[f] + ";" +
                            QByteArray::number(6 + f) + ";" + QByteArray::number(f * 16) + ";" +
                            (f % 2 ? "fsItalic" : "") + "}");
        lines.push_back("Kies{FONT ;Arial;x;0;}");
    }
    auto document = NewDocument();
    TKX_PlanFileReader(*document).ReadPlanBytes(PlanWithValues(lines));
    for (int i = 0; i < int(lines.size()); ++i) {
        SCOPED_TRACE(i);
        const TKX_CalendarField &value = FreeText(*document, i + 1);
        const int f = i % 7;
        if (f == 6) {
            // Size and colour that are no numbers: the text without tag, in the default font.
            EXPECT_EQ(value.PlainText(), QStringLiteral("Kies"));
            EXPECT_EQ(value.FontSize(), 0);
            continue;
        }
        EXPECT_EQ(value.PlainText(), QStringLiteral("W%1").arg(f));
        EXPECT_EQ(value.FontName(), QString::fromLatin1(fonts[f]));
        EXPECT_EQ(value.FontSize(), 6 + f);
        EXPECT_EQ(value.FontColor(), TColor(f * 16));
        EXPECT_EQ(value.FontStyle(), f % 2 ? 2 : 0);
        EXPECT_EQ(value.Value(), QString::fromLatin1(lines[size_t(i)]));
    }
}
