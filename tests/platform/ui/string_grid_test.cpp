/*
 * Drives a live grid widget with synthetic keys, mouse, wheel and clipboard input, and compares
 * its state, its painted pixels and the order of its callbacks with expected values. A fixture
 * shows and focuses a small grid whose cell texts name their own column and row, so a moved or
 * hidden cell gives away where it came from. Tests that check order first place the current cell,
 * then start recording, then act, because a recording started earlier would also hold the events
 * of the preparation. Measuring tests compare the grid's widths and heights with font metrics or
 * with a freshly laid out document. Codecs and thread pools are local to a test and are detached
 * before they go, since the grid outlives them.
 */
#include "platform/grid_rich_text_codec.h"
#include "platform/ui/grid_inplace_edit.h"
#include "platform/ui/grid_rich_edit.h"
#include "platform/ui/string_grid.h"
#include "platform/work_pool.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace
{

// Formatted cells in the tests are HTML behind a marker, enough to tell formatted from plain.
class HtmlCodec : public TKX_GridRichTextCodec
{
public:
    // Tests also put this in front of literal HTML to make formatted cells. With no codec set it
    // is ordinary text and counts towards a cell's width.
    static inline const QString Marker = QStringLiteral("<!--rich-->");
    bool IsRichText(const QString &text) const override { return text.startsWith(Marker); }
    // The marker is cut off before the HTML is parsed, and a text without it goes in as plain
    // text. Text such as "<b>" in an unmarked cell therefore stays literal.
    void ToDocument(const QString &text, QTextDocument &document) const override
    {
        if (IsRichText(text))
            document.setHtml(text.mid(Marker.size()));
        else
            document.setPlainText(text);
    }
    // Puts the marker back in front, without which IsRichText would take the written text for a
    // plain cell holding HTML source.
    QString FromDocument(const QTextDocument &document) const override { return Marker + document.toHtml(); }
    // Goes through a document instead of stripping tags by hand, so paragraphs and line breaks
    // come out as "\n" and a no-break space as an ordinary blank.
    QString PlainText(const QString &text) const override
    {
        QTextDocument document;
        ToDocument(text, document);
        return document.toPlainText();
    }
};

// Five columns by twenty rows, with row 0 and column 0 fixed. Cell (3, 7) holds "3/7", column
// first, and the recorded events use the same column-first order.
class StringGridTest : public ::testing::Test
{
protected:
    // A failed ASSERT in here makes the test body be skipped, so no test types into a window that
    // did not become active.
    void SetUp() override
    {
        grid.resize(400, 300);
        grid.SetColCount(5);
        grid.SetRowCount(20);
        // The options are added to those the grid starts with. Without goEditing, goTabs and
        // goColSizing the tests of the editor, the Tab key and the dragged column edges would have
        // nothing to act on.
        grid.SetOptions(grid.Options() | goEditing | goTabs | goColSizing);
        for (int row = 0; row < grid.RowCount(); ++row)
            for (int col = 0; col < grid.ColCount(); ++col)
                grid.SetCells(col, row, QStringLiteral("%1/%2").arg(col).arg(row));
        grid.show();
        grid.activateWindow();
        // Focus follows the active window, so the wait has to come before setFocus; later checks
        // of hasFocus and of Enter and Exit build on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
    }

    // Every event of the grid, recorded in the order it fired.
    void Record()
    {
        // The callbacks differ in argument order: OnCanEditCell and OnCellChanging give the row
        // first, the others here the column first. Each recorder swaps where needed, so every
        // entry reads "column,row".
        grid.OnCanEditCell = [this](int row, int col, bool &) { Log("CanEditCell", col, row); };
        grid.OnGetEditorType = [this](int col, int row, TKX_EditorType &) { Log("GetEditorType", col, row); };
        grid.OnCellChanging = [this](int oldRow, int oldCol, int newRow, int newCol, bool &) {
            events.push_back("CellChanging " + std::to_string(oldCol) + "," + std::to_string(oldRow) + "->" +
                             std::to_string(newCol) + "," + std::to_string(newRow));
        };
        grid.OnSelectCell = [this](int col, int row, bool &) { Log("SelectCell", col, row); };
        grid.OnCellValidate = [this](int col, int row, QString &value, bool &) {
            // Log has just appended the entry, so events.back() is this event's own line and the
            // value is added to it, as in "CellValidate 1,1 abc".
            Log("CellValidate", col, row);
            events.back() += " " + value.toStdString();
        };
        grid.OnStartSelect = [this] { events.push_back("StartSelect"); };
        grid.OnAfterSelectCell = [this](int col, int row) { Log("AfterSelectCell", col, row); };
        grid.OnEndSelect = [this] { events.push_back("EndSelect"); };
    }
    void Log(const char *name, int col, int row)
    {
        events.push_back(std::string(name) + " " + std::to_string(col) + "," + std::to_string(row));
    }

    // CellRect answers in viewport coordinates, which is also what the mouse calls expect. For a
    // merged cell this is the centre of the whole merged rectangle, not of the single cell asked
    // for.
    QPoint Centre(int col, int row) const { return grid.CellRect(col, row).center(); }
    void Click(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, Centre(col, row));
    }
    // The event names no button as its cause but the left one as held down, which is what tells a
    // drag from a mere hover. It belongs between a mousePress and a mouseRelease.
    void DragMove(const QPoint &pos)
    {
        QMouseEvent move(QEvent::MouseMove, pos, grid.viewport()->mapToGlobal(pos), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &move);
    }
    // Reads the selection flag of each row, the fixed row included, and so returns the rows in
    // ascending order however they were selected.
    std::vector<int> SelectedRows() const
    {
        std::vector<int> rows;
        for (int row = 0; row < grid.RowCount(); ++row)
            if (grid.RowSelect(row))
                rows.push_back(row);
        return rows;
    }

    TKX_StringGrid grid;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// ---- editing ------------------------------------------------------------------------------------

TEST_F(StringGridTest, EditingRunsCanEditEditorTypeChangingValidateInOrder)
{
    // The cell is focused before Record, so this first move leaves no entries in the list compared
    // below.
    ASSERT_TRUE(grid.FocusCell(1, 1));
    Record();
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.EditorMode());
    QTest::keyClicks(grid.InplaceEditor(), "abc");
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Down);

    // The move is settled first: CellChanging and SelectCell name the new cell, and only then is
    // the old cell's text validated and stored. A handler of the first two therefore still finds
    // the old text in the grid.
    EXPECT_EQ(events, (Events{"CanEditCell 1,1", "GetEditorType 1,1", "CellChanging 1,1->1,2",
                              "SelectCell 1,2", "CellValidate 1,1 abc"}));
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(grid.Cells(1, 1), "abc");
    EXPECT_EQ(grid.Row(), 2);
}

TEST_F(StringGridTest, RefusedEditOpensNoEditor)
{
    grid.FocusCell(2, 3);
    Record();
    // Set after Record, because it replaces the recording handler and has to log the event itself.
    grid.OnCanEditCell = [this](int row, int col, bool &canEdit) {
        Log("CanEditCell", col, row);
        canEdit = false;
    };
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClicks(&grid, "x");
    EXPECT_FALSE(grid.EditorMode());
    // F2 and the typed "x" each ask once, hence two equal entries. No GetEditorType follows, since
    // the refusal comes before an editor is chosen.
    EXPECT_EQ(events, (Events{"CanEditCell 2,3", "CanEditCell 2,3"}));
    EXPECT_EQ(grid.Cells(2, 3), "2/3");
}

TEST_F(StringGridTest, VetoedCellChangeKeepsTheEditorOpen)
{
    grid.FocusCell(1, 1);
    Record();
    // Replaces the recorder's handler with one that refuses. The list then ends at CellChanging:
    // neither SelectCell nor CellValidate is reached, the typed text stays in the editor and the
    // cell keeps "1/1".
    grid.OnCellChanging = [this](int, int, int, int, bool &allow) {
        events.push_back("CellChanging");
        allow = false;
    };
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClicks(grid.InplaceEditor(), "new");
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Down);
    EXPECT_EQ(events, (Events{"CanEditCell 1,1", "GetEditorType 1,1", "CellChanging"}));
    EXPECT_TRUE(grid.EditorMode());
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.InplaceEditor()->text(), "new");
    EXPECT_EQ(grid.Cells(1, 1), "1/1");
}

TEST_F(StringGridTest, RedirectedCellChangeMovesWhereTheHandlerSays)
{
    grid.FocusCell(1, 1);
    Record();
    // A copy of the recording handler, taken before the member is overwritten, so that the new
    // handler can still call it.
    const auto record = grid.OnCellChanging;
    // SetRow(3) runs inside the callback and fires a second CellChanging, this time with newRow 3,
    // so the condition does not hold again and the nesting ends there. The inner move does the
    // selecting and validating; the outer one stops at allow = false. That is why the list has two
    // CellChanging entries but one SelectCell and one CellValidate.
    grid.OnCellChanging = [&](int oldRow, int oldCol, int newRow, int newCol, bool &allow) {
        record(oldRow, oldCol, newRow, newCol, allow);
        if (newRow == 2) { // row 2 is skipped: the handler moves on to row 3 itself
            allow = false;
            grid.SetRow(3);
        }
    };
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClicks(grid.InplaceEditor(), "v");
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Down);
    EXPECT_EQ(events, (Events{"CanEditCell 1,1", "GetEditorType 1,1", "CellChanging 1,1->1,2",
                              "CellChanging 1,1->1,3", "SelectCell 1,3", "CellValidate 1,1 v"}));
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Cells(1, 1), "v");
    EXPECT_FALSE(grid.EditorMode());
}

TEST_F(StringGridTest, InvalidTextOnEnterShowsTheValidatedValueAndKeepsEditing)
{
    grid.FocusCell(2, 2);
    // The handler may rewrite the value whether or not it accepts it. "bad" is refused and becomes
    // "kept", "good" is accepted and becomes "GOOD".
    grid.OnCellValidate = [](int, int, QString &value, bool &valid) {
        valid = value != "bad";
        if (!valid)
            value = "kept";
        else
            value = value.toUpper();
    };
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClicks(grid.InplaceEditor(), "bad");
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
    // After a refusal the replacement is both in the editor and already in the cell, and the
    // cursor stands behind its fourth and last character, ready for more typing.
    EXPECT_TRUE(grid.EditorMode());
    EXPECT_EQ(grid.InplaceEditor()->text(), "kept");
    EXPECT_EQ(grid.InplaceEditor()->cursorPosition(), 4);
    EXPECT_EQ(grid.Cells(2, 2), "kept");

    // setText replaces the whole text; keys typed here would be added behind "kept".
    grid.InplaceEditor()->setText("good");
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(grid.Cells(2, 2), "GOOD");
    // Return ends the editing without moving to the next row.
    EXPECT_EQ(grid.Row(), 2);
}

TEST_F(StringGridTest, EscapePutsTheTextBackWithoutValidation)
{
    grid.FocusCell(2, 2);
    Record();
    QTest::keyClick(&grid, Qt::Key_T); // a typed key opens the editor, which takes the rest
    QTest::keyClicks(grid.InplaceEditor(), "yped");
    EXPECT_EQ(grid.InplaceEditor()->text(), "typed");
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Escape);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(grid.Cells(2, 2), "2/2");
    // No CellChanging and no CellValidate: Escape neither moves nor stores, so the cell text needs
    // no putting back by a handler.
    EXPECT_EQ(events, (Events{"CanEditCell 2,2", "GetEditorType 2,2"}));
    EXPECT_TRUE(grid.hasFocus());
}

TEST_F(StringGridTest, EditorTypeHandlerMayRewriteTheCellBeforeTheEditorTakesIt)
{
    grid.FocusCell(3, 4);
    grid.SetCells(3, 4, "5 at");
    // The handler runs before the editor reads the cell. It cuts "5 at" down to "5", so the
    // digits-only editor starts with a text it would accept.
    grid.OnGetEditorType = [this](int col, int row, TKX_EditorType &editor) {
        editor = TKX_EditorType::Numeric;
        grid.SetCells(col, row, "5");
    };
    QTest::keyClick(&grid, Qt::Key_F2);
    EXPECT_EQ(grid.InplaceEditor()->text(), "5");
    EXPECT_EQ(grid.InplaceEditor()->Accepts(), TKX_GridInplaceEdit::Input::Digits);
}

TEST_F(StringGridTest, NumberEditorsTakeOnlyTheirCharacters)
{
    struct Case {
        TKX_EditorType kind;
        const char *typed;
        const char *result;
    };
    // Letters (and a second decimal separator of a number) beep and stay out; signs, decimal
    // marks and an exponent go in, so that the value is read whole when the editing ends (and
    // refused there), never cut into another number.
    const std::vector<Case> cases{{TKX_EditorType::Numeric, "1a2,3", "12,3"},
                                  {TKX_EditorType::Numeric, "-1x5", "-15"},
                                  {TKX_EditorType::Float, "1a2,3,4", "12,34"},
                                  {TKX_EditorType::Float, "-1234.56", "-1234.56"},
                                  {TKX_EditorType::Float, "1e6", "1e6"},
                                  {TKX_EditorType::Normal, "1a2,3", "1a2,3"}};
    for (const Case &c : cases) {
        grid.FocusCell(1, 1);
        // The handler is replaced in each round, because the grid asks for the editor type anew
        // whenever an editor opens.
        grid.OnGetEditorType = [&](int, int, TKX_EditorType &editor) { editor = c.kind; };
        QTest::keyClick(&grid, Qt::Key_F2);
        // F2 opens the editor with the cell's "1/1" in it; that has to go for the result to hold
        // nothing but the typed keys. Of "1a2,3,4" a Float editor then keeps "12,34": the "a" and
        // the second comma stay out, the 4 behind them still goes in.
        grid.InplaceEditor()->clear();
        QTest::keyClicks(grid.InplaceEditor(), c.typed);
        EXPECT_EQ(grid.InplaceEditor()->text(), c.result) << c.typed;
        // Closes the editor without storing, so the next round starts from the same cell text and
        // its F2 opens an editor of the next kind.
        grid.CancelInplaceEdit();
    }
}

TEST_F(StringGridTest, RichEditorWritesFormattedTextAndGrowsWhileTyping)
{
    HtmlCodec codec;
    grid.SetRichTextCodec(&codec);
    grid.SizeWhileTyping.Height = true;
    grid.FocusCell(2, 2);
    grid.OnGetEditorType = [](int, int, TKX_EditorType &editor) { editor = TKX_EditorType::RichEdit; };
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.InplaceRichEditor()->isVisible());
    grid.InplaceRichEditor()->clear();
    // Each line is followed by Return, so the document ends in an empty fifth paragraph. This is
    // where the last "\n" of the expected plain text comes from, and it also counts towards the
    // editor's height.
    for (const char *line : {"one", "two", "three", "four"}) {
        QTest::keyClicks(grid.InplaceRichEditor(), line);
        QTest::keyClick(grid.InplaceRichEditor(), Qt::Key_Return);
    }
    EXPECT_GT(grid.InplaceRichEditor()->height(), grid.RowHeights(2));
    // Hiding the editor is what writes the cell, so the checks of the cell's text have to follow
    // it.
    EXPECT_TRUE(grid.HideInplaceEdit());
    EXPECT_TRUE(codec.IsRichText(grid.Cells(2, 2)));
    EXPECT_EQ(codec.PlainText(grid.Cells(2, 2)), "one\ntwo\nthree\nfour\n");
    // The grid was handed the codec's address and lives on in the fixture after this function's
    // local codec is gone, so the codec is taken out first.
    grid.SetRichTextCodec(nullptr);
}

TEST_F(StringGridTest, FocusLeavingGridAndEditorsFiresExit)
{
    QLineEdit other(&grid);
    std::vector<std::string> focus;
    grid.OnEnter = [&] { focus.push_back("Enter"); };
    grid.OnExit = [&] { focus.push_back("Exit"); };
    grid.FocusCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_F2);
    EXPECT_TRUE(grid.InplaceEditor()->hasFocus());
    grid.HideInplaceEdit();
    // Focus going from the grid to its editor and back counts as staying inside, so neither
    // handler has run up to here.
    EXPECT_TRUE(focus.empty());
    // A separate top-level window, so that the focus leaves the grid together with its editors.
    // Going there gives the one Exit and coming back the one Enter.
    QWidget outside;
    outside.setFocusPolicy(Qt::StrongFocus);
    outside.show();
    QApplication::setActiveWindow(&outside);
    outside.setFocus();
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    EXPECT_EQ(focus, (std::vector<std::string>{"Exit", "Enter"}));
}

// ---- row selection ------------------------------------------------------------------------------

class RowSelectionTest : public StringGridTest
{
protected:
    // The base set-up has to run first, since it creates the cells that FocusCell goes to. The
    // tests then start from cell (2, 1) with no row selected by a click yet.
    void SetUp() override
    {
        StringGridTest::SetUp();
        grid.MouseActions.RowSelect = true;
        grid.MouseActions.DisjunctRowSelect = true;
        grid.FocusCell(2, 1);
    }
};

TEST_F(RowSelectionTest, ClickRunsTheSelectRowsLoopAfterTheMove)
{
    Record();
    Click(2, 3);
    // SelectCell appears twice with different meanings: 2,3 asks about the new current cell, 1,3
    // asks about the row, for which the first unfixed column stands in. The second lies inside the
    // StartSelect and EndSelect bracket.
    EXPECT_EQ(events, (Events{"CellChanging 2,1->2,3", "SelectCell 2,3", "StartSelect", "SelectCell 1,3",
                              "AfterSelectCell 1,3", "EndSelect"}));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{3}));
}

TEST_F(RowSelectionTest, CtrlClickTogglesOneRowWithoutStartSelect)
{
    Click(2, 3);
    Record();
    Click(2, 5, Qt::ControlModifier);
    // With Ctrl, just the clicked row is asked about and the other selected rows are left alone,
    // so row 3 stays. A second Ctrl click on row 3 takes it out again and leaves row 5.
    EXPECT_EQ(events, (Events{"CellChanging 2,3->2,5", "SelectCell 2,5", "SelectCell 1,5",
                              "AfterSelectCell 1,5", "EndSelect"}));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{3, 5}));
    Click(2, 3, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{5}));
}

TEST_F(RowSelectionTest, VetoedRowStaysUnselectedInADraggedRange)
{
    // Refuses column 1 of row 4, the cell by which a row is asked for. Refusing another column of
    // that row would not keep the row out of the selection.
    grid.OnSelectCell = [](int col, int row, bool &canSelect) { canSelect = !(col == 1 && row == 4); };
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Centre(2, 2));
    DragMove(Centre(3, 6));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Centre(3, 6));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 3, 5, 6}));
    // The rectangle still covers rows 2 to 6 and all unfixed columns 1 to 4, although the drag
    // went from column 2 to 3 and row 4 was refused. The row flags and the rectangle can differ,
    // so code that needs the rows should read the flags.
    EXPECT_EQ(grid.Selection(), QRect(QPoint(1, 2), QPoint(4, 6)));
}

TEST_F(RowSelectionTest, ShiftArrowExtendsAndThePlainArrowNarrowsAgain)
{
    Click(2, 3);
    Record();
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    // The range runs from the clicked row 3 to row 4, and both are asked about, row 3 although it
    // was selected before.
    EXPECT_EQ(events, (Events{"CellChanging 2,3->2,4", "SelectCell 2,4", "StartSelect", "SelectCell 1,3",
                              "AfterSelectCell 1,3", "SelectCell 1,4", "AfterSelectCell 1,4", "EndSelect"}));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{3, 4}));
    // The plain arrow goes on from the current row 4, not from the clicked row 3, and leaves row 5
    // as the sole selected row.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{5}));
}

TEST_F(RowSelectionTest, ExactLoopVisitsEveryRowAndUnselectsOutsideTheRectangle)
{
    // Row 7 lies outside the rectangle set next, so the loop has a row to unselect. Both calls
    // come before Record and leave no entries.
    grid.SetRowSelect(7, true);
    grid.SetSelection(QRect(QPoint(1, 2), QPoint(4, 3)));
    Record();
    grid.UpdateRowSelection(true);
    EXPECT_EQ(events.front(), "SelectCell 1,1");
    // Rows 1 to 19 bring a SelectCell and an AfterSelectCell each, and one EndSelect closes the
    // loop: 19 * 2 + 1 = 39. The first entry being SelectCell shows that there is no StartSelect.
    EXPECT_EQ(events.size(), size_t(19 * 2 + 1));
    EXPECT_EQ(events.back(), "EndSelect");
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 3}));
}

TEST_F(RowSelectionTest, ClickInTheFixedColumnSelectsTheRowKeepingTheColumn)
{
    Click(0, 6);
    // Column 0 is fixed and cannot become current, so the column stays at 2 from the set-up and
    // just the row changes.
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 6);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{6}));
    EXPECT_TRUE(grid.IsSelected(4, 6));
}

// ---- keyboard -----------------------------------------------------------------------------------

TEST_F(StringGridTest, KeysMoveTheCurrentCell)
{
    // Leaves room for six rows of 24 pixels, the fixed one and five that scroll. PageDown moves by
    // those five, from row 1 to row 6, so another height would change that step's expected row.
    grid.resize(400, 24 * 6 + 2);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int col, row;
    };
    // From (2, 2), each step from where the previous left off.
    const std::vector<Case> cases{
        {Qt::Key_Right, Qt::NoModifier, 3, 2},      {Qt::Key_Down, Qt::NoModifier, 3, 3},
        {Qt::Key_Left, Qt::NoModifier, 2, 3},       {Qt::Key_Up, Qt::NoModifier, 2, 2},
        {Qt::Key_End, Qt::NoModifier, 4, 2},        {Qt::Key_Tab, Qt::NoModifier, 1, 3},
        {Qt::Key_Backtab, Qt::ShiftModifier, 4, 2}, {Qt::Key_Home, Qt::NoModifier, 1, 2},
        {Qt::Key_Up, Qt::NoModifier, 1, 1},         {Qt::Key_Up, Qt::NoModifier, 1, 1},
        {Qt::Key_PageDown, Qt::NoModifier, 1, 6},   {Qt::Key_End, Qt::ControlModifier, 1, 19},
        {Qt::Key_Down, Qt::NoModifier, 1, 19},      {Qt::Key_Home, Qt::ControlModifier, 1, 1}};
    grid.FocusCell(2, 2);
    // The steps depend on each other, so inserting or dropping one shifts the later expectations.
    // Tab at the last column 4 wraps to column 1 of the next row and Backtab goes back the same
    // way. Up in row 1 and Down in row 19 stay put, and Ctrl+End changes the row but keeps column
    // 1.
    for (const Case &c : cases) {
        QTest::keyClick(&grid, c.key, c.modifiers);
        EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(c.col, c.row)) << QTest::toString(c.key);
    }
}

TEST_F(StringGridTest, KeyDownHandlerCanConsumeKeys)
{
    grid.FocusCell(1, 1);
    // The key comes by reference, and setting it to 0 tells the grid to ignore it. Right passes
    // through unchanged and still moves.
    grid.OnKeyDown = [](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Down)
            key = 0;
    };
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 1);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 2);
}

// ---- merged cells -------------------------------------------------------------------------------

TEST_F(StringGridTest, MergedCellIsOneRectangleForPaintingAndHits)
{
    grid.SetColWidths(1, 50);
    grid.SetColWidths(2, 70);
    grid.SetRowHeights(2, 30);
    // The arguments are column, row, columns spanned and rows spanned: columns 1 and 2, rows 2 to
    // 4. The width is 50 + 70 = 120 and the height 30 + 24 + 24 = 78.
    grid.MergeCells(1, 2, 2, 3);
    const QRect merged = grid.CellRect(1, 2);
    EXPECT_EQ(merged.width(), 120);
    EXPECT_EQ(merged.height(), 30 + 24 + 24);
    EXPECT_EQ(grid.CellRect(2, 4), merged);
    EXPECT_EQ(grid.BaseCell(2, 4), QPoint(1, 2));
    EXPECT_EQ(grid.CellSpan(1, 2), QSize(2, 3));
    int col = -1;
    int row = -1;
    // At the same point CellAt answers with the merged cell's base (1, 2), while MouseToCell
    // answers with the cell (2, 4) that lies there without the merging.
    ASSERT_TRUE(grid.CellAt(merged.bottomRight() - QPoint(2, 2), col, row));
    EXPECT_EQ(QPoint(col, row), QPoint(1, 2));
    ASSERT_TRUE(grid.MouseToCell(merged.bottomRight() - QPoint(2, 2), col, row));
    EXPECT_EQ(QPoint(col, row), QPoint(2, 4));

    // The click lands inside the merged cell, so its base becomes current. Down then leaves the
    // whole span: from base row 2 over three rows to row 5.
    Click(2, 3);
    EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(1, 2));
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 5);

    // No grid line runs through the merged cell: the line between columns 1 and 2 and the one
    // below row 2 are painted only outside it.
    grid.SetCells(1, 2, "");
    // With the texts emptied and the current cell moved away below, the sampled pixels show
    // background or line colour and no letters or selection.
    grid.SetCells(2, 2, "");
    grid.SetCells(2, 5, "");
    grid.FocusCell(4, 8);
    const QImage image = grid.viewport()->grab().toImage();
    // A cell's line lies on its own last pixel column and row, so right() of column 1 is the line
    // between columns 1 and 2.
    const int lineX = grid.CellRect(1, 1).right();
    EXPECT_EQ(image.pixelColor(lineX, merged.top() + 10), grid.Color());
    EXPECT_EQ(image.pixelColor(lineX, grid.CellRect(1, 5).top() + 10), grid.GridLineColor());
    // Row 2 is 30 pixels high, so its line would lie at offset 29. Offset 60 from the left is past
    // the 50 pixels of column 1 and therefore inside column 2. The merged cell's own bottom line,
    // checked next, is still painted.
    EXPECT_EQ(image.pixelColor(merged.left() + 60, grid.CellRect(1, 2).top() + 29), grid.Color());
    EXPECT_EQ(image.pixelColor(merged.left() + 60, merged.bottom()), grid.GridLineColor());

    // Any cell of the merged range will do for splitting; (2, 3) is not its base.
    grid.SplitCells(2, 3);
    EXPECT_FALSE(grid.IsMergedCell(1, 2));
    EXPECT_EQ(grid.CellRect(1, 2).width(), 50);
}

// ---- columns ------------------------------------------------------------------------------------

TEST_F(StringGridTest, DraggingAColumnEdgeInTheFixedRowSizesIt)
{
    const int before = grid.ColWidths(2);
    // right() is the last pixel inside the column, so one more is exactly the border. The height
    // of 5 keeps the point in the fixed row, where columns are sized.
    const QPoint edge(grid.CellRect(2, 0).right() + 1, 5);
    std::vector<int> asked;
    grid.OnColumnSize = [&](int col, bool &) { asked.push_back(col); };
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, edge);
    DragMove(edge + QPoint(30, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, edge + QPoint(30, 0));
    EXPECT_EQ(grid.ColWidths(2), before + 30);
    EXPECT_EQ(asked, (std::vector<int>{2}));

    grid.OnColumnSize = [](int, bool &allow) { allow = false; };
    // Worked out anew, because column 2 is 30 pixels wider by now and the edge of column 3 has
    // moved with it.
    const QPoint edge3(grid.CellRect(3, 0).right() + 1, 5);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, edge3);
    DragMove(edge3 + QPoint(-20, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, edge3 + QPoint(-20, 0));
    // The columns start equally wide, so the width first read from column 2 serves for columns 3
    // and 0 as well.
    EXPECT_EQ(grid.ColWidths(3), before);

    // With the refusing handler gone, it is the grid itself that keeps the fixed column from being
    // sized.
    grid.OnColumnSize = nullptr;
    const QPoint fixedEdge(grid.CellRect(0, 0).right() + 1, 5);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, fixedEdge);
    DragMove(fixedEdge + QPoint(25, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, fixedEdge + QPoint(25, 0));
    EXPECT_EQ(grid.ColWidths(0), before);
}

TEST_F(StringGridTest, HiddenColumnsLeaveTheDisplayedColumns)
{
    grid.HideColumn(2);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.NumHiddenColumns(), 1);
    // Two numberings are at work: Cells counts displayed columns, AllCells counts all of them.
    // With column 2 hidden, displayed column 2 is real column 3, and the hidden column has no
    // displayed index, hence -1.
    EXPECT_EQ(grid.Cells(2, 5), "3/5");
    EXPECT_EQ(grid.AllCells(2, 5), "2/5");
    EXPECT_TRUE(grid.IsHiddenColumn(2));
    EXPECT_EQ(grid.RealColIndex(2), 3);
    EXPECT_EQ(grid.DisplColIndex(2), -1);
    // Clearing also empties the hidden column's cell within the range, although it is not on
    // display. Column 0 lies outside the range and keeps its text.
    grid.ClearRect(1, 5, 4, 5);
    EXPECT_EQ(grid.AllCells(2, 5), "");
    EXPECT_EQ(grid.AllCells(0, 5), "0/5");
    grid.UnHideColumnsAll();
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(grid.Cells(3, 6), "3/6");
}

TEST_F(StringGridTest, AutoSizeFitsTheWidestTextUpToTheLimitRow)
{
    grid.SetCells(3, 2, "a much longer text than the rest");
    grid.SetCells(3, 9, "an even much longer text than the one above it");
    const QFontMetrics metrics(grid.font());
    // The limit row 5 leaves the longer text of row 9 out. A column gets its widest text plus 6
    // pixels, whereas a first word, checked at the end, gets 5.
    grid.AutoSizeCol(3, 5);
    EXPECT_EQ(grid.ColWidths(3), metrics.horizontalAdvance("a much longer text than the rest") + 6);
    grid.AutoSizeCol(3);
    EXPECT_EQ(grid.ColWidths(3),
              metrics.horizontalAdvance("an even much longer text than the one above it") + 6);
    grid.SetCells(3, 9, "");
    // The last argument lets the column grow but not shrink: row 9 is empty by now, yet the width
    // its text needed remains.
    grid.AutoSizeCol(3, -1, true);
    EXPECT_EQ(grid.ColWidths(3),
              metrics.horizontalAdvance("an even much longer text than the one above it") + 6);
    EXPECT_EQ(grid.FirstWordWidth(3, 2), metrics.horizontalAdvance("a") + 5);
}

// A plain cell's first word is the text up to its first blank after any leading blanks, also
// once the cell's width is measured (and kept) and in another font.
TEST_F(StringGridTest, FirstWordOfAPlainCell)
{
    const std::vector<std::pair<QString, QString>> cases{
        {"Wand putzen", "Wand"},
        {"   Wand  putzen", "Wand"},
        {"Wandputz", "Wandputz"},
        {"Öl-Wanne\tmit Tab", "Öl-Wanne\tmit"},
        {"", ""},
        {"    ", ""},
        {"a  b", "a"},
        {"04.03.2024", "04.03.2024"},
        {"Wand\nputzen", "Wand\nputzen"},
        {"Wand\r\nputzen", "Wand\r\nputzen"},
    };
    // A size of 0 stands for the font the grid already has; 23 is a pixel size and makes the
    // second round measure everything in a larger font.
    for (const int size : {0, 23}) {
        if (size > 0) {
            QFont larger = grid.font();
            larger.setPixelSize(size);
            grid.setFont(larger);
        }
        const QFontMetrics metrics(grid.font());
        for (const auto &[text, word] : cases) {
            grid.SetCells(2, 3, text);
            const int expected = metrics.horizontalAdvance(word) + 5;
            EXPECT_EQ(grid.FirstWordWidth(2, 3), expected) << text.toStdString() << " " << size;
            // Called for its side effect: it has the cell's full width measured, after which the
            // first word is asked for again and must not come out differently.
            grid.CellNeededWidth(2, 3);
            EXPECT_EQ(grid.FirstWordWidth(2, 3), expected) << text.toStdString() << " measured, " << size;
            // Checks the table of expected words against the rule itself: only the blank
            // separates, empty parts are skipped, and tabs and line ends belong to the word.
            EXPECT_EQ(word, text.section(u' ', 0, 0, QString::SectionSkipEmpty)) << text.toStdString();
        }
    }
}

// A long fixed column (the row numbers of a large table) is measured on several threads: its
// width is that of its widest cell measured on the spot, wherever that cell lies and whatever
// it holds, down to the limit row, on one thread as on several.
TEST_F(StringGridTest, ALongFixedColumnFitsItsWidestCellAsMeasuredOnTheSpot)
{
    for (int helpers : {0, 1, 3}) {
        SCOPED_TRACE(std::to_string(helpers) + " helpers");
        TKX_WorkPool pool(helpers);
        grid.SetMeasurePool(pool);
        HtmlCodec codec;
        grid.SetRichTextCodec(&codec);
        // Larger than the cell font, so a column measured in the font of the ordinary cells would
        // come out too narrow.
        QFont fixed = grid.font();
        fixed.setPointSize(fixed.pointSize() + 3);
        grid.SetFixedFont(fixed);
        const int rows = 9000;
        grid.SetRowCount(rows);
        // Every seventh row gets an outline number, so the widths do not simply grow with the row.
        // Row 98 gives 98 / 49 = 2, 98 / 7 % 7 = 0 and 98 % 11 = 10, so "2.0.10"; row 99 stays
        // "99".
        auto numberOf = [](int row) {
            return row % 7 == 0 ? QStringLiteral("%1.%2.%3").arg(row / 49).arg(row / 7 % 7).arg(row % 11)
                                : QString::number(row);
        };
        struct Case {
            const char *what;
            // The row that gets the special text; -1 leaves the numbers as they are and -2 empties
            // the whole column. A lastRow of -1 means no limit.
            int row;
            QString text;
            int lastRow;
        };
        const QString longPlain = QStringLiteral("1.2.3.4.5.6.7.8.9.10");
        const QString rich = HtmlCodec::Marker + "<span style='font-size:30pt'>Groß 12.4</span>";
        const std::vector<Case> cases{
            {"numbers alone", -1, QString(), -1},
            {"the widest in the header row", 0, longPlain + " Nr.", -1},
            {"the widest in the last row", rows - 1, longPlain, -1},
            {"the widest on two lines", 5000, "1\r\n" + longPlain + "1", -1},
            {"the widest formatted", 6001, rich, -1},
            {"the widest behind the limit row", 8800, longPlain + longPlain, 8000},
            {"an empty column", -2, QString(), -1},
        };
        const QFontMetrics metrics(fixed);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            for (int row = 0; row < rows; ++row)
                grid.SetCells(0, row, c.row == -2 ? QString() : numberOf(row));
            if (c.row >= 0)
                grid.SetCells(0, c.row, c.text);
            // The reference value: the widest cell found one by one, down to and including the
            // limit row. In the case with limit 8000 the text in row 8800 must not count.
            int widest = 0;
            const int last = c.lastRow < 0 ? rows - 1 : c.lastRow;
            for (int row = 0; row <= last; ++row)
                widest = std::max(widest, grid.CellNeededWidth(0, row));
            grid.AutoSizeCol(0, c.lastRow);
            EXPECT_EQ(grid.ColWidths(0), widest);
            // Compares the reference itself with the font metrics, since two measurements by the
            // grid could agree and both be off. For the same reason an empty column is checked to
            // need just its 6 pixels of padding.
            if (c.row == rows - 1) {
                EXPECT_EQ(widest, metrics.horizontalAdvance(longPlain) + 6);
            }
            if (c.row == -2) {
                EXPECT_EQ(widest, 6);
            }
        }
        // Growing only keeps a wider column.
        grid.SetColWidths(0, 900);
        grid.AutoSizeCol(0, -1, true);
        EXPECT_EQ(grid.ColWidths(0), 900);
        // Codec and pool are locals of this round, so the grid is given no codec and the shared
        // pool before they are destroyed.
        grid.SetRichTextCodec(nullptr);
        grid.SetMeasurePool(TKX_WorkPool::Shared());
    }
}

// A formatted text laid out in a fresh document: its widest line with the document's default
// margin, and its height at a wrapping width without margin.
int DirectIdealWidth(const HtmlCodec &codec, const QString &text, const QFont &font)
{
    QTextDocument document;
    document.setDefaultFont(font);
    codec.ToDocument(text, document);
    // Rounded up, since cutting off the fraction would give a width in which the widest line no
    // longer fits.
    return int(std::ceil(document.idealWidth()));
}

int DirectHeight(const HtmlCodec &codec, const QString &text, const QFont &font, int textWidth)
{
    QTextDocument document;
    document.setDefaultFont(font);
    // The margin would add to the height above and below and narrow the lines as well, so it has
    // to be off before the text is wrapped.
    document.setDocumentMargin(0);
    codec.ToDocument(text, document);
    document.setTextWidth(textWidth);
    return int(std::ceil(document.size().height()));
}

// Formatted texts are read once and their measures kept: every measure equals that of a fresh
// layout, whichever is asked first and at whatever width, and after a font change.
TEST_F(StringGridTest, FormattedCellsMeasureAsAFreshLayoutDoes)
{
    HtmlCodec codec;
    grid.SetRichTextCodec(&codec);
    const QStringList texts{
        HtmlCodec::Marker + "Vorgang 12 Erdbau",
        HtmlCodec::Marker + "<b>Rohbau</b> Abschnitt <i>Nord</i> mit einer langen Bemerkung dahinter",
        HtmlCodec::Marker + "<p>erste Zeile</p><p style='font-size:14pt'>zweite, größere Zeile</p>",
        HtmlCodec::Marker + "<span style='font-size:20pt'>Groß</span>&nbsp;&nbsp;und klein   ",
        HtmlCodec::Marker + "Wort",
        HtmlCodec::Marker,
    };
    // From 1 pixel, narrower than any word here, up to 400, so that heights are compared with
    // heavy wrapping and with little.
    const std::vector<int> widths{1, 20, 45, 80, 140, 400};
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            // Measures kept from the first round belong to the smaller font; the comparisons below
            // fail if the grid still hands them out.
            QFont bigger = grid.font();
            bigger.setPointSize(bigger.pointSize() + 5);
            grid.setFont(bigger);
        }
        for (int i = 0; i < texts.size(); ++i) {
            const QString &text = texts[i];
            grid.SetCells(2, i + 1, text);
            SCOPED_TRACE(text.toStdString() + " round " + std::to_string(round));
            // Heights first in one round, widths first in the other.
            if (round == 0) {
                EXPECT_EQ(grid.CellNeededWidth(2, i + 1), DirectIdealWidth(codec, text, grid.font()) + 6);
            }
            for (int width : widths)
                EXPECT_EQ(grid.RichTextHeight(text, width), DirectHeight(codec, text, grid.font(), width))
                    << width;
            // Asks again in another order, with 45 twice in a row, so that the answers come after
            // other widths were asked for and right after the same one.
            for (int width : {400, 45, 45, 1})
                EXPECT_EQ(grid.RichTextHeight(text, width), DirectHeight(codec, text, grid.font(), width))
                    << width;
            EXPECT_EQ(grid.CellNeededWidth(2, i + 1), DirectIdealWidth(codec, text, grid.font()) + 6);
            const QFontMetrics metrics(grid.font());
            // The first word is measured in the grid's plain font even where the cell formats it
            // larger: "Groß" is set in 20pt yet expected in the cell font. The no-break spaces
            // behind it come out of PlainText as blanks and end the word.
            const QString word = codec.PlainText(text).section(u' ', 0, 0, QString::SectionSkipEmpty);
            EXPECT_EQ(grid.FirstWordWidth(2, i + 1), metrics.horizontalAdvance(word) + 5);
        }
    }
    grid.SetRichTextCodec(nullptr);
    // Row 5 holds the fifth text, "Wort" behind the marker. Without a codec the marker is part of
    // the plain text, so the width kept for the formatted reading must not be used.
    EXPECT_EQ(grid.CellNeededWidth(2, 5),
              QFontMetrics(grid.font()).horizontalAdvance(HtmlCodec::Marker + "Wort") + 6);
}

// Plain cells of the same text need the same width, measured in the font the grid has now;
// fixed cells in the fixed font.
TEST_F(StringGridTest, PlainCellWidthsFollowTheFont)
{
    grid.SetCells(2, 3, "03.02.2025");
    grid.SetCells(3, 7, "03.02.2025");
    grid.SetCells(2, 4, "erste Zeile\r\nzweite, längere Zeile");
    // A lone carriage return neither starts a line nor takes up width, so the two parts are
    // expected to measure as the single word "Wandputz".
    grid.SetCells(3, 8, "Wand\rputz");
    grid.SetCells(2, 0, "03.02.2025");
    QFont fixed = grid.font();
    fixed.setPointSize(fixed.pointSize() + 9);
    // Set explicitly, so the later change of the grid's font leaves it alone: the cell in row 0 is
    // expected in the same font in both rounds.
    grid.SetFixedFont(fixed);
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            QFont bigger = grid.font();
            bigger.setPointSize(bigger.pointSize() + 4);
            grid.setFont(bigger);
        }
        const QFontMetrics metrics(grid.font());
        EXPECT_EQ(grid.CellNeededWidth(2, 3), metrics.horizontalAdvance("03.02.2025") + 6) << round;
        EXPECT_EQ(grid.CellNeededWidth(3, 7), metrics.horizontalAdvance("03.02.2025") + 6) << round;
        EXPECT_EQ(grid.CellNeededWidth(2, 4), metrics.horizontalAdvance("zweite, längere Zeile") + 6)
            << round;
        EXPECT_EQ(grid.CellNeededWidth(3, 8), metrics.horizontalAdvance("Wandputz") + 6)
            << round << ": a lone CR is no line end";
        EXPECT_EQ(grid.CellNeededWidth(2, 0), QFontMetrics(fixed).horizontalAdvance("03.02.2025") + 6)
            << round;
    }
}

TEST_F(StringGridTest, MoveRowTakesTextsHeightsAndSelection)
{
    grid.SetRowHeights(3, 40);
    grid.SetRowSelect(3, true);
    // Row 3 goes to index 10 and rows 4 to 10 move up by one, so index 3 then holds the former row
    // 4, which was not selected.
    grid.MoveRow(3, 10);
    EXPECT_EQ(grid.Cells(1, 10), "1/3");
    EXPECT_EQ(grid.Cells(1, 3), "1/4");
    EXPECT_EQ(grid.RowHeights(10), 40);
    EXPECT_TRUE(grid.RowSelect(10));
    EXPECT_FALSE(grid.RowSelect(3));
}

TEST_F(StringGridTest, MoveColumnTakesTextsAndWidthAndTellsTheHandler)
{
    grid.SetColWidths(1, 90);
    std::vector<std::pair<int, int>> moved;
    grid.OnColumnMoved = [&](int from, int to) { moved.emplace_back(from, to); };
    // Columns 2 and 3 move left by one, giving the order 0, 2, 3, 1, 4. The fixed row's texts go
    // along, and index 1 has the default width of 64 that came with column 2.
    grid.MoveColumn(1, 3);
    EXPECT_EQ(grid.Cells(3, 7), "1/7");
    EXPECT_EQ(grid.Cells(1, 7), "2/7");
    EXPECT_EQ(grid.Cells(2, 0), "3/0");
    EXPECT_EQ(grid.ColWidths(3), 90);
    EXPECT_EQ(grid.ColWidths(1), 64);
    EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{1, 3}}));
}

TEST_F(StringGridTest, AHiddenColumnStaysHiddenWhenAColumnMovesAcrossIt)
{
    grid.SetColWidths(3, 70);
    grid.HideColumn(2);
    // Displayed: 0, 1, 3, 4. Column "1" goes behind "4", over the hidden "2".
    grid.MoveColumn(1, 3);
    // The full order is now 0, 2, 3, 4, 1, with "2" still hidden but at real index 1 instead of 2.
    // Displayed column 1 is the former column 3 with its width of 70, while real column 1 keeps
    // its own 64.
    ASSERT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.Cells(1, 5), "3/5");
    EXPECT_EQ(grid.Cells(2, 5), "4/5");
    EXPECT_EQ(grid.Cells(3, 5), "1/5");
    EXPECT_EQ(grid.ColWidths(1), 70);
    EXPECT_EQ(grid.AllCells(1, 5), "2/5");
    EXPECT_TRUE(grid.IsHiddenColumn(1));
    EXPECT_EQ(grid.AllColWidths(1), 64);
    grid.SetAllColWidths(1, 33);
    grid.UnHideColumnsAll();
    EXPECT_EQ(grid.ColWidths(1), 33) << "a hidden column takes a width for when it shows";
}

// ---- scrolling and row heights ------------------------------------------------------------------

TEST_F(StringGridTest, FixedRowsAndColumnsStayWhileTheRestScrolls)
{
    grid.SetColCount(12);
    grid.SetRowCount(500);
    // The corner is sampled further down and has to be free of text for that.
    grid.SetCells(0, 0, "");
    grid.SetTopRow(200);
    grid.SetLeftCol(5);
    EXPECT_EQ(grid.TopRow(), 200);
    EXPECT_EQ(grid.LeftCol(), 5);
    EXPECT_EQ(grid.CellRect(0, 0).topLeft(), QPoint(0, 0));
    EXPECT_EQ(grid.CellRect(0, 200).top(), grid.FixedRowHeight());
    EXPECT_EQ(grid.CellRect(5, 0).left(), grid.FixedColWidth());
    int col = -1;
    int row = -1;
    // The three points are just inside the corner, just below the fixed row and just right of the
    // fixed column. Each gives the fixed index in one direction and the first scrolled one, 200 or
    // 5, in the other.
    ASSERT_TRUE(grid.MouseToCell(QPoint(3, 3), col, row));
    EXPECT_EQ(QPoint(col, row), QPoint(0, 0));
    ASSERT_TRUE(grid.MouseToCell(QPoint(3, grid.FixedRowHeight() + 1), col, row));
    EXPECT_EQ(QPoint(col, row), QPoint(0, 200));
    ASSERT_TRUE(grid.MouseToCell(QPoint(grid.FixedColWidth() + 1, 3), col, row));
    EXPECT_EQ(QPoint(col, row), QPoint(5, 0));

    grid.FocusCell(7, 210);
    const QImage image = grid.viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(40, 12), grid.FixedColor()) << "the empty corner cell";
    // With row 200 on top, ten rows of 24 pixels and half a row further down is the middle of row
    // 210. Its fixed cell keeps the fixed colour although the row is the current one.
    EXPECT_EQ(image.pixelColor(40, grid.FixedRowHeight() + 12 + 10 * 24), grid.FixedColor())
        << "the fixed column beside row 210";
}

TEST_F(StringGridTest, RowHeightsAreHonouredToThePixel)
{
    grid.SetRowCount(1000);
    grid.SetRowHeights(0, 27);
    std::vector<int> heights(1000);
    for (int row = 1; row < 1000; ++row) {
        // Rows divisible by 45 get height 0, for example 45 * 7 % 45 = 0, while row 46 gets 322 %
        // 45 = 7. Entry 0 of the vector stays 0 because the header row, 27 high, is kept out of
        // the sums.
        heights[size_t(row)] = (row * 7) % 45; // 0 (hidden) up to 44 pixels
        grid.SetRowHeights(row, heights[size_t(row)]);
    }
    const int64_t scrolling = std::accumulate(heights.begin() + 1, heights.end(), int64_t(0));
    EXPECT_EQ(grid.ScrollingHeight(), scrolling);
    // The scroll bar counts pixels, not rows: its end is the height of all scrolling rows less the
    // part of the viewport left below the 27-pixel header.
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), scrolling - (grid.viewport()->height() - 27));

    // Takes in the first rows, the hidden row 45 with its neighbours, and rows far down. The sum
    // stops before the row itself, so row 1 has offset 0 and row 2 has offset 7.
    for (const int row : {1, 2, 44, 45, 46, 500, 999}) {
        grid.SetTopRow(1);
        const int64_t above = std::accumulate(heights.begin() + 1, heights.begin() + row, int64_t(0));
        EXPECT_EQ(grid.RowOffset(row), above) << row;
        // The position is compared for rows that have a height and start inside the view; offset
        // and height are checked for the others too.
        if (heights[size_t(row)] > 0 && above + 27 < grid.viewport()->height()) {
            EXPECT_EQ(grid.CellRect(1, row).top(), 27 + above) << row;
        }
        EXPECT_EQ(grid.CellRect(1, row).height(), heights[size_t(row)]) << row;
    }
    grid.SetTopRow(500);
    EXPECT_EQ(grid.CellRect(1, 500).top(), 27);
    // Row 500 is 3500 % 45 = 35 pixels high, so row 501 begins at 27 + 35 = 62.
    EXPECT_EQ(grid.CellRect(1, 501).top(), 27 + heights[500]);
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    // bottom() is the last pixel inside the cell, hence the + 1. At the end of the range the last
    // row closes flush with the viewport.
    EXPECT_EQ(grid.CellRect(1, 999).bottom() + 1, grid.viewport()->height());
}

TEST_F(StringGridTest, TopLeftChangeIsReportedOncePerChange)
{
    grid.SetRowCount(200);
    int changes = 0;
    grid.OnTopLeftChanged = [&] { ++changes; };
    grid.SetTopRow(50);
    grid.SetTopRow(50);
    EXPECT_EQ(changes, 1);
    // Row 52 is already in view below row 50, so focusing it does not scroll. Row 20 lies above
    // and becomes the top row, which is the second change.
    grid.FocusCell(1, 52);
    EXPECT_EQ(changes, 1);
    grid.FocusCell(1, 20);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(grid.TopRow(), 20);
}

TEST_F(StringGridTest, WheelHandlerCanKeepTheGridFromScrolling)
{
    grid.SetRowCount(200);
    grid.SetTopRow(100);
    bool handled = true;
    // Answers with the test's own flag, held by reference, so the same handler first swallows the
    // wheel and later lets it through.
    grid.OnMouseWheelUp = [&](Qt::KeyboardModifiers, const QPoint &, bool &h) { h = handled; };
    const auto wheel = [&](int delta) {
        // A delta of 120 is one notch of a common wheel, positive for up. With three lines per
        // notch the top row goes from 100 to 97, and the notch down, for which no handler is set,
        // brings it back.
        QWheelEvent event(QPointF(50, 50), grid.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &event);
    };
    wheel(120);
    EXPECT_EQ(grid.TopRow(), 100);
    handled = false;
    wheel(120);
    EXPECT_EQ(grid.TopRow(), 100 - QApplication::wheelScrollLines());
    wheel(-120);
    EXPECT_EQ(grid.TopRow(), 100);
}

TEST_F(StringGridTest, UpdateLockDefersTheScrollRangeToTheLastEndUpdate)
{
    const int before = grid.verticalScrollBar()->maximum();
    // The locks are counted: the first EndUpdate still leaves one open, so the scroll range keeps
    // its old value although the grid already has 400 rows.
    grid.BeginUpdate();
    grid.BeginUpdate();
    grid.SetRowCount(400);
    grid.EndUpdate();
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), before);
    grid.EndUpdate();
    // The fixed row does not scroll, which leaves 399 rows of 24 pixels, less the viewport height
    // below that row.
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), 399 * 24 - (grid.viewport()->height() - 24));
    // One EndUpdate more than there were BeginUpdates; the grid must come out of it as not
    // updating.
    grid.EndUpdate();
    EXPECT_FALSE(grid.Updating());
}

// ---- painting -----------------------------------------------------------------------------------

TEST_F(StringGridTest, OnlyTheCellsInViewArePainted)
{
    grid.SetColCount(12);
    grid.SetRowCount(100000);
    grid.SetTopRow(70000);
    int drawn = 0;
    int first = INT_MAX;
    int last = 0;
    grid.OnDrawCell = [&](QPainter &, int, int row, const QRect &, TKX_GridDrawState) {
        ++drawn;
        // The fixed row is painted as well and would otherwise pull the first row down to 0.
        if (row > 0) {
            first = std::min(first, row);
            last = std::max(last, row);
        }
    };
    grid.viewport()->grab();
    // Rounds up, so a partly visible last row counts: with 260 pixels below the fixed row, (260 +
    // 23) / 24 gives 11. The columns are rounded up in the same way with a width of 64.
    const int rowsInView = (grid.viewport()->height() - 24 + 23) / 24;
    const int colsInView = (grid.viewport()->width() + 63) / 64;
    EXPECT_EQ(first, 70000);
    EXPECT_EQ(last, 70000 + rowsInView - 1);
    // The + 1 is the fixed row. Equality rather than an upper bound also shows that no cell is
    // drawn twice.
    EXPECT_EQ(drawn, (rowsInView + 1) * colsInView);
}

TEST_F(StringGridTest, CellHandlersDecideColoursAlignmentAndBorders)
{
    // Empty, so that the cell's centre shows nothing but its fill; the current cell is moved far
    // off for the same reason.
    grid.SetCells(2, 2, "");
    grid.SetCells(3, 2, "R");
    grid.FocusCell(1, 8);
    grid.OnGetCellColor = [](int row, int col, TKX_GridDrawState, QBrush &brush, QFont &, QColor &fontColor) {
        if (row == 2 && col >= 2) {
            brush = QBrush(Qt::yellow);
            fontColor = Qt::red;
        }
    };
    grid.OnGetAlignment = [](int row, int col, Qt::Alignment &horizontal, Qt::Alignment &) {
        if (row == 2 && col == 3)
            horizontal = Qt::AlignRight;
    };
    grid.OnGetCellBorder = [](int row, int col, QPen &pen, TKX_CellBorders &borders) {
        if (row == 2 && col == 2) {
            pen = QPen(Qt::blue, 3);
            borders = cbBottom;
        }
    };
    const QImage image = grid.viewport()->grab().toImage();
    const QRect cell = grid.CellRect(2, 2);
    EXPECT_EQ(image.pixelColor(cell.center()), QColor(Qt::yellow));
    // The 3-pixel pen takes up the cell's lowest three pixel rows, bottom - 2 to bottom; the one
    // above them still shows the yellow fill.
    EXPECT_EQ(image.pixelColor(cell.center().x(), cell.bottom() - 2), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(cell.center().x(), cell.bottom() - 3), QColor(Qt::yellow));
    const QRect right = grid.CellRect(3, 2);
    bool redAtRight = false;
    bool redAtLeft = false;
    // Looks for the letter by its colour. Yellow has full red too, so the low green value is what
    // tells red text from the fill. Right alignment must put all such pixels in the right half.
    for (int x = right.left(); x < right.right(); ++x)
        for (int y = right.top(); y < right.bottom(); ++y)
            if (image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 100)
                (x > right.center().x() ? redAtRight : redAtLeft) = true;
    EXPECT_TRUE(redAtRight);
    EXPECT_FALSE(redAtLeft);
}

TEST_F(StringGridTest, ScreenshotWithFixedRowsColumnsAndAMergedCell)
{
    HtmlCodec codec;
    grid.SetRichTextCodec(&codec);
    grid.resize(560, 300);
    grid.SetColCount(6);
    grid.SetFixedCols(2);
    grid.SetColWidths(1, 40);
    grid.SetColWidths(2, 130);
    grid.Multilinecells = true;
    const QStringList header{"Nr.", "", "Vorgang", "Anfang", "Ende", "Dauer"};
    for (int col = 0; col < header.size(); ++col)
        grid.SetCells(col, 0, header[col]);
    for (int row = 1; row < grid.RowCount(); ++row) {
        grid.SetCells(0, row, QString::number(row));
        // Column 1 is emptied so that nothing but the bitmap is in its cell when green pixels are
        // counted below.
        grid.SetCells(1, row, "");
        grid.SetCells(2, row, QStringLiteral("Vorgang %1").arg(row));
        // The row is padded to two digits with zeros, so row 3 gives "03.03.2025".
        grid.SetCells(3, row, QStringLiteral("%1.03.2025").arg(row, 2, 10, QChar('0')));
        grid.SetCells(4, row, QStringLiteral("%1.04.2025").arg(row, 2, 10, QChar('0')));
        grid.SetCells(5, row, QStringLiteral("%1 at").arg(row * 3));
    }
    grid.SetCells(2, 3, HtmlCodec::Marker + "<b>Rohbau</b><br><i>zwei Zeilen</i>");
    grid.SetRowHeights(3, 40);
    grid.MergeCells(5, 2, 1, 3);
    grid.SetCells(5, 2, "merged\n3 rows");
    grid.AddBitmap(1, 4, [] {
        QPixmap pixmap(12, 12);
        pixmap.fill(Qt::darkGreen);
        return pixmap;
    }());
    grid.MouseActions.RowSelect = true;
    grid.MouseActions.DisjunctRowSelect = true;
    grid.FocusCell(2, 6);
    grid.SetRowSelect(6, true);
    // Written to the working directory, where the picture can be looked at after the run.
    const QString file = QDir::current().filePath("string_grid.png");
    const QImage picture = grid.grab().toImage();
    ASSERT_TRUE(picture.save(file));
    // What a look at the picture checks, at each cell's corner (clear of its text): fixed
    // columns in their colour, the selected row in the selection's, other cells plain; the
    // merged cell without the lines between its rows; the bitmap drawn in its cell.
    const QPoint viewport = grid.viewport()->pos();
    // The picture shows the whole widget with its frame, while CellRect counts from the viewport,
    // so the viewport's position is added before a pixel is read.
    const auto corner = [&](int col, int row) {
        return picture.pixelColor(grid.CellRect(col, row).topLeft() + viewport + QPoint(3, 3));
    };
    EXPECT_EQ(corner(0, 1), grid.FixedColor());
    EXPECT_EQ(corner(1, 5), grid.FixedColor());
    EXPECT_EQ(corner(3, 5), grid.Color());
    EXPECT_EQ(corner(4, 6), grid.SelectionColor());
    EXPECT_EQ(corner(3, 7), grid.Color());
    const QRect merged = grid.CellRect(5, 2);
    // The merged cell covers rows 2 to 4, of which row 3 was set to 40, so the height is 24 + 40 +
    // 24 = 88.
    EXPECT_EQ(merged.height(), grid.CellRect(4, 2).height() + 40 + grid.CellRect(4, 4).height());
    // The bottom line of row 3, read at one height in two places: in column 4 it is painted,
    // inside the merged cell it has to be missing.
    const int rowLine = grid.CellRect(4, 3).bottom();
    EXPECT_EQ(picture.pixelColor(viewport + QPoint(grid.CellRect(4, 3).left() + 3, rowLine)), grid.GridLineColor());
    EXPECT_EQ(picture.pixelColor(viewport + QPoint(merged.left() + 3, rowLine)), grid.Color());
    const QRect bitmap = grid.CellRect(1, 4).translated(viewport);
    int green = 0;
    // Counts exact matches over the whole cell. All 144 pixels are there only if the bitmap is
    // drawn at its own size, uncut and uncovered.
    for (int y = bitmap.top(); y <= bitmap.bottom(); ++y)
        for (int x = bitmap.left(); x <= bitmap.right(); ++x)
            green += picture.pixelColor(x, y) == QColor(Qt::darkGreen);
    EXPECT_EQ(green, 12 * 12);
    grid.SetRichTextCodec(nullptr);
}

// ---- clipboard ----------------------------------------------------------------------------------

TEST_F(StringGridTest, CopyPutsTheSelectionOnTheClipboardAsTabSeparatedLines)
{
    grid.Navigation.AllowClipboardShortCuts = true;
    grid.FocusCell(2, 3);
    grid.SetSelection(QRect(QPoint(2, 3), QPoint(3, 4)));
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    // Tabs stand between cells and a line feed between rows, with none after the last row.
    EXPECT_EQ(QApplication::clipboard()->text(), "2/3\t3/3\n2/4\t3/4");

    // With row selection on, the selected rows are copied instead of the cell rectangle: rows 5
    // and 7 without the row between them, and all columns but the fixed one.
    grid.MouseActions.RowSelect = true;
    grid.MouseActions.DisjunctRowSelect = true;
    grid.SetRowSelect(5, true);
    grid.SetRowSelect(7, true);
    QTest::keyClick(&grid, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "1/5\t2/5\t3/5\t4/5\n1/7\t2/7\t3/7\t4/7");
}

TEST_F(StringGridTest, PasteFillsEditableCellsThroughValidation)
{
    grid.Navigation.AllowClipboardShortCuts = true;
    grid.FocusCell(2, 3);
    // The arguments come row first, so this locks the cell in column 2, row 4.
    grid.OnCanEditCell = [](int row, int col, bool &canEdit) { canEdit = !(row == 4 && col == 2); };
    grid.OnCellValidate = [](int, int, QString &value, bool &) { value = value.trimmed(); };
    // The two line ends differ on purpose, and the last one must not count as the start of another
    // row. The blank behind "a" shows whether the pasted value went through the validation, which
    // trims it.
    QApplication::clipboard()->setText("a \tb\r\nc\td\n");
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.Cells(2, 3), "a");
    EXPECT_EQ(grid.Cells(3, 3), "b");
    // The locked cell drops its "c" without shifting the rest: "d" still goes to column 3. Row 5
    // keeps its text, since the final line end adds no empty row.
    EXPECT_EQ(grid.Cells(2, 4), "2/4");
    EXPECT_EQ(grid.Cells(3, 4), "d");
    EXPECT_EQ(grid.Cells(2, 5), "2/5");
}

} // namespace
