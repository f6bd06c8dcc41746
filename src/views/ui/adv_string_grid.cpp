/*
 * Extends the base grid with typed date and time editors, cell fonts given by tags, rich text
 * sizing and mouse zones in the first two columns. A picker opens in ShowEditorOfKind, is read
 * through EditorText and closes in HideEditorOfKind; in between m_pickerKind names the open kind,
 * and eventFilter takes the picker's keys and loss of focus only then. Other editor kinds go to
 * TKX_StringGrid. The mouse zone is found while the pointer moves without the left button and then
 * holds for the press and drag that follow.
 */
#include "views/ui/adv_string_grid.h"

#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer_items.h"
#include "foundation/clock.h"
#include "foundation/color_table.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/font.h"
#include "foundation/ui/typed_date_edit.h"
#include "platform/ui/grid_rich_edit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace
{

// The size formatted texts draw at in the low rows of the other layers.
constexpr qreal kAdvGridSmallRichSize = 6;

// Three kinds share two widgets: Date and DateUpDown both use m_dateEditor.
bool IsPickerKind(TKX_EditorType kind)
{
    return kind == TKX_EditorType::Date || kind == TKX_EditorType::DateUpDown || kind == TKX_EditorType::Time;
}

} // namespace

TKX_AdvStringGrid::TKX_AdvStringGrid(QWidget *parent) : TKX_StringGrid(parent)
{
    m_richPopup = new QMenu(InplaceRichEditor());
    InplaceRichEditor()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(InplaceRichEditor(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The menu starts out empty and is shown only once it has entries.
        if (!m_richPopup->isEmpty())
            m_richPopup->popup(InplaceRichEditor()->mapToGlobal(pos));
    });

    // Dates and times are typed whole into a line: the row edit reads the text as typed and
    // refuses what it cannot take, so the editors only hold the text.
    m_dateEditor = new TKX_TypedDateEdit(viewport(), TKX_TypedDateEdit::Kind::DateTime);
    m_dateEditor->setCalendarPopup(true);
    m_timeEditor = new TKX_TypedDateEdit(viewport(), TKX_TypedDateEdit::Kind::Time);
    // The pickers are disabled as well as hidden, so they cannot take the focus before
    // ShowEditorOfKind enables them. The event filter lets the grid see their keys first.
    for (TKX_TypedDateEdit *picker : {m_dateEditor, m_timeEditor}) {
        picker->CommitsItself = false;
        picker->setFrame(false);
        picker->hide();
        picker->setEnabled(false);
        picker->installEventFilter(this);
    }
}

TKX_AdvStringGrid::~TKX_AdvStringGrid() = default;

// ---- row stepping ------------------------------------------------------------------------------

int TKX_AdvStringGrid::VisibleLayerCount() const
{
    if (!Document)
        return 1;
    // At least 1, or stepping would stay on the same row when no layer is visible.
    return std::max(Document->Layers().GetVisibleCount(), 1);
}

bool TKX_AdvStringGrid::StepRowDown()
{
    // The table's last row is never a target: with several layers shown it is the passive
    // layer's row of the last document row, where typing would land on a locked cell.
    const int target = Row() + VisibleLayerCount();
    // With two visible layers and 9 rows, row 5 steps to 7, the same layer's row one document row
    // on. From 7 the target would be 9, so the step is refused and the row stays.
    if (target >= RowCount() - 1)
        return false;
    return SetRow(target);
}

bool TKX_AdvStringGrid::StepRowUp()
{
    const int target = Row() - VisibleLayerCount();
    if (target < FixedRows())
        return false;
    return SetRow(target);
}

void TKX_AdvStringGrid::StepAfterEdit(bool down)
{
    // The focus returns to the grid even when no step is possible at the table's edge.
    setFocus();
    if (down)
        StepRowDown();
    else
        StepRowUp();
}

void TKX_AdvStringGrid::AutoSizeColumn(int col, bool growOnly)
{
    // A negative limit means up to the last row. The row found is stored, so later calls use it
    // again until the field is set anew.
    if (AutoSizeRowLimit < 0)
        AutoSizeRowLimit = RowCount() - 1;
    AutoSizeCol(col, AutoSizeRowLimit, growOnly);
}

// ---- editors -----------------------------------------------------------------------------------

bool TKX_AdvStringGrid::ShowEditorOfKind(TKX_EditorType kind, const QRect &rect, const QString &cellText)
{
    // The start text replaces the cell's text for one opening only. It is cleared at once, before
    // any return, so that it cannot turn up in the next cell's editor.
    const QString text = m_editorStartText.value_or(cellText);
    m_editorStartText.reset();
    if (kind == TKX_EditorType::RichEdit) {
        if (!TKX_StringGrid::ShowEditorOfKind(kind, rect, text))
            return false;
        TKX_GridRichEdit *editor = InplaceRichEditor();
        TKX_Font calendarFont = TKX_Font::FromQFont(font(), 0);
        // The calendar font is meant for text still to be typed. With a selection,
        // setCurrentCharFormat would change the selected text, so it is left out then, and also
        // when the font text cannot be read.
        if (!CalendarFontText.isEmpty() && !editor->textCursor().hasSelection() &&
            TextToFont(calendarFont, CalendarFontText)) {
            QTextCharFormat typing;
            typing.setFont(calendarFont.ToQFont());
            typing.setForeground(TColorToQColor(calendarFont.Color));
            editor->setCurrentCharFormat(typing);
        }
        // The popup menu once the table's owner filled it, else the editor's standard menu.
        editor->setContextMenuPolicy(m_richPopup->isEmpty() ? Qt::DefaultContextMenu
                                                                         : Qt::CustomContextMenu);
        return true;
    }
    if (!IsPickerKind(kind))
        return TKX_StringGrid::ShowEditorOfKind(kind, rect, text);
    const bool timeKind = kind == TKX_EditorType::Time;
    // Set before the picker takes the focus, since eventFilter and keyPressEvent go by it.
    m_pickerKind = kind;
    TKX_TypedDateEdit *picker = timeKind ? m_timeEditor : m_dateEditor;
    picker->ShowText(text);
    QPalette colours = picker->palette();
    colours.setColor(QPalette::Base, Color());
    picker->setPalette(colours);
    picker->setGeometry(rect.adjusted(0, 0, -1, -1));
    picker->setEnabled(true);
    picker->show();
    picker->setFocus();
    // With everything selected, the first character typed replaces the old text. This also holds
    // for the character that keyPressEvent passes on.
    picker->selectAll();
    return true;
}

QString TKX_AdvStringGrid::EditorText(TKX_EditorType kind) const
{
    if (kind == TKX_EditorType::Time)
        return m_timeEditor->text();
    if (IsPickerKind(kind))
        return m_dateEditor->text();
    return TKX_StringGrid::EditorText(kind);
}

void TKX_AdvStringGrid::HideEditorOfKind(TKX_EditorType kind)
{
    if (!IsPickerKind(kind)) {
        TKX_StringGrid::HideEditorOfKind(kind);
        return;
    }
    // Cleared before hide(), which makes the picker lose its focus: eventFilter would otherwise
    // take that as a further end of the edit.
    m_pickerKind = TKX_EditorType::Normal;
    TKX_TypedDateEdit *picker = kind == TKX_EditorType::Time ? m_timeEditor : m_dateEditor;
    // Must be read before hiding, which takes the focus away. The grid takes the focus back only
    // from its own picker, not from a widget the user has moved on to.
    const bool hadFocus = picker->hasFocus();
    picker->hide();
    picker->setEnabled(false);
    if (hadFocus)
        setFocus();
}

bool TKX_AdvStringGrid::EditorKeyPress(QKeyEvent *event)
{
    const bool rich = InplaceRichEditor()->isVisible();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    if (rich) {
        // Tested before plain Enter, whose condition would match Ctrl+Enter as well.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ctrl) {
            StepAfterEdit(true);
            return true;
        }
        // Enter takes the text as in every other cell; Shift+Enter breaks the line.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(event->modifiers() & Qt::ShiftModifier)) {
            // If the text is refused, the row stays. The key counts as handled either way, so no
            // line break gets into the text.
            if (FinishEditing(true, true))
                StepAfterEdit(true);
            return true;
        }
        // Up and Down leave the editor only where cells hold a single line. With word wrap or
        // several lines they are left to the base grid's handling.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && !WordWrap && !Multilinecells) {
            setFocus();
            keyPressEvent(event);
            return true;
        }
        return TKX_StringGrid::EditorKeyPress(event);
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // An invalid text stays in the open editor, caret at its end.
        if (FinishEditing(true, true))
            StepAfterEdit(key != Qt::Key_Up);
        return true;
    default:
        return TKX_StringGrid::EditorKeyPress(event);
    }
}

void TKX_AdvStringGrid::keyPressEvent(QKeyEvent *event)
{
    // Taken before the base call, since that call may open an editor. Only an edit begun by this
    // very key has a character to pass on.
    const bool wasEditing = EditorMode();
    TKX_StringGrid::keyPressEvent(event);
    if (wasEditing || !EditorMode() || !IsPickerKind(m_pickerKind) || event->text().isEmpty() ||
        !event->text().at(0).isPrint())
        return;
    TKX_TypedDateEdit *picker = m_pickerKind == TKX_EditorType::Time ? m_timeEditor : m_dateEditor;
    // The base grid has opened the picker, but the character that opened it is not in it yet. Sent
    // this way it passes through eventFilter, where PickerKeyPress leaves ordinary characters to
    // the picker. Keys without printable text, such as Enter, were sorted out above.
    QKeyEvent typed(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
    QCoreApplication::sendEvent(picker, &typed);
}

void TKX_AdvStringGrid::ResetPicker(bool timeKind)
{
    (timeKind ? m_timeEditor : m_dateEditor)->ShowText(Cells(EditedCell().x(), EditedCell().y()));
}

bool TKX_AdvStringGrid::PickerKeyPress(QKeyEvent *event, bool timeKind)
{
    // A return of true keeps the key from the picker. Pasting a block is tried first, before a key
    // is taken as typing or moving.
    if (PasteBlockFromEditor(event))
        return true;
    const int key = event->key();
    switch (key) {
    case Qt::Key_Escape:
        // The cell's value back, and the edit ends as Esc ends it in every cell.
        ResetPicker(timeKind);
        // The old text is put back first, while EditedCell still names the cell that ResetPicker
        // reads.
        CancelInplaceEdit();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Editing ends before the current cell moves. Ctrl+Enter also goes to column 1, so the
        // next row is entered from its start.
        HideInplaceEdit();
        if (event->modifiers() & Qt::ControlModifier)
            SetCol(1);
        StepAfterEdit(true);
        return true;
    // Home is not among these keys and stays with the picker, as do Left and Right.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
        // The grid's own keys; leaving the picker ends its editing first.
        HideInplaceEdit();
        keyPressEvent(event);
        return true;
    default:
        return false;
    }
}

void TKX_AdvStringGrid::RichEditRequestResize(const QSize &requested)
{
    TKX_GridRichEdit *editor = InplaceRichEditor();
    // Requests that come while the editor is being filled are not the user's typing and must not
    // change the row.
    if (!SizeWhileTyping.Height || editor->Filling)
        return;
    const int row = EditedCell().y();
    const int h = requested.height();
    const int grown = h + 5;
    // For a requested height of 40, a row of 40 pixels is too low: the editor becomes 45 high and
    // the handler gets 44. In a row of 60 the editor becomes 44 and the handler gets 45.
    if (RowHeights(row) - 1 < grown) {
        editor->resize(editor->width(), grown);
        if (OnRTFResize)
            OnRTFResize(row, h + 4);
    } else {
        editor->resize(editor->width(), h + 4);
        if (OnRTFResize)
            OnRTFResize(row, grown);
    }
}

bool TKX_AdvStringGrid::eventFilter(QObject *watched, QEvent *event)
{
    const bool picker = watched == m_dateEditor || watched == m_timeEditor;
    if (picker && EditorMode() && IsPickerKind(m_pickerKind)) {
        if (event->type() == QEvent::KeyPress)
            return PickerKeyPress(static_cast<QKeyEvent *>(event), watched == m_timeEditor);
        // Opening the calendar or a menu takes the focus with the popup reason, and the edit must
        // outlive that. Any other loss of focus ends it, and the event still goes on to the base
        // grid.
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            HideInplaceEdit();
    }
    return TKX_StringGrid::eventFilter(watched, event);
}

// ---- drawing -----------------------------------------------------------------------------------

void TKX_AdvStringGrid::DrawCellText(QPainter &painter, int col, int row, const QRect &rect, const QString &text,
                                     Qt::Alignment align, bool selected)
{
    QRect textRect = rect;
    if (col == NodeColumn && OnGetBarNodeType) {
        // The handler returns nothing that is used here. The indent fields are read after it, so
        // it can set them for this cell: level 2 with an indent of 10 moves the text 20 pixels to
        // the right.
        OnGetBarNodeType(col, row);
        if (NodeIndentOn)
            textRect.setLeft(textRect.left() + NodeLevel * NodeIndent);
    }
    if (col >= FixedCols() && HasFontTag(text)) {
        TKX_FontTag parts;
        TKX_Font tagFont = TKX_Font::FromQFont(painter.font(), 0);
        // Both the tag and its font must be readable; otherwise the text is drawn below with the
        // tag in it. Fixed columns do not look for tags.
        if (ParseFontTag(text, parts) && FontFromTag(text, tagFont)) {
            painter.save();
            painter.setFont(tagFont.ToQFont());
            // Selected text keeps the painter's colour, so that it stays readable on the
            // selection.
            if (!selected)
                painter.setPen(TColorToQColor(tagFont.Color));
            TKX_StringGrid::DrawCellText(painter, col, row, textRect, parts.PlainText, align, selected);
            painter.restore();
            return;
        }
    }
    TKX_StringGrid::DrawCellText(painter, col, row, textRect, text, align, selected);
}

void TKX_AdvStringGrid::FormatRichCell(QTextDocument &document, const QFont &canvasFont) const
{
    QTextCharFormat format;
    // The format is merged, so only what is set here replaces the text's own: bold, italics and
    // colours remain. A canvas font sized in pixels has no positive point size and counts as 8.
    if (RichTextFont) {
        format.setFontFamilies({canvasFont.family()});
        format.setFontPointSize(canvasFont.pointSizeF() > 0 ? canvasFont.pointSizeF() : 8);
    } else {
        format.setFontPointSize(kAdvGridSmallRichSize);
    }
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(format);
}

// ---- mouse zones -------------------------------------------------------------------------------

TKX_GridMouseZone TKX_AdvStringGrid::ZoneAt(int x, int col) const
{
    if (col == 0) {
        const int width = ColWidths(0);
        const int half = width / 2;
        if (x <= half)
            return TKX_GridMouseZone::SelectRow;
        // At width 30 with one fixed column, x up to 15 selects the row, up to 26 selects it
        // quietly, and the rest is for bookmarks. With more fixed columns the right half is all
        // quiet, as column 1 has a bookmark strip of its own.
        if (FixedCols() > 1 || x <= half + 1 + width / 3)
            return TKX_GridMouseZone::SelectRowQuiet;
        return TKX_GridMouseZone::DragBookmark;
    }
    if (col == 1) {
        const int local = x - ColWidths(0);
        // Five strips of equal width. The remainder falls to the last one: at width 52 each is 10
        // wide and ExpandCollapse begins at 41.
        const int c = ColWidths(1) / 5;
        if (local <= c)
            return TKX_GridMouseZone::JumpToBar;
        if (local <= 2 * c)
            return TKX_GridMouseZone::ToggleSafety;
        if (local <= 3 * c)
            return TKX_GridMouseZone::RowTableBar;
        if (local <= 4 * c)
            return TKX_GridMouseZone::DragBookmark;
        return TKX_GridMouseZone::ExpandCollapse;
    }
    return TKX_GridMouseZone::None;
}

int TKX_AdvStringGrid::FixedColumnAt(int x) const
{
    int left = 0;
    for (int col = 0; col < FixedCols() && col < ColCount(); ++col) {
        left += ColWidths(col);
        // The pixel on the border still belongs to the column on its left.
        if (x <= left)
            return col;
    }
    return -1;
}

void TKX_AdvStringGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const bool leftHeld = event->buttons() & Qt::LeftButton;
    // While the left button is held the zone stays as it was, so a drag begun on a bookmark goes
    // on when the pointer leaves the strip.
    if (!leftHeld) {
        m_mouseZone = TKX_GridMouseZone::None;
        int col = -1;
        int row = -1;
        const int fixedCol = FixedColumnAt(pos.x());
        // Header rows have no zones, nor do fixed columns after the second.
        if (fixedCol >= 0 && MouseToCell(pos, col, row) && row >= FixedRows() && fixedCol <= 1) {
            m_mouseZone = ZoneAt(pos.x(), fixedCol);
            // One strip serves both purposes: a row without a bookmark offers to create one.
            if (m_mouseZone == TKX_GridMouseZone::DragBookmark && !RowHasBookmark)
                m_mouseZone = TKX_GridMouseZone::CreateBookmark;
        }
    }
    TKX_StringGrid::mouseMoveEvent(event);
    const bool bookmarkZone =
        m_mouseZone == TKX_GridMouseZone::DragBookmark || m_mouseZone == TKX_GridMouseZone::CreateBookmark;
    // Only the left button alone and no modifier key counts as a bookmark drag. The handler is
    // called on each such move, so it can get the same row many times.
    if (bookmarkZone && event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier &&
        OnModifyRowBookMark) {
        int col = -1;
        int row = -1;
        if (CellAt(pos, col, row))
            OnModifyRowBookMark(row);
    }
}

void TKX_AdvStringGrid::mousePressEvent(QMouseEvent *event)
{
    TKX_StringGrid::mousePressEvent(event);
    const bool bookmarkZone =
        m_mouseZone == TKX_GridMouseZone::DragBookmark || m_mouseZone == TKX_GridMouseZone::CreateBookmark;
    // The zone comes from the last move before the press. Without goRangeSelect a press creates no
    // bookmark.
    if (event->button() != Qt::LeftButton || !bookmarkZone || !(Options() & goRangeSelect))
        return;
    int col = -1;
    int row = -1;
    if (CellAt(event->position().toPoint(), col, row) && col < FixedCols() && row >= FixedRows() &&
        OnCreateRowBookMark)
        OnCreateRowBookMark(row);
}

bool TKX_AdvStringGrid::viewportEvent(QEvent *event)
{
    // Without this, the zone last seen would still stand after the pointer has left the table.
    if (event->type() == QEvent::Leave)
        m_mouseZone = TKX_GridMouseZone::None;
    return TKX_StringGrid::viewportEvent(event);
}
