#include "printing/page_rows.h"
#include "printing/paper_codes.h"
#include "printing/printing_object.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PageRowsTest, PagesBeyondTheBandsWrapRoundThem)
{
    TKX_PageRowsList list;
    EXPECT_EQ(list.GetPageRows(1), nullptr);
    EXPECT_EQ(list.AddPage(1), 0);
    EXPECT_EQ(list.AddPage(1), -1); // only while fewer bands than the page
    EXPECT_EQ(list.AddPage(2), 1);
    EXPECT_EQ(list.AddPage(3), 2);
    struct Case {
        int Page;
        int Band;
    };
    for (const Case c : {Case{1, 1}, {3, 3}, {4, 1}, {5, 2}, {6, 3}, {7, 1}, {9, 3}}) {
        ASSERT_NE(list.GetPageRows(c.Page), nullptr) << c.Page;
        EXPECT_EQ(list.GetPageRows(c.Page)->Page, c.Band) << c.Page;
    }
    EXPECT_EQ(list.GetItem(4)->Page, 2);
}

// Rows are divided where the next one would pass the section bottom; a row taller than the
// rows area stands alone, and before it the band closes (for row 1 an empty first band).
TEST(PageRowsTest, BandsCloseBeforeTheRowThatPassesTheSectionBottom)
{
    struct Case {
        std::vector<double> Heights;
        std::vector<std::pair<int, int>> Bands; // first and last row
    };
    const Case cases[] = {
        {{10, 10, 10, 10, 10}, {{1, 4}, {5, 5}}},
        {{10, 10, 10, 10}, {{1, 4}}},
        {{25, 10, 45, 10}, {{1, 2}, {3, 3}, {4, 4}}},
        {{60, 10}, {{1, 0}, {1, 1}, {2, 2}}},
    };
    // Rows start at 20 mm, the section ends at 60 mm: 40 mm of rows per page.
    for (const Case &c : cases) {
        TKX_PageRowsList list;
        list.Build(int(c.Heights.size()), 20, 60, [&c](int r) { return c.Heights[size_t(r - 1)]; });
        ASSERT_EQ(list.Count(), int(c.Bands.size()));
        for (int i = 0; i < list.Count(); ++i) {
            EXPECT_EQ(list.GetItem(i)->FirstRow, c.Bands[size_t(i)].first) << i;
            EXPECT_EQ(list.GetItem(i)->LastRow, c.Bands[size_t(i)].second) << i;
        }
        EXPECT_DOUBLE_EQ(list.RowHeight(1), c.Heights[0]);
    }
}

TEST(PaperCodesTest, WindowsPaperCodesMapToPageSizesBothWays)
{
    struct Case {
        int Code;
        QPageSize::PageSizeId Id;
    };
    const Case cases[] = {{1, QPageSize::Letter},   {5, QPageSize::Legal},  {8, QPageSize::A3},
                          {9, QPageSize::A4},       {11, QPageSize::A5},    {12, QPageSize::JisB4},
                          {13, QPageSize::JisB5},   {27, QPageSize::EnvelopeDL}, {28, QPageSize::EnvelopeC5},
                          {66, QPageSize::A2},      {70, QPageSize::A6},    {7, QPageSize::ExecutiveStandard}};
    for (const Case c : cases) {
        ASSERT_TRUE(PageSizeOfPaperCode(c.Code).has_value()) << c.Code;
        EXPECT_EQ(*PageSizeOfPaperCode(c.Code), c.Id) << c.Code;
        EXPECT_EQ(PaperCodeOfPageSize(c.Id), c.Code) << c.Code;
    }
    EXPECT_FALSE(PageSizeOfPaperCode(0).has_value());
    EXPECT_FALSE(PageSizeOfPaperCode(-3).has_value());
    EXPECT_EQ(PaperCodeOfPageSize(QPageSize::Custom), 0);
}

TEST(PrintingObjectTest, ViewIndexOutsideTheListIsTheDayView)
{
    const int expected[] = {0, 1, 2, 3, 4, 5, 6, 3, 3};
    for (int index = 0; index < 9; ++index)
        EXPECT_EQ(TKX_PrintingObject::ViewFromIndex(index), expected[index]) << index;
    EXPECT_EQ(TKX_PrintingObject::ViewFromIndex(-1), 3);
}

} // namespace
