/*
 * Checks the legend first as a single swatch and then as a whole list laid out and printed on a
 * millimetre page. The fixture fills a list with four entries, one of them blank. The tests pass
 * that list to Layout, which returns the places in printing order, or to Print, which returns how
 * many entries it drew. What Print drew is then read back from the page as pixels.
 */
#include "document/styles/legend_item.h"
#include "document/styles/legend_list.h"
#include "document/styles/legend_object.h"
#include "foundation/color_table.h"
#include "document/support/millimetre_page.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(LegendSwatchTest, APatternedSwatchShowsHatchLinesAtTheFixedPitch)
{
    TLegendItem item;
    item.SetColor(clRed);
    item.SetPattern(bsVertical);
    const QImage &swatch = item.Swatch();
    const QRgb red = qRgb(255, 0, 0);
    // Column 0 belongs to the outline, so the loop starts at 1. Red is expected at x = 2, 6, 10,
    // 14, 18, 22 and 26, two lines in each cell of 8 pixels.
    for (int x = 1; x < 27; ++x)
        EXPECT_EQ(swatch.pixel(x, 7), (x % 8 == 2 || x % 8 == 6) ? red : qRgb(255, 255, 255)) << x;
    EXPECT_EQ(swatch.pixel(0, 7), qRgb(0, 0, 0)); // the outline
}

class LegendPrintTest : public ::testing::Test
{
protected:
    LegendPrintTest() : m_sheet(200, 100)
    {
        Add(QStringLiteral("Mauerwerk"), clBlue, bsSolid);
        Add(QStringLiteral("abbruch"), clRed, bsSolid);
        Add(QStringLiteral("   "), clGreen, bsSolid); // no text: not printed
        Add(QStringLiteral("Beton"), clGreen, bsHorizontal);
    }
    void Add(const QString &text, TColor color, TKX_BrushStyle pattern)
    {
        auto item = std::make_unique<TLegendItem>();
        item->Text = text;
        item->SetColor(color);
        item->SetPattern(pattern);
        m_legend.AddItem(item);
    }

    MillimetrePage m_sheet;
    TLegendList m_legend;
    TKX_LegendObject m_object;
};

TEST_F(LegendPrintTest, EntriesAreSortedAndFilledRowByRow)
{
    // The width is asked from the object, so the expected places follow the measured column and
    // need no fixed number.
    const double column = m_object.ColumnWidth(m_legend, m_sheet.Page);
    ASSERT_GT(column, 7.0);
    // Room for two columns.
    const auto places = m_object.Layout(m_legend, m_sheet.Page, 10, 20, 10 + 2.5 * column, 4);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0].Item->Text, QStringLiteral("abbruch"));
    EXPECT_EQ(places[1].Item->Text, QStringLiteral("Beton"));
    EXPECT_EQ(places[2].Item->Text, QStringLiteral("Mauerwerk"));
    EXPECT_DOUBLE_EQ(places[0].X, 10);
    EXPECT_DOUBLE_EQ(places[0].Y, 21.75);
    EXPECT_DOUBLE_EQ(places[1].X, 10 + column);
    EXPECT_DOUBLE_EQ(places[1].Y, 21.75);
    EXPECT_DOUBLE_EQ(places[2].X, 10);
    EXPECT_DOUBLE_EQ(places[2].Y, 26.75); // a swatch height and 1 mm lower
}

TEST_F(LegendPrintTest, ABlockNarrowerThanAColumnStillPrintsOneColumn)
{
    // Scale doubles the first offset from 1.75 to 3.5 and the gap from 1 to 2 mm, but not the
    // height of 4, so the rows lie 4 + 2 = 6 mm apart.
    m_object.Scale = 2;
    const auto places = m_object.Layout(m_legend, m_sheet.Page, 10, 20, 12, 4);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_DOUBLE_EQ(places[0].Y, 23.5);
    EXPECT_DOUBLE_EQ(places[1].X, 10);
    EXPECT_DOUBLE_EQ(places[1].Y, 29.5);
    EXPECT_DOUBLE_EQ(places[2].Y, 35.5);
}

TEST_F(LegendPrintTest, EachEntryPrintsItsSwatchAndText)
{
    EXPECT_EQ(m_object.Print(m_legend, m_sheet.Page, nullptr, 10, 20, 12, 4), 3);
    const QImage &image = m_sheet.Finish();
    // abbruch: a red swatch 3 mm wide and 4 mm high around y = 21.75.
    EXPECT_EQ(m_sheet.At(10.05, 20.0), qRgb(255, 0, 0));
    // The swatch reaches from 19.75 to 23.75 mm and its right edge is at 13, so these probes lie
    // just inside and just outside.
    EXPECT_EQ(m_sheet.At(12.95, 23.6), qRgb(255, 0, 0));
    EXPECT_EQ(m_sheet.At(13.05, 21.75), qRgb(255, 255, 255));
    EXPECT_EQ(m_sheet.At(10.05, 19.6), qRgb(255, 255, 255));
    // Mauerwerk in blue two rows lower.
    EXPECT_EQ(m_sheet.At(11.5, 31.75), qRgb(0, 0, 255));
    // The text starts 4 mm right of the swatch.
    int ink = 0;
    // With ten pixels to the millimetre, x = 140 is 14 mm, the left edge 10 plus 4.
    for (int y = 195; y < 225; ++y)
        for (int x = 140; x < 300; ++x)
            ink += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(ink, 20);
}

TEST_F(LegendPrintTest, ALegendWithoutTextsPrintsNothing)
{
    // The fixture's list has texts, so this test needs a list of its own.
    TLegendList empty;
    auto item = std::make_unique<TLegendItem>();
    item->SetColor(clRed);
    empty.AddItem(item);
    EXPECT_EQ(m_object.Print(empty, m_sheet.Page, nullptr, 10, 20, 100, 4), 0);
    EXPECT_EQ(m_sheet.InkPixels(), 0);
}

} // namespace
