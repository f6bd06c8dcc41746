/*
 * Drives a real, shown table widget with key presses, mouse events and direct calls, then reads
 * back its current cell, cell texts, editor state, mouse zone and drawn pixels. The fixture builds
 * one small table over a two-layer document and gives it a fixed clock, so a row step with the
 * document bound covers two grid rows. Most tests install one or more of the grid's callbacks,
 * open an editor with F2, and send the next key to the editor instead of the grid. Callbacks write
 * into locals or into the shared event list, which is cleared before the action whose order
 * matters.
 */
#include "views/ui/adv_string_grid.h"

#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "foundation/clock.h"
#include "foundation/date_helpers.h"
#include "platform/ui/grid_inplace_edit.h"
#include "platform/ui/grid_rich_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include "foundation/ui/typed_date_edit.h"
#include <QDateEdit>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimeEdit>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The grid with its resize hook reachable, as the rich editor's notification calls it.
class TestGrid : public TKX_AdvStringGrid
{
public:
    using TKX_AdvStringGrid::RichEditRequestResize;
    using TKX_AdvStringGrid::FormatRichCell;
};

// A table of 11 rows (header and 5 document rows on 2 visible layers) and 4 columns, one
// fixed, bound to a document with two visible layers; "now" is Monday 4 March 2024, 10:00.
class AdvStringGridTest : public ::testing::Test
{
protected:
    // Takes the address of m_clock, so m_clock has to stay declared above m_clockScope: members
    // are built in declaration order and destroyed in reverse, which keeps the clock alive for as
    // long as the scope refers to it.
    AdvStringGridTest() : m_clockScope(&m_clock) {}

    void SetUp() override
    {
        // Tops the layers up to two and keeps whatever the document already brings; the loop below
        // then hides those from the third on, so the visible count is 2 however many exist.
        while (m_document.Layers().Count() < 2)
            m_document.Layers().AddItem();
        for (int i = 0; i < m_document.Layers().Count(); ++i)
            m_document.Layers().GetItem(i)->SetVisible(i < 2);
        ASSERT_EQ(m_document.Layers().GetVisibleCount(), 2);
        grid.Document = &m_document;
        grid.resize(400, 400);
        grid.SetColCount(4);
        grid.SetRowCount(11);
        grid.SetDefaultRowHeight(24);
        // F2 opens an editor in these tests only with goEditing among the options; the others are
        // kept by or-ing it in.
        grid.SetOptions(grid.Options() | goEditing);
        // Each cell holds "column/row", such as "2/7", so a text that ends up in the wrong cell
        // shows where it came from.
        for (int row = 0; row < grid.RowCount(); ++row)
            for (int col = 0; col < grid.ColCount(); ++col)
                grid.SetCells(col, row, QStringLiteral("%1/%2").arg(col).arg(row));
        grid.show();
        grid.activateWindow();
        // Key and focus handling need an active window. ASSERT ends the setup here, so a platform
        // that gives no activation fails at this line and not later with misleading editor errors.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
    }

    // Writes "name col,row", column first; callbacks that get the row first have to swap their
    // arguments.
    void Log(const char *name, int col, int row)
    {
        events.push_back(std::string(name) + " " + std::to_string(col) + "," + std::to_string(row));
    }

    void MoveMouse(const QPoint &pos, Qt::MouseButtons buttons = Qt::NoButton)
    {
        // Built by hand because QTest::mouseMove takes no held buttons, which the bookmark drag
        // needs. For a move, Qt expects NoButton as the button that caused the event and the held
        // ones in the buttons argument.
        QMouseEvent move(QEvent::MouseMove, pos, grid.viewport()->mapToGlobal(pos), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &move);
    }

    TKX_FixedClock m_clock{EncodeDateTime(2024, 3, 4, 10, 0, 0)};
    TKX_ClockScope m_clockScope;
    // Declared before the grid, which keeps a pointer to it: the grid is destroyed first and does
    // not outlive its document.
    TKX_BarDocument m_document;
    TestGrid grid;
    std::vector<std::string> events;
};

// ---- row stepping --------------------------------------------------------------------------------

TEST_F(AdvStringGridTest, EditorKeysStepByTheVisibleLayers)
{
    // Document rows are two grid rows high, so a step is 2: 7 goes to 9, and 3 goes up to 1. A
    // step that would reach the last row (8 + 2 = 10), pass it (9 + 2 = 11) or reach the header (2
    // - 2 = 0) leaves the row as it was.
    struct Case {
        int row;
        Qt::Key key;
        int want;
    } cases[] = {
        {7, Qt::Key_Return, 9}, {7, Qt::Key_Down, 9}, {8, Qt::Key_Return, 8}, // 8 + 2 is the last row
        {8, Qt::Key_Down, 8}, {9, Qt::Key_Return, 9}, {10, Qt::Key_Down, 10}, {3, Qt::Key_Up, 1},    {2, Qt::Key_Up, 2},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(grid.FocusCell(2, c.row));
        QTest::keyClick(&grid, Qt::Key_F2);
        ASSERT_TRUE(grid.EditorMode()) << c.row;
        // Sent to the inplace editor, which has the keyboard while editing; the grid gets the step
        // from there.
        QTest::keyClick(grid.InplaceEditor(), c.key);
        EXPECT_EQ(grid.Row(), c.want) << c.row << " key " << c.key;
        EXPECT_EQ(grid.Col(), 2) << c.row;
        // The editor closes even where the row could not change, as from row 8.
        EXPECT_FALSE(grid.EditorMode()) << c.row;
    }
}

TEST_F(AdvStringGridTest, StepsWithoutDocumentAreSingleRows)
{
    // Without a document there are no layers to count, so the step falls back to 1: 4 to 5 and
    // back again.
    grid.Document = nullptr;
    grid.FocusCell(1, 4);
    EXPECT_TRUE(grid.StepRowDown());
    EXPECT_EQ(grid.Row(), 5);
    EXPECT_TRUE(grid.StepRowUp());
    EXPECT_EQ(grid.Row(), 4);
    grid.FocusCell(1, 9);
    // Row 10 exists but is refused as a target, as it is with a document; the false result tells
    // the caller that nothing moved.
    EXPECT_FALSE(grid.StepRowDown()) << "the last of the 11 rows is not stepped onto";
    EXPECT_EQ(grid.Row(), 9);
}

TEST_F(AdvStringGridTest, EnterValidatesBeforeTheRowChanges)
{
    // The value arrives by reference before it is stored, so the text typed into the editor is
    // what gets logged here, not the cell's old "1/3".
    grid.OnCellValidate = [this](int col, int row, QString &value, bool &) {
        Log("CellValidate", col, row);
        events.back() += " " + value.toStdString();
    };
    // This callback passes the new row before the new column, the reverse of the other two, hence
    // the swapped arguments to Log.
    grid.OnCellChanging = [this](int, int, int newRow, int newCol, bool &) { Log("CellChanging", newCol, newRow); };
    grid.OnSelectCell = [this](int col, int row, bool &) { Log("SelectCell", col, row); };
    grid.FocusCell(1, 3);
    // FocusCell has already fired selection callbacks; without the clear they would stand in front
    // of the expected three.
    events.clear();
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClicks(grid.InplaceEditor(), "neu");
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
    // Validation names the cell being left (row 3), while the two later events name the target,
    // row 3 + 2 = 5. Validation has to come first because a refusal must stop the move.
    const std::vector<std::string> want = {"CellValidate 1,3 neu", "CellChanging 1,5", "SelectCell 1,5"};
    EXPECT_EQ(events, want);
    EXPECT_EQ(grid.Cells(1, 3), QStringLiteral("neu"));
}

TEST_F(AdvStringGridTest, InvalidTextKeepsTheEditorOpenInItsRow)
{
    // Refuses the text and also replaces it, to show that the corrected value goes back into the
    // open editor even though the cell is not left.
    grid.OnCellValidate = [](int, int, QString &value, bool &valid) {
        value = QStringLiteral("alt");
        valid = false;
    };
    grid.FocusCell(1, 3);
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClicks(grid.InplaceEditor(), "x");
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_TRUE(grid.EditorMode());
    EXPECT_EQ(grid.InplaceEditor()->text(), QStringLiteral("alt"));
    // The cursor stands behind the three letters of "alt", ready for further typing.
    EXPECT_EQ(grid.InplaceEditor()->cursorPosition(), 3);
}

// ---- mouse zones ---------------------------------------------------------------------------------

TEST_F(AdvStringGridTest, ZonesOfTheFixedColumns)
{
    // Column 0 covers x 0 to 30 and column 1 x 30 to 80. The x values in the cases count from the
    // left edge of the table, not of the column, so x 41 in column 1 is 11 pixels into it.
    grid.SetColWidths(0, 30);
    grid.SetColWidths(1, 50);
    struct Case {
        int fixedCols;
        int col;
        int from;
        int to;
        TKX_GridMouseZone want;
    } cases[] = {
        {1, 0, 0, 15, TKX_GridMouseZone::SelectRow},
        {1, 0, 16, 26, TKX_GridMouseZone::SelectRowQuiet},
        {1, 0, 27, 30, TKX_GridMouseZone::DragBookmark},
        {2, 0, 16, 30, TKX_GridMouseZone::SelectRowQuiet},
        {2, 1, 30, 40, TKX_GridMouseZone::JumpToBar},
        {2, 1, 41, 50, TKX_GridMouseZone::ToggleSafety},
        {2, 1, 51, 60, TKX_GridMouseZone::RowTableBar},
        {2, 1, 61, 70, TKX_GridMouseZone::DragBookmark},
        {2, 1, 71, 80, TKX_GridMouseZone::ExpandCollapse},
        {2, 2, 81, 90, TKX_GridMouseZone::None},
    };
    // Tests every pixel of a range including both ends, so a border shifted by one fails. With one
    // fixed column the bookmark strip is x 27 to 30; a second fixed column takes it over at 61 to
    // 70, and column 0 is then quiet selection up to its edge.
    for (const Case &c : cases) {
        grid.SetFixedCols(c.fixedCols);
        for (int x = c.from; x <= c.to; ++x)
            EXPECT_EQ(grid.ZoneAt(x, c.col), c.want) << "col " << c.col << " x " << x;
    }
}

TEST_F(AdvStringGridTest, MouseMovesSetTheZoneAndBookmarkEventsFire)
{
    // Puts x 28 into the bookmark strip of the single fixed column and x 60 past the fixed column.
    grid.SetColWidths(0, 30);
    std::vector<int> created;
    std::vector<int> modified;
    grid.OnCreateRowBookMark = [&](int row) { created.push_back(row); };
    grid.OnModifyRowBookMark = [&](int row) { modified.push_back(row); };
    const int y = grid.CellRect(0, 3).center().y();

    MoveMouse(QPoint(28, y));
    // ZoneAt answers DragBookmark for this strip; the mouse move turns that into CreateBookmark
    // while the row has no bookmark. RowHasBookmark is set by hand here and read at the next move.
    EXPECT_EQ(grid.MouseZone(), TKX_GridMouseZone::CreateBookmark);
    grid.RowHasBookmark = true;
    MoveMouse(QPoint(28, y));
    EXPECT_EQ(grid.MouseZone(), TKX_GridMouseZone::DragBookmark);
    MoveMouse(QPoint(5, y));
    EXPECT_EQ(grid.MouseZone(), TKX_GridMouseZone::SelectRow);
    MoveMouse(QPoint(60, y));
    EXPECT_EQ(grid.MouseZone(), TKX_GridMouseZone::None);
    MoveMouse(QPoint(5, grid.CellRect(0, 0).center().y())); // the fixed row has no zones
    EXPECT_EQ(grid.MouseZone(), TKX_GridMouseZone::None);

    grid.RowHasBookmark = false;
    // The press acts on the zone left by the last move, so the pointer has to be moved again after
    // RowHasBookmark changes.
    MoveMouse(QPoint(28, y));
    // Pressed without a release, so the drag below starts from a held button.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(28, y));
    EXPECT_EQ(created, std::vector<int>{3});
    EXPECT_EQ(grid.Row(), 3);
    // With the button held the zone stays, wherever the mouse goes; the drag reports the row.
    const int y5 = grid.CellRect(0, 5).center().y();
    MoveMouse(QPoint(5, y5), Qt::LeftButton);
    EXPECT_EQ(grid.MouseZone(), TKX_GridMouseZone::CreateBookmark);
    // The drag went from row 3 to row 5 at x 5, which would be SelectRow without the button; the
    // reported row is the one under the mouse, not the one where the drag began.
    EXPECT_EQ(modified, std::vector<int>{5});
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, y5));

    // Leaving the viewport clears the zone; otherwise the last one would stay set with no pointer
    // over it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid.viewport(), &leave);
    EXPECT_EQ(grid.MouseZone(), TKX_GridMouseZone::None);
}

TEST_F(AdvStringGridTest, PressesOutsideTheBookmarkZoneCreateNoBookmark)
{
    grid.SetColWidths(0, 30);
    int created = 0;
    grid.OnCreateRowBookMark = [&](int) { ++created; };
    const int y = grid.CellRect(0, 4).center().y();
    // Sets the SelectRow zone first; the click still makes row 4 current but reaches no bookmark
    // callback.
    MoveMouse(QPoint(5, y));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, y));
    EXPECT_EQ(created, 0);
    EXPECT_EQ(grid.Row(), 4);
}

// ---- date and time editors -----------------------------------------------------------------------

TEST_F(AdvStringGridTest, DateEditorReadsTheCellAndWritesTheShortDate)
{
    grid.OnGetEditorType = [](int, int, TKX_EditorType &kind) { kind = TKX_EditorType::Date; };
    QString validated;
    grid.OnCellValidate = [&](int, int, QString &value, bool &) { validated = value; };
    // Day and month have no leading zeros, so an untouched cell can be told from one the editor
    // rewrote as "01.03.2024".
    grid.SetCells(2, 3, QStringLiteral("1.3.2024"));
    grid.FocusCell(2, 3);
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.DateEditor()->isVisible());
    EXPECT_TRUE(grid.DateEditor()->isEnabled());
    EXPECT_EQ(grid.DateEditor()->date(), QDate(2024, 3, 1));
    grid.DateEditor()->setDate(QDate(2024, 3, 5));
    QTest::keyClick(grid.DateEditor(), Qt::Key_Escape); // back to the cell's date, and closed
    EXPECT_EQ(grid.DateEditor()->date(), QDate(2024, 3, 1));
    EXPECT_FALSE(grid.EditorMode());
    // Escape goes round validation entirely, so the callback has not run and the cell keeps its
    // own spelling.
    EXPECT_TRUE(validated.isEmpty());
    EXPECT_EQ(grid.Cells(2, 3), QStringLiteral("1.3.2024"));
    QTest::keyClick(&grid, Qt::Key_F2);
    grid.DateEditor()->setDate(QDate(2024, 3, 5));
    // Return stores the date in the two-digit form, after validation saw the same text, and steps
    // down by the two visible layers from row 3 to 5.
    QTest::keyClick(grid.DateEditor(), Qt::Key_Return);
    EXPECT_EQ(validated, QStringLiteral("05.03.2024"));
    EXPECT_EQ(grid.Cells(2, 3), QStringLiteral("05.03.2024"));
    EXPECT_FALSE(grid.DateEditor()->isVisible());
    EXPECT_EQ(grid.Row(), 5);
    EXPECT_EQ(grid.Col(), 2);
}

TEST_F(AdvStringGridTest, CtrlEnterInTheDateEditorGoesToTheFirstColumnOfTheNextRow)
{
    grid.OnGetEditorType = [](int, int, TKX_EditorType &kind) { kind = TKX_EditorType::Date; };
    grid.SetCells(3, 3, QStringLiteral("kein Datum"));
    grid.FocusCell(3, 3);
    QTest::keyClick(&grid, Qt::Key_F2);
    // The editor holds the text as it stands: what does not read is never put in as another
    // date (the table's validation refuses it whole).
    EXPECT_EQ(grid.DateEditor()->text(), QStringLiteral("kein Datum"));
    EXPECT_FALSE(grid.DateEditor()->date().isValid());
    // Plain Return would keep column 3. With Ctrl the target is column 1, the first one behind the
    // fixed column, still two rows further down.
    QTest::keyClick(grid.DateEditor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(grid.Cells(3, 3), QStringLiteral("kein Datum"));
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 5);
}

TEST_F(AdvStringGridTest, TimeEditorReadsAndWritesTheShortTime)
{
    grid.OnGetEditorType = [](int, int, TKX_EditorType &kind) { kind = TKX_EditorType::Time; };
    grid.SetCells(2, 1, QStringLiteral("07:30"));
    grid.FocusCell(2, 1);
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.TimeEditor()->isVisible());
    EXPECT_EQ(grid.TimeEditor()->time(), QTime(7, 30));
    grid.TimeEditor()->setTime(QTime(16, 45));
    // Escape puts the time of the cell back into the editor and closes it without writing.
    QTest::keyClick(grid.TimeEditor(), Qt::Key_Escape);
    EXPECT_EQ(grid.TimeEditor()->time(), QTime(7, 30));
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("07:30"));
    QTest::keyClick(&grid, Qt::Key_F2);
    grid.TimeEditor()->setTime(QTime(16, 45));
    QTest::keyClick(grid.TimeEditor(), Qt::Key_Return);
    EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("16:45"));
    EXPECT_EQ(grid.Row(), 3);
}

TEST_F(AdvStringGridTest, LeavingThePickerEndsTheEdit)
{
    grid.OnGetEditorType = [](int, int, TKX_EditorType &kind) { kind = TKX_EditorType::Time; };
    grid.SetCells(2, 1, QStringLiteral("xx"));
    grid.FocusCell(2, 1);
    QTest::keyClick(&grid, Qt::Key_F2);
    // The edit can end by loss of focus only if the editor really had it, so this is asserted
    // before the grid takes it away.
    ASSERT_TRUE(grid.TimeEditor()->hasFocus());
    grid.setFocus();
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("xx")); // handed on whole, never made another time
}

// ---- rich editor ---------------------------------------------------------------------------------

TEST_F(AdvStringGridTest, RichEditorGrowthIsReported)
{
    grid.SizeWhileTyping.Height = true;
    grid.OnGetEditorType = [](int, int, TKX_EditorType &kind) { kind = TKX_EditorType::RichEdit; };
    std::vector<std::pair<int, int>> resized;
    grid.OnRTFResize = [&](int row, int height) { resized.emplace_back(row, height); };
    grid.FocusCell(2, 3);
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.InplaceRichEditor()->isVisible());
    // Drops what opening the editor may have reported, so that only the two requests below are
    // counted.
    resized.clear();
    // For a wanted height of 40 the editor becomes 45 and the row is reported as 44; for 10 they
    // are 14 and 15. The added margins differ between the growing and the fitting case, so neither
    // pair can be derived from the other.
    grid.RichEditRequestResize(QSize(80, 40)); // the row (24) is too low for 45
    EXPECT_EQ(grid.InplaceRichEditor()->height(), 45);
    grid.RichEditRequestResize(QSize(80, 10)); // fits: the editor takes 14
    EXPECT_EQ(grid.InplaceRichEditor()->height(), 14);
    const std::vector<std::pair<int, int>> want = {{3, 44}, {3, 15}};
    EXPECT_EQ(resized, want);
    grid.SizeWhileTyping.Height = false;
    // With the option off a request of 100 reports nothing, so the count stays at 2.
    grid.RichEditRequestResize(QSize(80, 100));
    EXPECT_EQ(resized.size(), 2u);
}

// ---- drawing -------------------------------------------------------------------------------------

// The leftmost x of a pixel of the colour inside the cell; -1 when none.
int LeftmostPixel(const QImage &image, const QRect &cell, bool (*match)(QRgb))
{
    // Goes column by column, so the first hit has the smallest x. QRect's right() and bottom()
    // still belong to the cell, hence the <= in both loops.
    for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (match(image.pixel(x, y)))
                return x;
    return -1;
}

bool IsReddish(QRgb c)
{
    // Leaves room for softened glyph edges, while white fails on its green and blue parts.
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}

bool IsDark(QRgb c)
{
    // Grey weighs the three channels, so pure red (about 87) counts as dark too; use this only
    // where the text is not red.
    return qGray(c) < 100;
}

TEST_F(AdvStringGridTest, FontTagsColourScrollingCellsOnly)
{
    const QString tagged = QStringLiteral("Rot{FONT ;Arial;12;255;fsBold}");
    grid.SetCells(0, 2, tagged);
    grid.SetCells(2, 2, tagged);
    // Image pixels are compared with cell rectangles directly, which holds at a device pixel ratio
    // of 1. The rectangles are drawn in by one pixel to leave out the cell borders.
    const QImage image = grid.viewport()->grab().toImage();
    EXPECT_GE(LeftmostPixel(image, grid.CellRect(2, 2).adjusted(1, 1, -1, -1), IsReddish), 0);
    EXPECT_EQ(LeftmostPixel(image, grid.CellRect(0, 2).adjusted(1, 1, -1, -1), IsReddish), -1);
}

TEST_F(AdvStringGridTest, NodeColumnIndentsByLevel)
{
    grid.NodeColumn = 2;
    // Wide enough for the text to stay visible after an indent of 30.
    grid.SetColWidths(2, 150);
    grid.SetCells(2, 3, QStringLiteral("Kind"));
    grid.SetCells(2, 5, QStringLiteral("Kind"));
    std::vector<std::pair<int, int>> asked;
    // The grid asks for each node cell just before drawing it and reads the answer from its own
    // fields. They keep their values between calls, so row 3 has to switch the indent off
    // explicitly.
    grid.OnGetBarNodeType = [&](int col, int row) {
        asked.emplace_back(col, row);
        grid.NodeIndentOn = row == 5;
        grid.NodeLevel = 2;
        grid.NodeIndent = 15;
    };
    const QImage image = grid.viewport()->grab().toImage();
    const int plain = LeftmostPixel(image, grid.CellRect(2, 3).adjusted(1, 1, -1, -1), IsDark);
    const int indented = LeftmostPixel(image, grid.CellRect(2, 5).adjusted(1, 1, -1, -1), IsDark);
    ASSERT_GE(plain, 0);
    // Level 2 times an indent of 15 gives 30. Both rows hold the same word, so the left bearing of
    // its first letter cancels out in the difference.
    EXPECT_EQ(indented - plain, 30);
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::make_pair(2, 5)), asked.end());
    for (const auto &[col, row] : asked)
        EXPECT_EQ(col, 2);
}

// ---- measuring -----------------------------------------------------------------------------------

TEST_F(AdvStringGridTest, ColumnFitMeasuresUpToTheRowLimit)
{
    // The longest text stands in row 9, beyond the limit of 5, so the first fit does not see it
    // and comes out narrower than this cell needs.
    grid.SetCells(3, 9, QStringLiteral("ein sehr viel längerer Text als alle anderen"));
    grid.AutoSizeRowLimit = 5;
    grid.AutoSizeColumn(3);
    const int limited = grid.ColWidths(3);
    EXPECT_LT(limited, grid.CellNeededWidth(3, 9));
    grid.AutoSizeRowLimit = -1;
    grid.AutoSizeColumn(3);
    // The value -1 measures down to the last row and is then replaced by that row's index, 11 - 1
    // = 10; it does not stay -1 for the next call.
    EXPECT_EQ(grid.AutoSizeRowLimit, 10);
    EXPECT_EQ(grid.ColWidths(3), grid.CellNeededWidth(3, 9));
}

TEST(GridBoldRowTest, KeepsACopyOfThePen)
{
    QPen pen(Qt::red, 3);
    TKX_GridBoldRow bold(pen, true);
    pen.setWidth(1);
    // The pen was narrowed to 1 after construction; the 3 shows that the row holds its own copy
    // and not a reference to the caller's pen.
    EXPECT_EQ(bold.Pen.width(), 3);
    bold.SetVisible(false);
    EXPECT_FALSE(bold.Visible);
}

} // namespace

namespace
{

// The select-rows events that the chart takes over: start, per row a veto and the after-select,
// end; a vetoed row stays unselected.
TEST_F(AdvStringGridTest, SelectRowsEventsRunAroundEachRow)
{
    grid.MouseActions.DisjunctRowSelect = true;
    grid.MouseActions.RowSelect = true;
    grid.OnStartSelect = [this] { events.push_back("StartSelect"); };
    grid.OnSelectCell = [this](int col, int row, bool &canSelect) {
        Log("SelectCell", col, row);
        canSelect = row != 4;
    };
    grid.OnAfterSelectCell = [this](int col, int row) { Log("AfterSelectCell", col, row); };
    grid.OnEndSelect = [this] { events.push_back("EndSelect"); };
    // A plain click makes row 3 the start of the range; its events are cleared so that only the
    // Shift click is compared.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.CellRect(2, 3).center());
    events.clear();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, grid.CellRect(2, 5).center());
    // The clicked cell is asked about first, with its own column 2; the rows of the range follow
    // with column 1. Row 4 still gets its AfterSelectCell despite the veto, so that event is no
    // proof that a row was selected.
    const std::vector<std::string> want = {"SelectCell 2,5", "StartSelect", "SelectCell 1,3", "AfterSelectCell 1,3",
                                           "SelectCell 1,4",      "AfterSelectCell 1,4",
                                           "SelectCell 1,5",      "AfterSelectCell 1,5",
                                           "EndSelect"};
    EXPECT_EQ(events, want);
    EXPECT_TRUE(grid.RowSelect(3));
    EXPECT_FALSE(grid.RowSelect(4));
    EXPECT_TRUE(grid.RowSelect(5));
}

} // namespace

// FormatRichCell changes the document in place, and RichTextFont picks the way: when set, the cell
// font's family and 9 points replace the text's own; when not, Courier stays and only the size
// drops from 20 to 6. Weight and colour survive both.
TEST_F(AdvStringGridTest, FormattedCellsDrawInTheCellsFontNameAndSizeOrSmallInTheOtherLayersRows)
{
    // "Estrich" in 20-point bold red Courier, as a formatted cell holds it.
    const auto formatted = [] {
        // Held by pointer because a QTextDocument cannot be copied or moved out of the lambda.
        auto document = std::make_unique<QTextDocument>();
        QTextCharFormat own;
        own.setFontFamilies({QStringLiteral("Courier New")});
        own.setFontPointSize(20);
        own.setFontWeight(QFont::Bold);
        own.setForeground(QColor(Qt::red));
        QTextCursor(document.get()).insertText(QStringLiteral("Estrich"), own);
        return document;
    };
    const auto lookOf = [](const QTextDocument &document) {
        // Built from a text block since the constructor taking a document wants a non-const
        // pointer. Position 3 lies inside "Estrich", and charFormat describes the character before
        // it.
        QTextCursor cursor(document.begin());
        cursor.setPosition(3);
        return cursor.charFormat();
    };
    QFont cellFont(QStringLiteral("DejaVu Sans"));
    cellFont.setPointSize(9);
    struct Case {
        bool richTextFont;
        qreal size;
        QString family;
    };
    const Case cases[] = {
        {true, 9, QStringLiteral("DejaVu Sans")},
        {false, 6, QStringLiteral("Courier New")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.richTextFont);
        // A fresh document for each case: the first call has already overwritten the font that the
        // second must find.
        auto document = formatted();
        grid.RichTextFont = c.richTextFont;
        grid.FormatRichCell(*document, cellFont);
        const QTextCharFormat look = lookOf(*document);
        EXPECT_EQ(look.fontPointSize(), c.size);
        // Guards the first() below, which must not be called on an empty list.
        ASSERT_FALSE(look.fontFamilies().toStringList().isEmpty());
        EXPECT_EQ(look.fontFamilies().toStringList().first(), c.family);
        EXPECT_EQ(look.fontWeight(), QFont::Bold) << "the text's own style stays";
        EXPECT_EQ(look.foreground().color(), QColor(Qt::red)) << "and its colour";
    }
}
