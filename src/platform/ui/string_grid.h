#pragma once

#include "platform/grid_row_layout.h"

#include <QAbstractScrollArea>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>
#include <QPixmap>

#include <QHash>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QTextDocument;
class TKX_GridInplaceEdit;
class TKX_GridRichEdit;
class TKX_GridRichTextCodec;
class TKX_GridTextMeasurer;
class TKX_WorkPool;

enum TKX_GridOption : unsigned {
    goFixedVertLine = 0x01, // vertical lines between fixed cells
    goFixedHorzLine = 0x02, // horizontal lines between fixed cells
    goVertLine = 0x04,      // vertical lines between scrolling cells
    goHorzLine = 0x08,      // horizontal lines between scrolling cells
    goRangeSelect = 0x10,   // Shift and dragging select a range of rows or cells
    goColSizing = 0x20,     // columns are sized by dragging their edge in a fixed row
    goEditing = 0x40,       // cells can be edited in place
    goTabs = 0x80,          // Tab and Shift+Tab move between cells instead of leaving the grid
};
Q_DECLARE_FLAGS(TKX_GridOptions, TKX_GridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKX_GridOptions)

// The kinds of in-place editor; the numbers are those the table's handlers give.
enum class TKX_EditorType : int {
    Normal = 0, // plain text
    Date = 6,   // date editors: shown by a grid that adds them (ShowEditorOfKind)
    DateUpDown = 7,
    Time = 8,      // time editor: likewise
    Numeric = 12,  // digits only
    Float = 13,    // digits and one decimal separator
    RichEdit = 26, // formatted text
};

enum TKX_GridDrawStateFlag : unsigned { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
Q_DECLARE_FLAGS(TKX_GridDrawState, TKX_GridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKX_GridDrawState)

enum TKX_CellBorder : unsigned { cbTop = 0x1, cbLeft = 0x2, cbRight = 0x4, cbBottom = 0x8 };
Q_DECLARE_FLAGS(TKX_CellBorders, TKX_CellBorder)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKX_CellBorders)

// What the mouse does in the grid.
struct TKX_GridMouseActions {
    bool RowSelect = false;         // a click selects whole rows (all scrolling columns)
    bool DisjunctRowSelect = false; // rows carry their own selection; Ctrl+click toggles a row
    bool DirectEdit = false;        // a click into a cell opens its editor at once
    bool SizeFixedCol = false;      // fixed columns can be sized too
};

// What the keyboard does in the grid.
struct TKX_GridNavigation {
    bool AllowClipboardShortCuts = false; // Ctrl+C / Ctrl+Insert copy, Ctrl+V / Shift+Insert paste
    bool AllowClipboardAlways = false;    // paste also without goEditing
    bool AlwaysEdit = false;              // moving to a cell opens its editor
};

struct TKX_GridSizeWhileTyping {
    bool Height = false; // the rich editor grows downwards while its text grows
};

// Our string grid, in place of the grid component the activity table was first built on: a
// table of texts with fixed rows and columns at the top and left that stay put while the rest
// scrolls, merged cells, rows selected one by one or as ranges, columns sized by dragging,
// hidden columns, cell pictures, in-place editors of a few kinds and the clipboard.
//
// Cells hold texts (a formatted text is a text that the rich-text codec recognises). Rows are
// exactly RowHeights pixels high, the grid lines drawn inside them, so a row of height 0 is
// hidden and the rows' pixel tops are the running sums of their heights. Only the cells in view
// are painted; finding the rows in view costs logarithmic time in the row count.
//
// Columns: a hidden column leaves the displayed columns; ColCount, Cells, ColWidths and the
// current column count displayed columns, while AllCells and ClearRect count all columns
// ("real" columns: ColCount + NumHiddenColumns of them).
//
// Events are std::function members named as the table names them, their arguments in the
// table's order without the sender. Many of them veto or redirect through in/out parameters,
// and the table coupling keeps a handler that was there before and calls it from its own, which
// a plain function object makes simple; so the grid uses them throughout and no Qt signals.
//
// The order the table relies on:
// - Editing a cell: OnCanEditCell (veto) -> OnGetEditorType (the handler may still rewrite the
//   cell; the editor takes the cell's text afterwards) -> the editor opens.
// - Leaving a cell (keys, mouse, Tab, setting Row or Col): OnCellChanging (veto, or redirect:
//   the handler sets Row or Col itself, which runs this order again for the new target, and
//   answers Allow = false) -> OnSelectCell (veto) -> an open editor closes with OnCellValidate
//   -> the current cell moves.
// - Closing an editor (HideInplaceEdit, Enter, leaving the cell): OnCellValidate (Col, Row,
//   Value = the editor's text, Valid); the cell takes Value whether valid or not. Enter keeps
//   the editor open on an invalid text and shows Value there; every other way closes it.
//   Esc closes it without validation and puts the text back.
// - With DisjunctRowSelect, after a mouse release or a key move (UpdateRowSelection):
//   OnStartSelect (not for Ctrl+click and not exact) -> per row of the selection rectangle
//   OnSelectCell (1, row; veto) and OnAfterSelectCell (1, row) -> OnEndSelect.
// - Mouse events fire after the grid's own handling of the press, move or release.
class TKX_StringGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TKX_StringGrid(QWidget *parent = nullptr);
    ~TKX_StringGrid() override;

    // ---- size and layout ---------------------------------------------------------------------
    // Where the rows stand: the grid's own layout, or one it shares with a view beside it (not
    // owned; null goes back to the own one, which takes the rows' heights). The shared layout
    // takes the grid's rows, their heights and its fixed rows; its offset is the grid's vertical
    // scrolling.
    void SetRowLayout(TKX_GridRowLayout *layout);
    TKX_GridRowLayout &RowLayout() const { return *m_layout; }
    int RowCount() const { return m_layout->Count(); }
    void SetRowCount(int count);
    int ColCount() const { return static_cast<int>(m_displayToReal.size()); }
    void SetColCount(int count);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int count);
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int count);

    int DefaultRowHeight() const { return m_defaultRowHeight; }
    // Also gives every row its height, as the table's setter does.
    void SetDefaultRowHeight(int height);
    int DefaultColWidth() const { return m_defaultColWidth; }
    void SetDefaultColWidth(int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    // The same by real column: a hidden column keeps its width for when it shows again.
    int AllColWidths(int realCol) const;
    void SetAllColWidths(int realCol, int width);
    // Width of column 0 and height of row 0.
    int FixedColWidth() const { return ColWidths(0); }
    void SetFixedColWidth(int width) { SetColWidths(0, width); }
    int FixedRowHeight() const { return RowHeights(0); }
    void SetFixedRowHeight(int height) { SetRowHeights(0, height); }
    // Pixels from the top of the first scrolling row to the top of the row (rows above it
    // scrolled out or not), and the height of all scrolling rows.
    int64_t RowOffset(int row) const;
    int64_t ScrollingHeight() const;

    TKX_GridOptions Options() const { return m_options; }
    void SetOptions(TKX_GridOptions options);
    TKX_GridMouseActions MouseActions;
    TKX_GridNavigation Navigation;
    TKX_GridSizeWhileTyping SizeWhileTyping;
    bool EnableWheel = true;
    bool Multilinecells = false; // texts with line breaks are drawn on several lines
    bool WordWrap = false;       // long texts wrap at the cell's edge
    // Read by the table's handlers to format amounts; the grid itself formats nothing.
    QString FloatFormat = QStringLiteral("%.2f");
    // Kept with the selection colours: selected formatted cells keep their own colours.
    bool SelectionRTFKeep = false;
    // The decimal separator of the number editor.
    QChar DecimalSeparator = u',';

    // ---- colours and fonts -------------------------------------------------------------------
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);
    QColor FixedColor() const { return m_fixedColor; }
    void SetFixedColor(const QColor &color);
    QColor GridLineColor() const { return m_gridLineColor; }
    void SetGridLineColor(const QColor &color);
    int GridLineWidth() const { return 1; }
    QColor SelectionColor() const { return m_selectionColor; }
    void SetSelectionColor(const QColor &color);
    QColor SelectionTextColor() const { return m_selectionTextColor; }
    void SetSelectionTextColor(const QColor &color);
    QColor FontColor() const { return m_fontColor; }
    void SetFontColor(const QColor &color);
    // The font of the fixed cells; the scrolling cells use the widget's font().
    QFont FixedFont() const { return m_fixedFont; }
    void SetFixedFont(const QFont &font);
    // Not owned; the codec must outlive the grid or be unset. Null: no cell is formatted.
    void SetRichTextCodec(const TKX_GridRichTextCodec *codec);
    const TKX_GridRichTextCodec &RichTextCodec() const;

    // ---- cells -------------------------------------------------------------------------------
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString &text);
    // The same by real column (hidden columns counted).
    QString AllCells(int realCol, int row) const;
    // The same text without a copy of it, to be read before the grid's cells change.
    QStringView AllCellsView(int realCol, int row) const;
    void SetAllCells(int realCol, int row, const QString &text);
    // Empties texts and pictures of the cells in the rectangle (real columns, bounds included).
    void ClearRect(int realCol1, int row1, int realCol2, int row2);
    // A picture drawn in the cell, aligned as given (Qt::AlignCenter centres it).
    void AddBitmap(int col, int row, const QPixmap &picture, Qt::Alignment align = Qt::AlignCenter);
    void RemoveBitmap(int col, int row);
    bool HasBitmap(int col, int row) const;

    // ---- hidden columns ----------------------------------------------------------------------
    void HideColumn(int col);
    void UnHideColumn(int realCol);
    void UnHideColumnsAll();
    int NumHiddenColumns() const;
    bool IsHiddenColumn(int realCol) const;
    int RealColIndex(int col) const;
    // The displayed column of a real column; -1 while it is hidden.
    int DisplColIndex(int realCol) const;

    // ---- merged cells ------------------------------------------------------------------------
    // Merges colSpan x rowSpan cells from (col, row) into one that shows the text of its base
    // cell (the top left one). Merges that overlap it are split first.
    void MergeCells(int col, int row, int colSpan, int rowSpan);
    void SplitCells(int col, int row);
    void SplitAllCells();
    bool IsMergedCell(int col, int row) const;
    // The base cell of a merged cell; the cell itself when it is not merged.
    QPoint BaseCell(int col, int row) const;
    // Columns and rows of the merge that starts at a base cell; 1 x 1 otherwise.
    QSize CellSpan(int col, int row) const;

    // ---- geometry and hit tests --------------------------------------------------------------
    // The cell's rectangle in the viewport (a merged cell's whole rectangle); empty for a
    // cell out of range. Scrolled-out cells lie outside the viewport.
    QRect CellRect(int col, int row) const;
    // The cell under a viewport point; false outside the cells.
    bool MouseToCell(const QPoint &pos, int &col, int &row) const;
    // The same, a merged cell answering its base cell.
    bool CellAt(const QPoint &pos, int &col, int &row) const;

    // ---- current cell and scrolling ----------------------------------------------------------
    int Col() const { return m_col; }
    int Row() const { return m_row; }
    // Move the current cell through the order above; false when refused or redirected.
    bool SetCol(int col);
    bool SetRow(int row);
    bool FocusCell(int col, int row);
    int TopRow() const;
    void SetTopRow(int row);
    int LeftCol() const;
    void SetLeftCol(int col);
    // Scrolling rows wholly in view from TopRow on (rows of height 0 among them counted).
    int VisibleRowCount() const;
    int VisibleColCount() const;
    void ScrollInView(int col, int row);

    // ---- selection ---------------------------------------------------------------------------
    // The selection rectangle in cells: left, top, right, bottom.
    QRect Selection() const { return m_selection; }
    void SetSelection(const QRect &cells);
    bool RowSelect(int row) const;
    void SetRowSelect(int row, bool selected);
    void ClearRowSelect();
    int RowSelectCount() const;
    bool IsSelected(int col, int row) const;
    // The select-rows loop of the order above.
    void UpdateRowSelection(bool exact);

    // ---- editing -----------------------------------------------------------------------------
    bool EditorMode() const { return m_editorKind.has_value(); }
    // Opens the editor on the current cell; false when refused. A non-empty typed text
    // replaces the cell's text in the editor (a key that began the edit).
    bool ShowInplaceEdit(const QString &typed = QString());
    // Validates and closes an open editor, its text going into the cell; the grid takes the
    // focus. Returns whether the text was valid (true without an editor).
    bool HideInplaceEdit();
    // Closes an open editor without validation and puts the cell's text back.
    void CancelInplaceEdit();
    TKX_GridInplaceEdit *InplaceEditor() const { return m_plainEditor; }
    TKX_GridRichEdit *InplaceRichEditor() const { return m_richEditor; }
    // The cell whose editor is open.
    QPoint EditedCell() const { return m_editCell; }

    // ---- measuring ---------------------------------------------------------------------------
    // The width a cell's text needs: its widest line, two grid lines and 4 pixels of margin.
    int CellNeededWidth(int col, int row) const;
    // The width of the cell text's first word + 5.
    int FirstWordWidth(int col, int row) const;
    // The height a formatted text needs in the grid's font with its lines wrapped at textWidth
    // (no margin), rounded up. Formatted texts are read and laid out once for this and for the
    // two widths above, and their measures kept by text until the font or the codec changes.
    int RichTextHeight(const QString &text, int textWidth) const;
    // Measures ahead the formatted texts among these that are not measured yet, for the three
    // measures above: the texts of one run are laid out on worker threads, each with a font of
    // its own, while the caller goes on. TakeRichMeasures waits for them and keeps their measures
    // in the texts' order, so the measures are those the grid makes itself. Texts that are not one
    // run, and a few texts alone, are left to be measured when asked for. One batch at a time:
    // a batch begun while another is out takes that one first. TakeRichMeasures answers how many
    // measures it kept.
    void BeginRichMeasures(std::vector<QString> texts);
    int TakeRichMeasures();
    // The pool whose threads measure ahead (the program's by default); one without helpers
    // measures every text on the caller, with the same measures.
    void SetMeasurePool(TKX_WorkPool &pool);
    TKX_WorkPool &MeasurePool() const;
    // Fits a column to the widest of rows 0 through lastRow (negative: all rows); with
    // growOnly it never gets narrower.
    void AutoSizeCol(int col, int lastRow = -1, bool growOnly = false);

    // ---- rows and columns as a whole ---------------------------------------------------------
    // Moves a row with its texts, height, selection, pictures and merges.
    void MoveRow(int fromRow, int toRow);
    // Moves a displayed column and fires OnColumnMoved.
    void MoveColumn(int fromCol, int toCol);

    // ---- clipboard ---------------------------------------------------------------------------
    // Copies the selected rows (with DisjunctRowSelect) or the selection rectangle, scrolling
    // columns only, as tab-separated lines of plain text.
    void CopySelectionToClipboard() const;
    // Pastes tab-separated lines from the current cell on; each target cell is asked
    // OnCanEditCell and validated with OnCellValidate as if it had been typed.
    void PasteSelectionFromClipboard();

    // ---- update lock -------------------------------------------------------------------------
    // While locked the grid neither redraws nor recomputes its scroll ranges; the last
    // EndUpdate does both once.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return m_updateCount > 0; }
    // Redraws the cells (the scrolling area is the viewport, which update() does not reach).
    void Refresh();

    // ---- events (see the order above) --------------------------------------------------------
    std::function<void(int ARow, int ACol, bool &CanEdit)> OnCanEditCell;
    std::function<void(int ACol, int ARow, bool &CanSelect)> OnSelectCell;
    std::function<void(int ACol, int ARow, TKX_EditorType &AEditor)> OnGetEditorType;
    std::function<void(int OldRow, int OldCol, int NewRow, int NewCol, bool &Allow)> OnCellChanging;
    std::function<void(int ACol, int ARow, QString &Value, bool &Valid)> OnCellValidate;
    // A block of cells pasted (text with tabs or line breaks, as a spreadsheet copies it), outside
    // an edit or into an open editor (which is closed first): the owner puts it into the cells
    // from the current one on. Without a handler the grid pastes the texts itself.
    std::function<void(const QString &text)> OnPasteBlock;
    std::function<void()> OnStartSelect;
    std::function<void(int ACol, int ARow)> OnAfterSelectCell;
    std::function<void()> OnEndSelect;
    std::function<void()> OnTopLeftChanged;
    // APen starts as the grid line pen; the borders the handler sets are drawn with it.
    std::function<void(int ARow, int ACol, QPen &APen, TKX_CellBorders &Borders)> OnGetCellBorder;
    // Before the selection colours, which win for selected cells.
    std::function<void(int ARow, int ACol, TKX_GridDrawState AState, QBrush &ABrush, QFont &AFont,
                       QColor &AFontColor)>
        OnGetCellColor;
    std::function<void(int ARow, int ACol, Qt::Alignment &HAlign, Qt::Alignment &VAlign)> OnGetAlignment;
    // After the cell's own drawing.
    std::function<void(QPainter &painter, int ACol, int ARow, const QRect &Rect, TKX_GridDrawState State)>
        OnDrawCell;
    // Before a column is sized by dragging.
    std::function<void(int ACol, bool &Allow)> OnColumnSize;
    std::function<void(int FromIndex, int ToIndex)> OnColumnMoved;
    // Setting Key to 0 consumes the key.
    std::function<void(int &Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
    std::function<void(int &Key, Qt::KeyboardModifiers Shift)> OnKeyUp;
    // Handled = true keeps the grid from scrolling.
    std::function<void(Qt::KeyboardModifiers Shift, const QPoint &MousePos, bool &Handled)> OnMouseWheelUp;
    std::function<void(Qt::KeyboardModifiers Shift, const QPoint &MousePos, bool &Handled)> OnMouseWheelDown;
    std::function<void(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)> OnMouseDown;
    std::function<void(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y)> OnMouseMove;
    std::function<void(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)> OnMouseUp;
    // A double click with the left button on a cell (before the cell's editor opens).
    std::function<void(int ACol, int ARow)> OnDblClick;
    // The focus came into the grid or its editors, or left them for another widget.
    std::function<void()> OnEnter;
    std::function<void()> OnExit;

protected:
    // Editors of kinds the base does not know (date, time) are shown by a grid that adds them:
    // answer true when the kind was shown over the rectangle with the text. The base shows
    // Normal, Numeric, Float and RichEdit and answers false for the others (the plain
    // editor is used then).
    virtual bool ShowEditorOfKind(TKX_EditorType kind, const QRect &rect, const QString &text);
    // The text of the open editor of that kind, and hiding it.
    virtual QString EditorText(TKX_EditorType kind) const;
    virtual void HideEditorOfKind(TKX_EditorType kind);
    // A key pressed in an open editor; true when the grid consumed it. The base handles Esc,
    // Enter, Tab and (outside the rich editor) Up and Down.
    virtual bool EditorKeyPress(QKeyEvent *event);
    // Ctrl+V in an open editor with a block of cells on the clipboard: the editor closes without
    // taking its text and the block goes to OnPasteBlock (never all of it into one cell). True
    // when it did.
    bool PasteBlockFromEditor(QKeyEvent *event);
    // The rich editor's content asks for a size; the base grows the editor downwards with
    // SizeWhileTyping.Height.
    virtual void RichEditRequestResize(const QSize &requested);
    // Draws the cell's text (or formatted text) inside the rectangle; a grid that adds to
    // the drawing (indents, fonts from the text) overrides it.
    virtual void DrawCellText(QPainter &painter, int col, int row, const QRect &rect, const QString &text,
                              Qt::Alignment align, bool selected);
    // A formatted cell text read for drawing, before it is laid out in the cell; a grid that
    // draws formatted texts in fonts of its own sets them here. canvasFont is the cell's font.
    virtual void FormatRichCell(QTextDocument &, const QFont &canvasFont) const { (void)canvasFont; }
    // Ends an open editor: with validate, OnCellValidate first; the cell takes the (validated)
    // text. With keepOpenWhenInvalid an invalid text stays in the open editor, caret at its
    // end (how Enter behaves); otherwise the editor closes. Returns whether the text was valid.
    bool FinishEditing(bool validate, bool keepOpenWhenInvalid);
    // The widget that edits now (null without an editor).
    QWidget *ActiveEditor() const;
    void PlaceEditor();

    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Merge {
        int cols = 1;
        int rows = 1;
    };
    static uint64_t Key(int realCol, int row) { return (uint64_t(uint32_t(realCol)) << 32) | uint32_t(row); }
    template <typename T> void Repaint(T &member, const T &value);
    bool ValidCell(int col, int row) const;
    bool ValidDataCell(int col, int row) const;
    int FixedWidth() const;
    int FixedHeight() const;
    int ScrollingWidth() const;
    int ColLeft(int col) const;    // in the viewport
    int64_t RowTop(int row) const; // in the viewport
    void RebuildColumns();
    void Changed();
    void UpdateScrollBars();
    void CheckTopLeft();
    bool MoveCurrent(int col, int row);
    void SelectAfterMove(int col, int row, Qt::KeyboardModifiers modifiers, bool extend);
    QRect RowRectOfCells(int top, int bottom) const;
    void CloseEditor();
    void PaintCell(QPainter &painter, int col, int row, const QRect &rect);
    int SizingEdgeAt(const QPoint &pos) const;
    bool IsRich(const QString &text) const;
    // The width the widest of a fixed column's rows 0 through lastRow needs (see CellNeededWidth).
    int FixedColNeededWidth(int col, int lastRow) const;
    void RemapRows(const std::function<int(int)> &newRowOf);
    void FocusChanged(QWidget *old, QWidget *now);
    bool OwnsFocusWidget(QWidget *widget) const;
    void StepCell(int dCol, int dRow, Qt::KeyboardModifiers modifiers);
    std::vector<QString> &RowTexts(int row);

    // Texts by row, each row's vector as long as its last written real column needs.
    std::vector<std::vector<QString>> m_cells;
    // The grid's own layout and the one it reads (its own or a shared one).
    TKX_GridRowLayout m_ownLayout;
    TKX_GridRowLayout *m_layout = &m_ownLayout;
    int m_layoutWatch = 0;
    // While the vertical scroll bar takes the layout's offset.
    bool m_showingOffset = false;
    void WatchLayout();
    void LayoutChanged(TKX_GridRowLayout::Change change);
    std::vector<int> m_colWidths;     // by real column
    std::vector<bool> m_colHidden;    // by real column
    std::vector<int> m_displayToReal; // displayed column -> real column
    std::vector<int> m_colLefts;      // displayed columns' left edges from x 0, one more than columns
    std::vector<uint8_t> m_rowSelected;
    std::unordered_map<uint64_t, Merge> m_merges;        // base cell -> span
    std::unordered_map<uint64_t, uint64_t> m_mergedInto; // covered cell -> its base cell
    struct Picture {
        QPixmap pixmap;
        Qt::Alignment align;
    };
    std::unordered_map<uint64_t, Picture> m_pictures;

    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_defaultRowHeight = 24;
    int m_defaultColWidth = 64;
    TKX_GridOptions m_options =
        TKX_GridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect);
    QColor m_color = Qt::white;
    QColor m_fixedColor = QColor(0xf0, 0xf0, 0xf0);
    QColor m_gridLineColor = QColor(0xc0, 0xc0, 0xc0);
    QColor m_selectionColor = QColor(0x00, 0x78, 0xd7);
    QColor m_selectionTextColor = Qt::white;
    QColor m_fontColor = Qt::black;
    QFont m_fixedFont;
    // Measures the cells' texts in the grid's font, with the grid's codec (its measures are kept
    // while it does not change).
    std::unique_ptr<TKX_GridTextMeasurer> m_measurer;

    int m_col = 1;
    int m_row = 1;
    QRect m_selection;
    QPoint m_anchor;
    bool m_ctrlClick = false;
    bool m_mouseSelecting = false;
    bool m_wholeRowDrag = false;
    int m_sizingCol = -1;
    int m_sizingStartX = 0;
    int m_sizingStartWidth = 0;
    int m_lastTopRow = -1;
    int m_lastLeftCol = -1;
    unsigned m_moveSerial = 0;
    int m_updateCount = 0;
    bool m_focusInside = false;

    TKX_GridInplaceEdit *m_plainEditor = nullptr;
    TKX_GridRichEdit *m_richEditor = nullptr;
    std::optional<TKX_EditorType> m_editorKind;
    bool m_customEditor = false;
    QPoint m_editCell;
    QString m_editOriginal;
};
