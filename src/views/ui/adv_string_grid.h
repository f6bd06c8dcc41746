#pragma once

#include "platform/ui/string_grid.h"

#include <QPen>

#include <functional>
#include <memory>
#include <optional>

class QTextDocument;
class QMenu;
class TKX_TypedDateEdit;
class TKX_BarDocument;

// A copy of the chart's bold layer line (its pen and whether it shows), kept with the table.
struct TKX_GridBoldRow {
    TKX_GridBoldRow(const QPen &pen, bool visible) : Pen(pen), Visible(visible) {}
    void SetVisible(bool visible) { Visible = visible; }
    QPen Pen;
    bool Visible = false;
};

// Where the mouse is in the fixed columns of the activity table.
enum class TKX_GridMouseZone : int {
    None = 0,
    SelectColumn = 1,
    SelectRow = 2,
    SelectAll = 3,
    SelectRowQuiet = 5, // selects the row without the exit handling
    DragBookmark = 6,   // the row has a bookmark
    CreateBookmark = 7, // the row has none
    ExpandCollapse = 8,
    RowTableBar = 9,
    ToggleSafety = 10,
    JumpToBar = 11,
};

// The activity table's grid: the string grid with what the bar table needs on top of it.
// - One document row shows as one table row per visible layer, so the editors' Enter, Up and
//   Down step by the document's visible layer count (stepping down stops before the last row).
// - Zones in the fixed columns (MouseZone) for selecting rows, bookmarks and the row buttons.
// - The node column's texts indent by their nesting level (OnGetBarNodeType decides).
// - A scrolling cell whose text carries a font tag draws in that font.
// - The rich editor reports its growth (OnRTFResize); date and time cells edit in pickers.
class TKX_AdvStringGrid : public TKX_StringGrid
{
    Q_OBJECT
public:
    explicit TKX_AdvStringGrid(QWidget *parent = nullptr);
    ~TKX_AdvStringGrid() override;

    // ---- run-time fields set by the chart -------------------------------------------------------
    // Not owned; source of the visible layer count (1 without a document).
    const TKX_BarDocument *Document = nullptr;
    int LastVisibleLayerCount = 0;  // the visible-layer count of the last row rebuild
    bool CellEditing = false;       // a data cell is being edited or was just written
    bool SelectionSuspended = false; // the chart waits for a join target
    bool RichTextFont = false;      // rich cells draw in the canvas font's size, else at size 6
    bool RowHasBookmark = false;    // the row under the mouse carries a row bookmark
    int NodeColumn = -1;
    bool NodeIndentOn = false;
    int NodeLevel = 0;
    int NodeIndent = 0;
    // The chart's font for texts ("Arial;8;clBlack;"): the rich editor types in it where its
    // loaded text leaves nothing selected.
    QString CalendarFontText;
    // Last row measured when a column's width is fitted; negative means all rows.
    int AutoSizeRowLimit = -1;
    std::unique_ptr<TKX_GridBoldRow> BoldRow;

    TKX_GridMouseZone MouseZone() const { return m_mouseZone; }
    // The zone of a viewport x in a fixed column (0 or 1); None elsewhere. A bookmark zone
    // answers DragBookmark; the mouse handling turns it into CreateBookmark for rows without one.
    TKX_GridMouseZone ZoneAt(int x, int col) const;

    // The number of table rows per document row.
    int VisibleLayerCount() const;
    // Moves the current row one document row down or up; false when it stays.
    bool StepRowDown();
    bool StepRowUp();

    // Fits a column to its widest text in rows 0 through AutoSizeRowLimit (a negative limit
    // becomes RowCount() - 1 first and is kept).
    void AutoSizeColumn(int col, bool growOnly = false);

    // The text the next editor starts with in place of the cell's, used once (the editor-type
    // handler sets it). The cell keeps its own text while it is edited, so Esc puts that back.
    void SetEditorStartText(const QString &text) { m_editorStartText = text; }

    QMenu *RichEditPopup() const { return m_richPopup; }
    TKX_TypedDateEdit *DateEditor() const { return m_dateEditor; }
    TKX_TypedDateEdit *TimeEditor() const { return m_timeEditor; }

    // ---- events ---------------------------------------------------------------------------------
    std::function<void(int aRow)> OnCreateRowBookMark;
    std::function<void(int aRow)> OnModifyRowBookMark;
    // Asked before a cell of NodeColumn is drawn; the handler sets NodeIndentOn, NodeLevel and
    // NodeIndent.
    std::function<void(int ACol, int ARow)> OnGetBarNodeType;
    // The rich editor grew or shrank while typing: the row and the height it asks for.
    std::function<void(int aRow, int aNewHeight)> OnRTFResize;

protected:
    bool ShowEditorOfKind(TKX_EditorType kind, const QRect &rect, const QString &text) override;
    QString EditorText(TKX_EditorType kind) const override;
    void HideEditorOfKind(TKX_EditorType kind) override;
    bool EditorKeyPress(QKeyEvent *event) override;
    void RichEditRequestResize(const QSize &requested) override;
    void DrawCellText(QPainter &painter, int col, int row, const QRect &rect, const QString &text,
                      Qt::Alignment align, bool selected) override;
    // Formatted texts draw in the cell's font name and size while RichTextFont is set (the
    // cell's font decides how large the texts of a row show), else at size 6; their styles and
    // colours stay.
    void FormatRichCell(QTextDocument &document, const QFont &canvasFont) const override;
    void mousePressEvent(QMouseEvent *event) override;
    // A key that opens a date or time picker is the picker's first typed key.
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool PickerKeyPress(QKeyEvent *event, bool timeKind);
    void ResetPicker(bool timeKind);
    void StepAfterEdit(bool down);
    int FixedColumnAt(int x) const;

    QMenu *m_richPopup = nullptr;      // owned by the rich editor
    TKX_TypedDateEdit *m_dateEditor = nullptr; // owned as a child
    TKX_TypedDateEdit *m_timeEditor = nullptr; // owned as a child
    TKX_EditorType m_pickerKind = TKX_EditorType::Normal;
    std::optional<QString> m_editorStartText;
    TKX_GridMouseZone m_mouseZone = TKX_GridMouseZone::None;
};
