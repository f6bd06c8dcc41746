#include "document/planfile/plan_clipboard.h"

#include "../support/link_test_fixture.h"
#include "../support/test_columns.h"
#include "platform/clipboard_port.h"

#include <QTemporaryDir>

#include <map>

namespace
{

// Rows and their activity texts, for the bars of the first layer.
using RowTexts = std::map<int, QString>;

class PlanClipboardRowsTest : public LinkFixture
{
protected:
    PlanClipboardRowsTest() : m_clipboardScope(&m_clipboard)
    {
        AddTestColumns(m_document, {{"Vorgang", 13}});
        m_document.ClipboardFolder = m_dir.path();
        m_document.SetProjectStart(Day(3, 1));
        m_document.SetProjectEnd(Day(6, 28));
        m_document.SetRowCount(30);
    }

    void BarAt(int row, int day, const char *text)
    {
        TKX_BarNode *bar = Bars().AddBar();
        bar->SetRow(row);
        bar->Duration = 2;
        bar->SetStartDate(Start(3, day));
        bar->SetActivityText(QString::fromUtf8(text));
    }

    RowTexts Texts() const
    {
        RowTexts texts;
        for (const auto &bar : Bars())
            texts[bar->Row] = bar->GetActivityPlainText();
        return texts;
    }

    QTemporaryDir m_dir;
    TKX_MemoryClipboard m_clipboard;
    TKX_ClipboardScope m_clipboardScope;
};

} // namespace

// Three bar sections pasted at a row: the block from the first to the last pasted row is made of
// new rows, the bars from the target row on move down by the block, the bars above stay, and the
// plan gains two rows at its end for every section pasted.
TEST_F(PlanClipboardRowsTest, PastedSectionsPushTheRowsBelowDownByTheirBlock)
{
    const struct Case {
        int target;
        RowTexts expected;
    } cases[] = {
        {20,
         {{10, "A"},
          {11, "B"},
          {14, "C"},
          {19, "über"},
          {20, "A"},
          {21, "B"},
          {24, "C"},
          {25, "erste"},
          {27, "zweite"},
          {35, "letzte"}}},
        // At the last row: the bar of that row goes below the block.
        {30,
         {{10, "A"},
          {11, "B"},
          {14, "C"},
          {19, "über"},
          {20, "erste"},
          {22, "zweite"},
          {30, "A"},
          {31, "B"},
          {34, "C"},
          {35, "letzte"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        StartAfresh();
        m_document.SetRowCount(30);
        BarAt(10, 4, "A");
        BarAt(11, 5, "B");
        BarAt(14, 6, "C");
        BarAt(19, 7, "über");
        BarAt(20, 11, "erste");
        BarAt(22, 12, "zweite");
        BarAt(30, 13, "letzte");
        for (const auto &bar : Bars())
            bar->SetSelected(bar->Row == 10 || bar->Row == 11 || bar->Row == 14);
        TKX_PlanClipboard clipboard(m_document);
        ASSERT_TRUE(clipboard.CopySelectedToClipboard());

        std::vector<TKX_BarNode *> pasted;
        ASSERT_TRUE(clipboard.PasteFromClipboard(c.target, pasted));
        ASSERT_EQ(pasted.size(), 3u);
        RowTexts expected;
        for (const auto &[row, text] : c.expected)
            expected[row] = text;
        EXPECT_EQ(Texts(), expected);
        // 30 rows, 6 at the end for the three sections, 5 for the block.
        EXPECT_EQ(m_document.RowCount(), 41);
        EXPECT_EQ(Layer().GetRowCount(), 41);
    }
}

// A paste stopped at a question leaves the plan as it was.
TEST_F(PlanClipboardRowsTest, APasteStoppedAtTheFrameQuestionAddsNoRows)
{
    BarAt(10, 4, "A");
    for (const auto &bar : Bars())
        bar->SetSelected(true);
    TKX_PlanClipboard clipboard(m_document);
    ASSERT_TRUE(clipboard.CopySelectedToClipboard());
    m_document.BuildDayList(Day(3, 11), Day(6, 28));
    m_prompt.Queue(prNo);
    std::vector<TKX_BarNode *> pasted;
    EXPECT_FALSE(clipboard.PasteFromClipboard(20, pasted));
    EXPECT_EQ(m_document.RowCount(), 30);
    EXPECT_EQ(Texts(), (RowTexts{{10, QStringLiteral("A")}}));
}
