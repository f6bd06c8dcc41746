// The table coupling: the table settings, the columns from the profile, the rows and their
// visibility, the row numbers, the column lookups, refreshing and the bulk-update bracket.

#include "views/ui/table_coupling.h"

#include "views/formatted_texts_ahead.h"

#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "calendar/ui/date_ruler.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/value_services.h"
#include "document/charthost/chart_canvas.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/outline_numbers.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "foundation/conversion_helpers.h"
#include "foundation/font.h"
#include "platform/ui/grid_rich_edit.h"
#include "views/grid_line.h"
#include "views/numbering.h"
#include "views/ui/adv_string_grid.h"
#include "views/ui/bar_calendar.h"
#include "views/ui/chart_cursors.h"
#include "views/ui/chart_mouse.h"
#include "views/ui/chart_display.h"
#include "views/ui/chart_roles.h"
#include "views/ui/chart_row_map.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

namespace
{

// Bit tested in a profile column's Alignment(). The column that carries it becomes the table's
// NodeColumn; if several carry it, the last one met in the loop wins.
constexpr int kNodeColumnFlag = 64;
// Link() value of the column that, while it is visible, gets the fixed width 60 and raises the
// number of fixed table columns from 1 to 2.
constexpr int kSecondFixedColumn = 44;
// Link() value by which RowNumberValues recognises the columns that repeat the row number.
constexpr int kRowNumberColumn = 43;

// Shows the wait cursor until the scope ends, whatever happens in between.
class WaitCursor
{
public:
    // Qt keeps override cursors on a stack, so nested scopes are fine as long as each set is
    // matched by one restore. Copying is forbidden because a copy would restore a second time.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Begins a table update and ends it when the scope ends.
class TableUpdate
{
public:
    // Scopes nest: UpdateGridRows holds one while UpdateRowNumbers opens its own on the same
    // table. The table is held by reference and has to outlive the scope.
    explicit TableUpdate(TKX_AdvStringGrid &grid) : m_grid(grid) { m_grid.BeginUpdate(); }
    ~TableUpdate() { m_grid.EndUpdate(); }
    TableUpdate(const TableUpdate &) = delete;
    TableUpdate &operator=(const TableUpdate &) = delete;

private:
    TKX_AdvStringGrid &m_grid;
};

// The value of a bar that holds its row number: the first whose profile column is of that kind,
// as the bar's FieldByLink finds it. A value's column is the one at its index in its list's
// profile, so the columns of that kind are picked from each profile once, and a bar whose
// profile has none is not looked through.
class RowNumberValues
{
public:
    // Returns null when the profile has no such column or the bar has no value for one. The picked
    // columns are remembered by the profile's address alone, so a change of the columns within the
    // same profile would go unnoticed; that is why an instance should live no longer than one
    // pass, as in UpdateRowNumbers.
    TKX_CalendarField *Of(const TKX_BarNode &bar)
    {
        const TKX_CalendarFieldList &values = bar.FieldValues();
        if (values.Profile() != m_profile || !m_taken)
            Take(values.Profile());
        if (!m_any)
            return nullptr;
        for (int i = 0; i < values.Count(); ++i) {
            TKX_CalendarField *value = values.At(i);
            const int index = value->FieldIndex();
            // A value may carry an index outside its profile's columns, negative or too large;
            // such a value is passed over rather than looked up.
            if (index >= 0 && size_t(index) < m_ofKind.size() && m_ofKind[size_t(index)])
                return value;
        }
        return nullptr;
    }

private:
    // Sizes the flags to the profile's columns and marks those of the row number kind. A null
    // profile leaves the list empty, and m_taken still records that it was examined.
    void Take(const TKX_ProfilDef *profile)
    {
        m_taken = true;
        m_profile = profile;
        m_ofKind.assign(profile ? size_t(profile->Count()) : 0, 0);
        m_any = false;
        for (size_t i = 0; i < m_ofKind.size(); ++i) {
            const TKX_ProfilField *column = profile->GetField(int(i));
            m_ofKind[i] = column && column->Link() == kRowNumberColumn;
            m_any = m_any || m_ofKind[i];
        }
    }

    bool m_taken = false;
    const TKX_ProfilDef *m_profile = nullptr;
    std::vector<char> m_ofKind;
    bool m_any = false;
};

// Reads one end of PendingRowRange. " 12 " gives 12, while text that is no number gives 0: as the
// first row the caller raises that to 1, as the last row it leaves the range empty.
int RowRangeEntry(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

TKX_TableCoupling::TKX_TableCoupling(TKX_BarCalendar &chart) : m_chart(chart) {}

TKX_TableCoupling::~TKX_TableCoupling()
{
    // The table's handlers capture this object and the table holds a pointer to m_codec, so both
    // must be taken back before the members go. With a table set, Unwire also reaches into
    // m_chart, which therefore has to be alive still.
    Unwire();
}

TKX_AdvStringGrid *TKX_TableCoupling::Grid() const
{
    return m_grid.data();
}

bool TKX_TableCoupling::HasTable() const
{
    return !m_grid.isNull();
}

// Reverses what SetAdvStringGrid, WireEvents and RowLayoutChanged set up on the table. A handler
// added in WireEvents needs its reset here, or the table would keep calling into a coupling that
// has let go of it. m_grid itself is left as it is.
void TKX_TableCoupling::Unwire()
{
    if (!m_grid)
        return;
    m_grid->SetRichTextCodec(nullptr);
    m_grid->Document = nullptr;
    m_grid->OnCellValidate = nullptr;
    m_grid->OnGetEditorType = nullptr;
    m_grid->OnAfterSelectCell = nullptr;
    m_grid->OnEndSelect = nullptr;
    m_grid->OnEnter = nullptr;
    m_grid->OnExit = nullptr;
    // While m_enterUpdate is set, one BeginUpdate of the table is still waiting for its EndUpdate.
    // The flag is dropped before the call so that the bracket can't be closed twice.
    if (m_enterUpdate) {
        m_enterUpdate = false;
        m_grid->EndUpdate();
    }
    m_grid->OnCreateRowBookMark = nullptr;
    m_grid->OnModifyRowBookMark = nullptr;
    m_grid->OnRTFResize = nullptr;
    m_grid->OnColumnMoved = nullptr;
    m_grid->OnTopLeftChanged = nullptr;
    UnwireTableEvents();
    UnwireTableDrawing();
    m_grid->RichEditPopup()->clear();
    // The table takes its rows back into a layout of its own.
    m_grid->SetRowLayout(nullptr);
    m_chart.RowLayout().SetCountFromTable(false);
}

// Points the table at the layout object the chart gives at this moment and marks the row count as
// coming from the table. Unwire undoes both, so the two calls belong together.
void TKX_TableCoupling::RowLayoutChanged()
{
    if (!m_grid)
        return;
    m_grid->SetRowLayout(&m_chart.RowLayout());
    m_chart.RowLayout().SetCountFromTable(true);
}

TKX_BarDocument *TKX_TableCoupling::Document() const
{
    return m_chart.BarDocument();
}

// The active layer known to the chart's rows goes before the document's own; without a document
// the result is null. UpdateGridRows works with this layer, whereas UpdateRowNumbers asks the
// document directly.
TKX_CalendarLayer *TKX_TableCoupling::ActiveLayer() const
{
    TKX_BarDocument *document = Document();
    if (!document)
        return nullptr;
    return m_chart.Rows().ActiveLayer() ? m_chart.Rows().ActiveLayer() : document->GetActiveLayer();
}

// ---- coupling ------------------------------------------------------------------------------------

void TKX_TableCoupling::SetAdvStringGrid(TKX_AdvStringGrid *grid)
{
    // Setting the same table again changes nothing, so its settings and handlers are not applied
    // twice. Null detaches the present table and leaves the coupling without one.
    if (grid == m_grid)
        return;
    // Has to run while m_grid still points at the old table, since it resets the handlers and the
    // layout there.
    Unwire();
    m_grid = grid;
    m_shownCells.clear();
    if (!grid)
        return;
    // A starting size; UpdateColumns and LoadProfile later set the count from the number of
    // profile columns.
    grid->SetColCount(5);
    grid->SetFixedColWidth(50);
    grid->Document = Document();
    grid->CalendarFontText = m_chart.CalendarFontText;
    grid->MouseActions.DisjunctRowSelect = true;
    grid->MouseActions.RowSelect = true;
    grid->MouseActions.DirectEdit = false;
    grid->MouseActions.SizeFixedCol = false;
    grid->Navigation.AllowClipboardAlways = true;
    grid->Navigation.AllowClipboardShortCuts = true;
    grid->Navigation.AlwaysEdit = false;
    grid->EnableWheel = true;
    // The flags are added to the options the table already has, so options set elsewhere stay on.
    grid->SetOptions(grid->Options() | goFixedVertLine | goFixedHorzLine | goColSizing | goEditing | goTabs);
    // The table draws its rows where the chart's rows stand: one layout, one vertical offset,
    // moved by the chart's scroll bar; the table scrolls its columns only.
    RowLayoutChanged();
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setFrameStyle(QFrame::Box | QFrame::Plain);
    grid->Multilinecells = true;
    grid->SizeWhileTyping.Height = true;
    grid->SetRichTextCodec(&m_codec);
    WireEvents();
    FillRichEditPopup();
    // A bold row the table already owns is kept. The new one takes the pen of the chart's bold
    // layer line, and is made only while that line is visible.
    if (m_chart.Display().BoldLayerLine().Visible() && !grid->BoldRow)
        grid->BoldRow = std::make_unique<TKX_GridBoldRow>(m_chart.Display().BoldLayerLine().Pen, true);
    grid->FloatFormat = QStringLiteral("%.2n");
    // Fills the rows only. Captions, widths and hidden columns come from UpdateColumns or
    // LoadProfile, which are not called here.
    if (Document())
        UpdateGridRows(false, false);
}

void TKX_TableCoupling::DocumentChanged()
{
    // Both stores hold data of the former document: the given widths are keyed by a column's
    // internal name, and the same name can occur in the next document with another width.
    m_givenWidths.clear();
    m_shownCells.clear();
    if (m_grid)
        m_grid->Document = Document();
}

void TKX_TableCoupling::FillRichEditPopup()
{
    // The in-place rich editor's own menu, every entry acting on that editor.
    QMenu *popup = m_grid->RichEditPopup();
    TKX_GridRichEdit *editor = m_grid->InplaceRichEditor();
    // The menu belongs to the table and may hold entries from an earlier wiring, so it is emptied
    // before it is filled. The editor serves as receiver or context of each entry, so Qt drops the
    // connections when the editor is destroyed.
    popup->clear();
    popup->addAction(QStringLiteral("R\u00fcckg\u00e4ngig"), editor, &QTextEdit::undo);
    popup->addSeparator();
    popup->addAction(QStringLiteral("Ausschneiden"), editor, &QTextEdit::cut);
    popup->addAction(QStringLiteral("Kopieren"), editor, &QTextEdit::copy);
    popup->addAction(QStringLiteral("Einf\u00fcgen"), editor, &QTextEdit::paste);
    // textCursor() returns a copy of the cursor, but removing through the copy still edits the
    // document. Without a selection nothing is removed.
    popup->addAction(QStringLiteral("L\u00f6schen"), editor, [editor] { editor->textCursor().removeSelectedText(); });
    popup->addSeparator();
    popup->addAction(QStringLiteral("Alles markieren"), editor, &QTextEdit::selectAll);
}

// The handlers capture this object without owning it; they stay valid because SetAdvStringGrid and
// the destructor call Unwire before the coupling leaves the table.
void TKX_TableCoupling::WireEvents()
{
    m_grid->OnCellValidate = [this](int col, int row, QString &value, bool &valid) {
        GridCellValidate(col, row, value, valid);
    };
    m_grid->OnGetEditorType = [this](int col, int row, TKX_EditorType &editor) {
        GridGetEditorType(col, row, editor);
    };
    m_grid->OnAfterSelectCell = [this](int col, int row) { GridAfterSelectCell(col, row); };
    m_grid->OnEndSelect = [this] { GridEndSelect(); };
    m_grid->OnEnter = [this] { GridEnter(); };
    m_grid->OnExit = [this] { GridExit(); };
    m_grid->OnCreateRowBookMark = [this](int row) { AddRowBookmarkAtGridRow(row); };
    m_grid->OnModifyRowBookMark = [this](int) { RefreshVisibleTableRows(); };
    m_grid->OnRTFResize = [this](int row, int height) { GridRTFResize(row, height); };
    m_grid->OnColumnMoved = [this](int from, int to) { GridColumnMoved(from, to); };
    m_grid->OnTopLeftChanged = [this] { GridTopLeftChanged(); };
    WireTableEvents();
    WireTableDrawing();
}

// ---- columns -------------------------------------------------------------------------------------

bool TKX_TableCoupling::PositionsBeforeVersion4() const
{
    // The version is compared as text, character by character: "3.5" counts as before, "4.0" does
    // not. Without a document the answer is false, that is, the newer counting.
    const TKX_BarDocument *document = Document();
    return document && document->Profile().Version() < QLatin1String("4.0");
}

// Position 3 is table column 4 before version 4.0 and table column 3 from then on. The result is a
// real column index, counted with the hidden columns, and may lie outside the table, so callers
// check it against the column count.
int TKX_TableCoupling::TableColumnOf(const TKX_ProfilField &column) const
{
    return column.Position() + (PositionsBeforeVersion4() ? 1 : 0);
}

// ColCount() leaves out the hidden columns, so 12 displayed and 3 hidden ones give 15. Loops over
// AllCells need this count; without a table it is 0 and they do not run.
int TKX_TableCoupling::RealColumnCount() const
{
    return m_grid ? m_grid->ColCount() + m_grid->NumHiddenColumns() : 0;
}

bool TKX_TableCoupling::IsColumnShown(const TKX_ProfilField &column) const
{
    // Three time kinds ignore the column's own Visible() and depend on the zoom: they show once
    // the first day is at least as wide as its first zoom limit. The first day stands for all days
    // here, and without days these columns stay hidden.
    const int kind = column.Link();
    if (kind == blkDurationMinutes || kind == blkStartTime || kind == blkEndTime) {
        const TKX_BarDocument *document = Document();
        const TKX_DayList *days = document ? document->DayList() : nullptr;
        if (!days || days->IsEmpty())
            return false;
        const TKX_DayNode *first = days->GetDay(0);
        return first->Width >= first->ZoomLimits[0];
    }
    return column.Visible();
}

// Runs in two passes: captions and widths first, with all columns unhidden so that an index from
// TableColumnOf fits the table directly, then the node column and the hiding. Hiding within the
// first pass would shift the columns still to be set.
void TKX_TableCoupling::UpdateColumns()
{
    TKX_BarDocument *document = Document();
    if (!m_grid || !document)
        return;
    TKX_ProfilDef &profile = document->Profile();
    const TableUpdate update(*m_grid);
    m_digitWidthsTaken = false;
    m_grid->UnHideColumnsAll();
    m_grid->SetColCount(profile.Count() + (PositionsBeforeVersion4() ? 1 : 0));
    m_grid->SetFixedCols(1);
    const int last = profile.GetNextColumnNumber();
    std::vector<TKX_ProfilField *> columns;
    for (int k = 1; k <= last; ++k) {
        // Columns are fetched by their internal names "Spalte1", "Spalte2" and so on, not by list
        // index. Numbers without a column are gaps and are skipped.
        TKX_ProfilField *column = profile.FindByIntName(QStringLiteral("Spalte") + QString::number(k));
        if (!column)
            continue;
        columns.push_back(column);
        const int c = TableColumnOf(*column);
        if (c < 0 || c >= m_grid->ColCount())
            continue;
        m_grid->SetCells(c, 0, column->Name());
        // This column leaves the loop here, so neither a given width nor folding applies to it.
        if (column->Link() == kSecondFixedColumn && column->Visible()) {
            m_grid->SetColWidths(c, 60);
            m_grid->SetFixedCols(2);
            continue;
        }
        // A width given for the column wins. Otherwise a column without a display length has the
        // table's present width stored into it, and the rest get the width computed from the
        // profile. With KeepColumnWidths the table's widths stay as they are.
        if (!m_chart.KeepColumnWidths) {
            const auto given = m_givenWidths.constFind(column->IntName());
            if (given != m_givenWidths.constEnd()) {
                m_grid->SetColWidths(c, given.value());
            } else if (column->DisplayLength() <= 0) {
                bool stored = false;
                TKX_ValueServices::StoreColumnWidth(*document, *column, m_grid->ColWidths(c), stored);
            } else {
                m_grid->SetColWidths(c, TKX_ValueServices::GetColumnWidth(*document, *column));
            }
        }
        // Comes after the choice of width, so a folded column is narrow whichever width was
        // chosen, and with KeepColumnWidths too.
        if (!column->Expanded())
            m_grid->SetColWidths(c, kFoldedColumnWidth);
    }
    // Given widths serve one pass; from the next one on the width comes from the profile again.
    // While KeepColumnWidths is on they have not been used and are kept.
    if (!m_chart.KeepColumnWidths)
        m_givenWidths.clear();
    // Hiding shifts the displayed columns, so the columns are hidden from the right.
    std::vector<int> hidden;
    for (TKX_ProfilField *column : columns) {
        const int c = TableColumnOf(*column);
        if (c < 0 || c >= m_grid->ColCount())
            continue;
        if (column->Alignment() & kNodeColumnFlag)
            m_grid->NodeColumn = c;
        if (!IsColumnShown(*column))
            hidden.push_back(c);
    }
    // To hide columns 3 and 5, 5 goes first and 3 keeps its index; the other way round, 5 would
    // have become 4. Duplicates are removed because hiding the same index twice would hit the
    // neighbour that moved into its place.
    std::sort(hidden.begin(), hidden.end(), std::greater<>());
    hidden.erase(std::unique(hidden.begin(), hidden.end()), hidden.end());
    for (int c : hidden)
        m_grid->HideColumn(c);
}

// Replaces the columns inside the document's existing profile object. The order matters: the file
// name is set before LoadFromFile, which takes no argument, the bars' values are rebuilt before
// any row is written from them, and the captions are in place before SyncColumnPositions searches
// them.
void TKX_TableCoupling::LoadProfile(const QString &fileName)
{
    TKX_BarDocument *document = Document();
    if (!m_grid || !document)
        return;
    TKX_ProfilDef &profile = document->Profile();
    profile.ClearFields();
    profile.SetFileName(fileName);
    profile.SetProfilName(QFileInfo(fileName).fileName());
    profile.LoadFromFile();
    m_grid->UnHideColumnsAll();
    m_grid->SetColCount(profile.Count() + (PositionsBeforeVersion4() ? 1 : 0));
    RebindFieldValues();
    m_grid->SetFixedCols(1);
    for (int i = 0; i < profile.Count(); ++i) {
        TKX_ProfilField *column = profile.GetField(i);
        const int c = TableColumnOf(*column);
        if (c < 0 || c >= m_grid->ColCount())
            continue;
        m_grid->SetCells(c, 0, column->Name());
        // The length is filled in before GetColumnWidth below is asked for this column's width.
        if (column->DisplayLength() == 0)
            column->SetDisplayLength(15);
        if (column->Link() == kSecondFixedColumn && column->Visible()) {
            m_grid->SetColWidths(c, 60);
            m_grid->SetFixedCols(2);
        } else {
            m_grid->SetColWidths(c, TKX_ValueServices::GetColumnWidth(*document, *column));
        }
    }
    SyncColumnPositions();
    UpdateGridRows(false, false);
    if (m_grid->SelectionColor() != QColor(0xff, 0xff, 0xe1)) {
        // clInfoBk: a single current cell, not rows selected as bars.
        m_grid->SetSelectionColor(QColor(0xff, 0xff, 0xe1));
        m_grid->SetSelectionTextColor(Qt::black);
        m_grid->SelectionRTFKeep = true;
    }
}

// A value finds its column by index in the profile, so after the profile's columns are replaced
// the values of all bars in all layers are created anew from it.
void TKX_TableCoupling::RebindFieldValues()
{
    TKX_BarDocument *document = Document();
    if (!document)
        return;
    for (const auto &layer : document->Layers())
        for (const auto &bar : layer->Bars())
            bar->FieldValues().CreateFromProfile(&document->Profile());
}

// Carries the table's column order into the profile: a column's position is taken from the table
// column showing its name. SyncFieldIndexes does the related job after a column was moved, but
// also reorders the profile's list and the bars' values.
void TKX_TableCoupling::SyncColumnPositions()
{
    TKX_BarDocument *document = Document();
    if (!m_grid || !document)
        return;
    TKX_ProfilDef &profile = document->Profile();
    const TableUpdate update(*m_grid);
    m_grid->UnHideColumnsAll();
    const bool before4 = PositionsBeforeVersion4();
    const int count = RealColumnCount();
    const QHash<QString, int> columnOf = HeaderColumns(0);
    // The positions are stored as they are: the columns keep their order in the profile.
    const bool wasUpdating = profile.IsUpdating();
    profile.SetUpdating(true);
    std::vector<int> hidden;
    for (int i = 0; i < profile.Count(); ++i) {
        TKX_ProfilField *column = profile.GetField(i);
        // A name found in no header gets count, one past the last table column. Two profile
        // columns with the same name get the same table column, which is why the list of columns
        // to hide is freed of duplicates below.
        const int j = columnOf.value(column->Name(), count);
        column->SetPosition(before4 ? j - 1 : j);
        if (j < count && !IsColumnShown(*column))
            hidden.push_back(j);
        if (column->Alignment() & kNodeColumnFlag)
            m_grid->NodeColumn = j;
    }
    profile.SetUpdating(wasUpdating);
    std::sort(hidden.begin(), hidden.end(), std::greater<>());
    hidden.erase(std::unique(hidden.begin(), hidden.end()), hidden.end());
    for (int c : hidden)
        m_grid->HideColumn(c);
}

// Maps each header text to its table column, counted with the hidden ones and starting at first.
// When a caption occurs twice the leftmost column wins, the same rule as in ColumnOfCaption.
QHash<QString, int> TKX_TableCoupling::HeaderColumns(int first) const
{
    QHash<QString, int> columns;
    const int count = RealColumnCount();
    for (int c = first; c < count; ++c) {
        const QString caption = m_grid->AllCells(c, 0);
        if (!columns.contains(caption))
            columns.insert(caption, c);
    }
    return columns;
}

// Example from version 4.0 on: the profile lists A, B, C and the table now shows C, A, B. The
// targets are C 0, A 1, B 2; setting the positions in that order turns the list into C, A, B, and
// the bars' values are then told the new indexes.
void TKX_TableCoupling::SyncFieldIndexes()
{
    TKX_BarDocument *document = Document();
    if (!m_grid || !document)
        return;
    TKX_ProfilDef &profile = document->Profile();
    const bool before4 = PositionsBeforeVersion4();
    const int count = RealColumnCount();
    // Every column goes to the place of the table column that shows its caption (the last
    // place when none does). The table column is Position + 1 before version 4.0 and Position
    // from then on, where column 0 shows a column of the profile too.
    const QHash<QString, int> columnOf = HeaderColumns(before4 ? 1 : 0);
    struct Place {
        TKX_ProfilField *Column;
        int Target;
    };
    std::vector<Place> places;
    places.reserve(size_t(profile.Count()));
    for (int i = 0; i < profile.Count(); ++i) {
        TKX_ProfilField *column = profile.GetField(i);
        const int j = columnOf.value(column->Name(), count);
        places.push_back({column, before4 ? j - 1 : j});
        if (j < count && (column->Alignment() & kNodeColumnFlag))
            m_grid->NodeColumn = j;
    }
    // The sort is stable so that columns with equal targets, such as several whose captions the
    // table does not show, keep their order from the profile.
    std::stable_sort(places.begin(), places.end(),
                     [](const Place &a, const Place &b) { return a.Target < b.Target; });
    // A column set to a taken position moves there in the profile's list and every position
    // becomes its list index again; taking the places in ascending order leaves the list in
    // table order.
    const bool wasUpdating = profile.IsUpdating();
    // Updating must be off here, because SetPosition is meant to move the column within the list.
    // SyncColumnPositions switches it on for the opposite effect. The former state is put back
    // afterwards.
    profile.SetUpdating(false);
    profile.RenumberPositions();
    for (int k = 0; k < int(places.size()); ++k)
        places[size_t(k)].Column->SetPosition(k);
    profile.SetUpdating(wasUpdating);

    // The bars' values find their column by its list index.
    TKX_CalendarFieldList::MovedColumns moved;
    // Built after the list has its final order; the bars' values would otherwise follow to
    // outdated indexes. The key is the internal name, not the caption the table shows.
    for (int l = 0; l < profile.Count(); ++l)
        moved.indexOf.insert(profile.GetField(l)->IntName(), l);
    for (const auto &layer : document->Layers())
        for (const auto &bar : layer->Bars())
            bar->FieldValues().FollowColumnIndexes(moved);
}

void TKX_TableCoupling::GridColumnMoved(int, int)
{
    TKX_BarDocument *document = Document();
    if (!document)
        return;
    // The two column numbers of the event are not needed: the complete new order is read back from
    // the captions. The document is told of the change last, when profile, values and merges agree
    // again.
    SyncFieldIndexes();
    // The table splits merged cells when it moves a column; the rows' merges come back.
    MergeRowCells();
    document->DocumentChanged();
}

// Within the life of a CaptionCache the answer comes from its map, otherwise from a search through
// the header row. Both give the leftmost match, or -1 when there is none.
int TKX_TableCoupling::ColumnOfCaption(const QString &caption) const
{
    const TKX_BarDocument *document = Document();
    if (!m_grid || !document)
        return -1;
    if (m_captionsCached) {
        // Compares the address of the characters, not the characters, so a string that shares its
        // buffer with one seen before is answered without hashing. The stored copy keeps that
        // buffer alive, which prevents another text from turning up at the same address.
        for (const auto &[met, col] : m_captionsMet)
            if (met.constData() == caption.constData() && met.size() == caption.size())
                return col;
        const auto found = m_captionColumns.constFind(caption);
        const int col = found == m_captionColumns.constEnd() ? -1 : found.value();
        constexpr size_t kCaptionsMet = 64;
        // The limit keeps the linear scan above short; further captions are still found through
        // the map. Misses are remembered as well, with -1.
        if (m_captionsMet.size() < kCaptionsMet)
            m_captionsMet.emplace_back(caption, col);
        return col;
    }
    // With 10 profile columns the search covers table columns 1 to 10 before version 4.0 and 0 to
    // 9 from then on, cut off at the columns the table really has.
    const int n = document->Profile().Count();
    const bool before4 = PositionsBeforeVersion4();
    const int first = before4 ? 1 : 0;
    const int last = before4 ? n : n - 1;
    for (int i = first; i <= last && i < RealColumnCount(); ++i) {
        if (m_grid->AllCells(i, 0) == caption)
            return i;
    }
    return -1;
}

TKX_TableCoupling::CaptionCache::CaptionCache(TKX_TableCoupling &coupling) : m_coupling(coupling)
{
    // Every value of every row looks its column up by caption; one table of the captions serves
    // a whole pass (the first column of a caption wins, as in the lookup itself).
    const TKX_BarDocument *document = coupling.Document();
    // A cache made while another is alive stays passive: it neither refills the map nor clears it
    // at its end. Captions must not change while a cache lives, because lookups no longer read the
    // table.
    if (!coupling.m_grid || !document || coupling.m_captionsCached)
        return;
    coupling.m_captionColumns.clear();
    coupling.m_captionsMet.clear();
    const int n = document->Profile().Count();
    const bool before4 = coupling.PositionsBeforeVersion4();
    for (int i = before4 ? 1 : 0; i <= (before4 ? n : n - 1) && i < coupling.RealColumnCount(); ++i) {
        const QString caption = coupling.m_grid->AllCells(i, 0);
        if (!coupling.m_captionColumns.contains(caption))
            coupling.m_captionColumns.insert(caption, i);
    }
    coupling.m_captionsCached = true;
    m_owner = true;
}

TKX_TableCoupling::CaptionCache::~CaptionCache()
{
    if (m_owner) {
        m_coupling.m_captionsCached = false;
        m_coupling.m_captionColumns.clear();
        m_coupling.m_captionsMet.clear();
    }
}

// The search starts at column 1 and falls back to 1, so a caller cannot tell a missing caption, or
// a missing table, from a match in column 1.
int TKX_TableCoupling::ColumnOfCaptionNoCase(const QString &text) const
{
    if (!m_grid)
        return 1;
    for (int i = 1; i < RealColumnCount(); ++i) {
        if (m_grid->AllCells(i, 0).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 1;
}

// Counts displayed columns from table column 1 on. With column 2 hidden, a caption in column 4
// gives 3, as columns 1 and 3 were counted before it; a caption in a hidden column gives -1.
int TKX_TableCoupling::VisibleColumnOfCaption(const QString &caption) const
{
    const TKX_BarDocument *document = Document();
    if (!m_grid || !document)
        return -1;
    const int limit = std::min(document->Profile().Count(), RealColumnCount() - 1);
    int shown = 0;
    int i = 1;
    for (; i <= limit; ++i) {
        if (m_grid->AllCells(i, 0) == caption)
            return m_grid->IsHiddenColumn(i) ? -1 : shown + 1;
        if (!m_grid->IsHiddenColumn(i))
            ++shown;
    }
    // Reached when the caption was not found; i is then the column after the last one searched. If
    // that column exists and is hidden the answer is -1, otherwise the place after the displayed
    // columns counted.
    if (i < RealColumnCount() && m_grid->IsHiddenColumn(i))
        return -1;
    return shown + 1;
}

int TKX_TableCoupling::GridColumnOfField(int fieldIndex) const
{
    const TKX_BarDocument *document = Document();
    if (!document)
        return 0;
    const TKX_ProfilField *column = document->Profile().GetField(fieldIndex);
    return column ? TableColumnOf(*column) : 0;
}

// ---- rows ----------------------------------------------------------------------------------------

void TKX_TableCoupling::UpdateGridRows(bool equalHeights, bool keepNumbers)
{
    // Checked before anything else, so a locked table costs neither a wait cursor nor an update
    // bracket.
    if (m_chart.OwnRows().GridRowsLocked())
        return;
    const WaitCursor wait;
    TKX_BarDocument *document = Document();
    if (!document)
        return;
    int first = 1;
    int last = document->RowCount();
    // The range is read from the first and last entries of the list, so a single entry names both
    // ends. Rows count from 1 and the range is cut to the document's rows. The list is not emptied
    // here.
    if (!PendingRowRange.isEmpty()) {
        first = std::max(1, RowRangeEntry(PendingRowRange.first()));
        last = std::min(document->RowCount(), RowRangeEntry(PendingRowRange.last()));
    }
    TKX_CalendarLayerItems &layers = document->Layers();
    const int v = layers.GetVisibleCount();
    TKX_CalendarLayer *active = ActiveLayer();
    // Stays set until after the table update has ended, so a handler that runs during that
    // EndUpdate still finds it set.
    m_rebuildingRows = true;
    std::unique_ptr<TableUpdate> update;
    std::unique_ptr<CaptionCache> captions;
    if (m_grid) {
        update = std::make_unique<TableUpdate>(*m_grid);
        bool numbersDue = false;
        // With another number of visible layers the numbers belong in other table rows, so they
        // are written again even when the caller asked to keep them.
        if (v != m_grid->LastVisibleLayerCount) {
            m_grid->LastVisibleLayerCount = v;
            numbersDue = true;
        }
        // Each document row takes one table row per visible layer, plus the header: 30 rows in 2
        // layers make 61.
        m_grid->SetRowCount(v * document->RowCount() + 1);
        // For rows 5 to 8 in 2 visible layers this clears table rows 9 to 16. The fixed columns,
        // and with them the row numbers in column 0, are left alone.
        if (last >= first && v > 0)
            m_grid->ClearRect(m_grid->FixedCols(), v * (first - 1) + 1, RealColumnCount() - 1, v * last);
        MergeRowCells();
        if (numbersDue || !keepNumbers)
            UpdateRowNumbers();
        captions = std::make_unique<CaptionCache>(*this);
    }
    // Unless the rows take the height of the highest of their layers, every active row's height
    // is its own: rows are fitted a batch behind the writing of their cells, and the formatted
    // texts of a batch are measured on other threads while the next batch is written. Fitted in
    // their order, the rows come out as fitted one by one.
    const bool batched = m_grid && (v == 1 || !equalHeights) && MeasuredRowsPerBatch > 0;
    // Two batches are under way at a time: writing collects rows whose cells have just been
    // filled, measuring holds the rows whose texts are being measured in the background.
    std::vector<std::pair<TKX_BarNode *, int>> writing;
    std::vector<std::pair<TKX_BarNode *, int>> measuring;
    auto fitMeasured = [&] {
        m_grid->TakeRichMeasures();
        for (const auto &[bar, gridRow] : measuring)
            FitActiveRow(*bar, gridRow);
        measuring.clear();
    };
    // With batches of 100, after row 200 is written this fits rows 1 to 100 and sends off the
    // texts of rows 101 to 200. The previous batch must be taken first, since only then is
    // measuring empty and the swap leaves writing empty for the next rows.
    auto measureWritten = [&] {
        fitMeasured();
        std::vector<QString> texts;
        for (const auto &[bar, gridRow] : writing)
            AddMeasuredTexts(*bar, gridRow, texts);
        m_grid->BeginRichMeasures(std::move(texts));
        measuring.swap(writing);
    };
    // The shown texts of the formatted values are taken out of their RTF on other threads, a
    // batch of rows ahead of the writing of their cells.
    TKX_FormattedTextsAhead textsAhead;
    // Half the range of int at most, so that adding a batch to the last row read does not overflow
    // for any realistic row count.
    const int aheadRows = int(std::min<size_t>(MeasuredRowsPerBatch, size_t(std::numeric_limits<int>::max() / 2)));
    bool ahead = m_grid && aheadRows > 0 && !BarCellsDeferred;
    int aheadAdded = first - 1;
    // With batches of 100 and 250 rows: rows 1 to 100 are started before the loop. At row 1 they
    // are finished and 101 to 200 are started, at row 101 those are finished and 201 to 250 are
    // started. A batch is thus complete before its first cell is written.
    int aheadDue = first; // the row from which the batch being made is read
    auto startAhead = [&] {
        const int from = aheadAdded + 1;
        aheadAdded = std::min(last, aheadAdded + aheadRows);
        for (int r = from; r <= aheadAdded; ++r)
            for (const auto &layer : layers)
                if (TKX_CalendarRow *row = layer->Visible() ? layer->GetRow(r) : nullptr; row && row->HasBars())
                    AddFormattedTexts(*row->GetMainBar(), textsAhead);
        // Texts still to be made are those of a plan just read, in all its rows alike: when a
        // batch of rows holds too few of them, the other rows are not looked through either.
        ahead = textsAhead.Start();
    };
    if (ahead)
        startAhead();
    for (int r = first; r <= last; ++r) {
        if (ahead && r == aheadDue) {
            textsAhead.Finish();
            aheadDue = aheadAdded + 1;
            startAhead();
        }
        // The greatest present height among the visible layers' table rows for this document row,
        // read before the loop below changes any of them.
        int equal = 0;
        if (equalHeights && m_grid) {
            for (const auto &layer : layers) {
                if (layer->Visible())
                    equal = std::max(equal, m_grid->RowHeights(document->GridRowOf(r, layer->Index())));
            }
        }
        // Without an active layer, or where its row is hidden or filtered, no layer takes the
        // branch that writes cells for this row.
        TKX_CalendarRow *activeRow = active ? active->GetRow(r) : nullptr;
        const bool activeShown = activeRow && activeRow->Visible() && !activeRow->Filtered;
        for (const auto &layer : layers) {
            if (!layer->Visible())
                continue;
            const int t = document->GridRowOf(r, layer->Index());
            TKX_CalendarRow *row = layer->GetRow(r);
            if (!row)
                continue;
            if (row->Visible() && activeShown) {
                TKX_BarNode *main = row->HasBars() ? row->GetMainBar() : nullptr;
                // Passive layers use their passive height. The active row takes the common height
                // if one is wanted; otherwise it takes the layer's height, unless it has settings
                // of its own, and with several visible layers it is then measured by its main bar.
                if (layer.get() != active) {
                    row->SetHeightValue(layer->PasRowHeight());
                } else if (equalHeights) {
                    row->SetHeightValue(equal);
                } else {
                    if (!row->OwnSettings() && row->Height() != layer->ActRowHeight())
                        row->SetHeightValue(layer->ActRowHeight());
                    if (main && v > 1)
                        MeasureRowHeight(row, !main->MergedHeight);
                }
                if (m_grid)
                    m_grid->SetRowHeights(t, row->Height());
                // The values' texts are brought up to date before the cells are written from them.
                // With BarCellsDeferred the heights above are still set but the cells stay empty.
                if (main && !BarCellsDeferred) {
                    TKX_ValueServices::UpdateBarFieldTexts(*main);
                    if (!batched) {
                        WriteBarCells(main, t);
                    } else if (WriteBarValues(main, t) && main->GetLayer() == active) {
                        // Rows of passive layers are written but not queued for fitting, because
                        // their height is the layer's passive height.
                        writing.emplace_back(main, t);
                        if (writing.size() >= MeasuredRowsPerBatch)
                            measureWritten();
                    }
                }
            } else {
                // A filtered row stays hidden. A row without bars can be shown; one with bars
                // needs Expand, Visible and Hide set on all of them. In either case the row of the
                // same number must be visible in every layer that has one, layers not shown
                // included.
                bool show = !row->Filtered;
                if (show) {
                    TKX_BarNode *firstBar = row->GetFirstBar();
                    show = !firstBar || firstBar->Expand;
                    for (TKX_BarNode *bar : row->Bars())
                        show = show && bar->Expand && bar->Visible && bar->Hide;
                    for (const auto &other : layers) {
                        const TKX_CalendarRow *same = other->GetRow(r);
                        show = show && (!same || same->Visible());
                    }
                }
                // The chart draws every visible row of a visible layer: a row shown again gets
                // its height in the table too, and a row that stays hidden is hidden in both
                // (also a passive layer's row beside a hidden or filtered row).
                if (show)
                    row->SetVisible(true);
                else if (row->Visible())
                    row->SetVisible(false);
                // Height 0 is how a row is hidden in the table; RestoreGridPosition relies on this
                // when it looks for shown rows.
                if (m_grid)
                    m_grid->SetRowHeights(t, row->Visible() ? row->Height() : 0);
            }
        }
    }
    if (batched) {
        // The first call fits the last full batch and sends off the remaining rows, the second
        // waits for these and fits them. Without the second call the final rows would keep their
        // unfitted heights.
        measureWritten();
        fitMeasured();
    }
    // The caption cache goes while the table is still in its update. Row offsets and scroll bars
    // follow after the bracket, when the heights are final.
    captions.reset();
    update.reset();
    m_rebuildingRows = false;
    layers.UpdateRowOffsets();
    m_chart.UpdateScrollBars();
    m_chart.PaintBox()->update();
}

void TKX_TableCoupling::UpdateRowNumbers()
{
    TKX_BarDocument *document = Document();
    if (!m_grid || !document)
        return;
    const TableUpdate update(*m_grid);
    // Column 0 is emptied in full first, so rows of other layers, and all rows when numbering is
    // off, are left without a number.
    for (int g = 1; g < m_grid->RowCount(); ++g)
        m_grid->SetAllCells(0, g, QString());
    TKX_CalendarLayer *active = document->GetActiveLayer();
    if (!active)
        return;
    const TKX_CalendarLayerItems &layers = document->Layers();
    const int v = std::max(1, layers.GetVisibleCount());
    // Becomes the table row of the active layer within the first document row. With 3 visible
    // layers and the active one second, n starts at 2 and the step v leads to table rows 2, 5, 8
    // and so on.
    int n = 1;
    for (const auto &layer : layers) {
        if (layer.get() == active)
            break;
        if (layer->Visible())
            ++n;
    }
    const bool hierarchical = HierarchicalNumbering();
    // For the outline numbers, once per call instead of a walk over the layer's bars per row:
    // the first bar shown in each row (collection order), and the places of all children.
    std::vector<TKX_BarNode *> firstOfRow;
    std::optional<TKX_OutlineNumbers> numbers;
    if (hierarchical) {
        // Indexed by row number from 1, so entry 0 stays unused. A bar is entered under both Row
        // and DisplayRow, and an entry once taken is not replaced.
        firstOfRow.assign(size_t(document->RowCount()) + 1, nullptr);
        for (const auto &bar : active->Bars()) {
            for (int rowNum : {bar->Row, bar->DisplayRow})
                if (rowNum >= 1 && rowNum <= document->RowCount() && !firstOfRow[size_t(rowNum)])
                    firstOfRow[size_t(rowNum)] = bar.get();
        }
        numbers.emplace(*active);
    }
    RowNumberValues rowNumberValues;
    // -2 means not looked up yet, while -1 is an answer of ColumnOfCaption, so a caption that is
    // not found is not searched again for each row.
    int numberColumn = -2; // the table column of the number values, looked up once
    int running = 1;
    for (int r = 1; r <= document->RowCount() && m_chart.RowNumbering().ByBars; ++r, n += v) {
        TKX_CalendarRow *row = active->GetRow(r);
        if (!row || n >= m_grid->RowCount())
            continue;
        // Numbering also changes visibility: a visible row with a collapsed bar whose group child
        // is another bar gets hidden here. The row is numbered all the same.
        for (TKX_BarNode *bar : row->Bars()) {
            if (!bar->Expand) {
                TKX_BarNode *child = bar->GetCollapsedGroupChild();
                if (child && child != bar && row->Visible())
                    row->SetVisible(false);
            }
        }
        // The number column of the row's activity repeats the number of column 0.
        const auto showNumber = [&] {
            if (row->HasBars())
                if (const TKX_CalendarField *value = rowNumberValues.Of(*row->GetMainBar())) {
                    if (numberColumn < -1)
                        numberColumn = ColumnOfCaption(value->DisplayName());
                    SetTableCellText(numberColumn, n, m_grid->AllCells(0, n));
                }
        };
        if (!hierarchical) {
            m_grid->SetAllCells(0, n, QString::number(r));
            showNumber();
            continue;
        }
        // The row's main bar decides the number. A row without bars of its own falls back to the
        // first bar entered for it, for instance one that is merely displayed there.
        TKX_BarNode *found = firstOfRow[size_t(r)];
        const TKX_BarNode *bar = row->HasBars() ? row->GetMainBar() : found;
        if (bar && bar->ParentBar && !bar->IsTimeSpaceSegment())
            m_grid->SetAllCells(0, n, numbers->Of(*bar));
        else
            // An empty row inside a group (or one with only an undated entry) is numbered among
            // the group's activities.
            m_grid->SetAllCells(0, n, numbers->OfRow(r));
        // The counter advances only for rows that got no outline number, so it can lag behind the
        // row number r.
        if (m_grid->AllCells(0, n).isEmpty())
            m_grid->SetAllCells(0, n, QString::number(running++));
        // In hierarchical numbering the number is also written into the bar's own value, so this
        // step changes the document's data and not just the table.
        if (found)
            if (TKX_CalendarField *value = rowNumberValues.Of(*found))
                value->SetValue(m_grid->AllCells(0, n));
        showNumber();
    }
    m_chart.PaintBox()->update();
}

bool TKX_TableCoupling::HierarchicalNumbering() const
{
    return m_chart.HierarchicalNumberingOn;
}

bool TKX_TableCoupling::RowNumbering() const
{
    return m_chart.RowNumbering().ByBars;
}

void TKX_TableCoupling::SetGridRowsLocked(bool locked)
{
    m_chart.OwnRows().SetGridRowsLocked(locked);
}

int TKX_TableCoupling::TableRowCount() const
{
    return m_grid ? m_grid->RowCount() : 0;
}

void TKX_TableCoupling::SetTableRowCount(int count)
{
    if (m_grid)
        m_grid->SetRowCount(count);
}

// UpdateGridRows compares this count with the real one; setting a different value makes its next
// run write the row numbers again.
void TKX_TableCoupling::SetTableVisibleLayers(int count)
{
    if (m_grid)
        m_grid->LastVisibleLayerCount = count;
}

int TKX_TableCoupling::TableVisibleRowCount() const
{
    return m_chart.Rows().VisibleTableRows();
}

void TKX_TableCoupling::GridTopLeftChanged()
{
    // The table scrolled the layout it shares with the chart, which follows it by itself; the
    // columns scrolling change nothing in the chart.
}

int TKX_TableCoupling::TopGridRow() const
{
    return m_chart.Rows().TopGridRow();
}

void TKX_TableCoupling::SetTopGridRow(int gridRow)
{
    m_chart.SetTopGridRow(gridRow);
}

int TKX_TableCoupling::TableCurrentRow() const
{
    return m_grid ? m_grid->Row() : 0;
}

// The chart's rows are told in any case. The table follows only for a row it has below the fixed
// ones, so 0 or a number past the end leaves its current row unchanged.
void TKX_TableCoupling::SetTableCurrentRow(int row)
{
    m_chart.OwnRows().SetTableCurrentRow(row);
    if (m_grid && row >= m_grid->FixedRows() && row < m_grid->RowCount())
        m_grid->SetRow(row);
}

// 0 stands for a missing table and a row out of range as well as for a hidden row.
int TKX_TableCoupling::TableRowHeight(int row) const
{
    return m_grid && row >= 0 && row < m_grid->RowCount() ? m_grid->RowHeights(row) : 0;
}

void TKX_TableCoupling::SetTableRowHeight(int gridRow, int height)
{
    if (m_grid && gridRow >= 0 && gridRow < m_grid->RowCount())
        m_grid->SetRowHeights(gridRow, height);
}

TKX_CalendarRow *TKX_TableCoupling::CurrentRowObject() const
{
    TKX_BarDocument *document = Document();
    return m_grid && document ? document->GetRowAtGridRow(m_grid->Row()) : nullptr;
}

void TKX_TableCoupling::SetCurrentRowObject(TKX_CalendarRow *row)
{
    TKX_BarDocument *document = Document();
    if (row && document && row->Layer())
        SetTableCurrentRow(document->GridRowOf(row->RowNum(), row->Layer()->Index()));
}

void TKX_TableCoupling::SaveGridPosition()
{
    if (!m_grid)
        return;
    m_savedRow = m_grid->Row();
    m_savedTopRow = m_grid->TopRow();
}

void TKX_TableCoupling::RestoreGridPosition()
{
    if (!m_grid)
        return;
    // Example: saved row 20 and top row 10, with rows 18 to 20 hidden by now. Three hidden rows
    // are counted, so the top becomes 7, and the current row moves up to 17, the nearest shown
    // one.
    int hidden = 0;
    for (int g = std::min(m_savedRow, m_grid->RowCount() - 1); g >= 1; --g)
        hidden += m_grid->RowHeights(g) == 0 ? 1 : 0;
    int row = std::min(m_savedRow, m_grid->RowCount() - 1);
    while (row > 0 && m_grid->RowHeights(row) == 0)
        --row;
    // The scroll range has to match the present heights before the top row is set, since the chart
    // does the scrolling.
    m_chart.UpdateScrollBars();
    const int top = m_savedTopRow - hidden;
    SetTopGridRow(top > 0 ? top : 1);
    SetTableCurrentRow(row);
}

void TKX_TableCoupling::BeginTableUpdate()
{
    if (m_grid)
        m_grid->BeginUpdate();
}

void TKX_TableCoupling::EndTableUpdate()
{
    if (m_grid)
        m_grid->EndUpdate();
}

void TKX_TableCoupling::RefreshTable()
{
    if (m_grid)
        m_grid->Refresh();
}

void TKX_TableCoupling::ClearRowCells(TKX_CalendarRow *row, bool withChildRows)
{
    TKX_BarDocument *document = Document();
    if (!document || !row || !row->Layer())
        return;
    // The row's height is reset along with its text. Clearing starts at column 1, so the number in
    // column 0 stays, and rows outside the table are ignored.
    auto clear = [this, document](int rowNum, int layerIndex) {
        const int t = document->GridRowOf(rowNum, layerIndex);
        if (!m_grid || t < 1 || t >= m_grid->RowCount())
            return;
        ResetRowHeight(t);
        m_grid->ClearRect(1, t, RealColumnCount() - 1, t);
    };
    clear(row->RowNum(), row->Layer()->Index());
    // The cells of the same row number are cleared in the other layers too, but only where that
    // row holds no bars; rows with bars keep their text.
    for (const auto &layer : document->Layers()) {
        const TKX_CalendarRow *same = layer->GetRow(row->RowNum());
        if (same && !same->HasBars())
            clear(row->RowNum(), layer->Index());
    }
    if (!withChildRows)
        return;
    // One list is reused for all bars of the row, so it is emptied before each call. A child is
    // cleared at its own row and in its own layer, which need not be those of the parent.
    std::vector<TKX_BarNode *> children;
    for (TKX_BarNode *bar : row->Bars()) {
        children.clear();
        row->Layer()->GetChildBars(bar, children, 0);
        for (TKX_BarNode *child : children)
            if (TKX_CalendarLayer *layer = child->GetLayer())
                clear(child->Row, layer->Index());
    }
}

// The bar only supplies the row number. In each layer the main bar of that row is refreshed, which
// may be a different bar from the one passed.
void TKX_TableCoupling::UpdateRowCellsAllLayers(TKX_BarNode *bar)
{
    TKX_BarDocument *document = Document();
    if (!document || !bar)
        return;
    for (const auto &layer : document->Layers()) {
        const TKX_CalendarRow *row = layer->GetRow(bar->Row);
        if (row && row->HasBars())
            UpdateBarCells(row->GetMainBar(), false);
    }
}

void TKX_TableCoupling::ClearGridSelection(int from, int to)
{
    // The chart's own chosen rows, which its row commands read, follow the table's.
    m_chart.OwnRows().ClearGridSelection(from, to);
    if (!m_grid)
        return;
    // A negative from means the first row below the header and a negative to the last row, so -1,
    // -1 clears the whole selection.
    const int first = from < 0 ? m_grid->FixedRows() : from;
    const int last = to < 0 ? m_grid->RowCount() - 1 : std::min(to, m_grid->RowCount() - 1);
    for (int g = first; g <= last; ++g)
        if (m_grid->RowSelect(g))
            m_grid->SetRowSelect(g, false);
}

void TKX_TableCoupling::InsertRowsAtSelection()
{
    m_chart.InsertRowsAtSelection();
}

bool TKX_TableCoupling::IsFixedCellSelected(int gridRow) const
{
    return m_grid && gridRow >= 0 && gridRow < m_grid->RowCount() && m_grid->RowSelect(gridRow);
}

// ---- refresh and the bulk-update bracket ---------------------------------------------------------

void TKX_TableCoupling::RefreshAll()
{
    // While the document is in an update nothing happens, not even a repaint; the caller has to
    // refresh again afterwards. RepaintAll differs in both ways: it does not ask the document and
    // does not rewrite the rows.
    const TKX_BarDocument *document = Document();
    if (document && document->IsUpdating())
        return;
    m_chart.PaintBox()->update();
    if (m_grid) {
        m_grid->Refresh();
        UpdateGridRows(false, false);
    }
    m_chart.DateRuler()->update();
}

void TKX_TableCoupling::RepaintAll()
{
    m_chart.PaintBox()->update();
    if (m_grid)
        m_grid->Refresh();
    m_chart.DateRuler()->update();
}

void TKX_TableCoupling::BeginUpdate()
{
    // The bracket is a flag and not a counter: a second BeginUpdate is ignored, and the first
    // EndUpdate closes everything. Nested callers must therefore not expect the update to last
    // until their own end.
    if (m_bulkUpdate)
        return;
    if (m_grid)
        m_grid->BeginUpdate();
    m_chart.BeginUpdate();
    m_bulkUpdate = true;
    m_chart.SetPaintSuspended(true);
}

void TKX_TableCoupling::EndUpdate()
{
    if (!m_bulkUpdate)
        return;
    // Cleared first, so a call that comes back here while the brackets are being closed does
    // nothing. Painting is resumed before the chart's update ends, and the table's bracket, opened
    // first, is closed last.
    m_bulkUpdate = false;
    m_chart.SetPaintSuspended(false);
    m_chart.EndUpdate();
    if (m_grid)
        m_grid->EndUpdate();
    const TKX_BarDocument *document = Document();
    // If the document is still updating, scrolling and painting are left out here.
    if (!document || !document->IsUpdating()) {
        m_chart.ScrollBoxChange(TKX_ScrollAxis::Horizontal);
        m_chart.PaintBox()->update();
    }
}

void TKX_TableCoupling::SetCalendarFont(const QString &fontText)
{
    m_chart.CalendarFontText = fontText;
    if (m_grid)
        m_grid->CalendarFontText = fontText;
    TKX_Font font = TKX_Font::FromQFont(m_chart.PaintBox()->font(), 0);
    TextToFont(font, fontText);
    const QFont canvasFont = font.ToQFont();
    m_chart.PaintBox()->setFont(canvasFont);
    // The document turns column widths into character counts and back with the mean width of
    // a sample of every letter, digit and sign a cell may hold.
    static const QString sample = QStringLiteral(
        "abcdefghijklmnopqrstuvwxyz\u00e4\u00fc\u00f6\u00dfABCDEFGHIJKLMNOPQRSTUVWXYZ\u00c4\u00d6\u00dc1234567890.,-+?!\"\u00a7$%&/()=[]{}*#_:;<>@~'");
    // Example: a sample of 100 characters that is 700 pixels wide gives 7.0. The conversion to
    // double comes before the division so that fractions of a pixel are kept.
    if (TKX_BarDocument *document = Document())
        document->ZoomScale = double(QFontMetrics(canvasFont).horizontalAdvance(sample)) / sample.size();
}

// ---- layers --------------------------------------------------------------------------------------

TKX_CalendarLayer *TKX_TableCoupling::FirstVisibleLayer() const
{
    const TKX_BarDocument *document = Document();
    if (!document)
        return nullptr;
    for (const auto &layer : document->Layers())
        if (layer->Visible())
            return layer.get();
    return nullptr;
}

TKX_CalendarLayer *TKX_TableCoupling::LastVisibleLayer() const
{
    const TKX_BarDocument *document = Document();
    if (!document)
        return nullptr;
    // A negative index is raised to 0, so the first layer is asked for then, whereas
    // FirstVisibleLayer returns null when no layer is visible.
    return document->Layers().GetItem(std::max(0, document->Layers().GetLastVisibleIndex()));
}

void TKX_TableCoupling::ActivateLayer(TKX_CalendarLayer *layer)
{
    const TKX_BarDocument *document = Document();
    if (!document || !layer)
        return;
    // The index of the given layer is what counts: the document's own layer at that place is
    // activated, even if the object passed is another one.
    if (TKX_CalendarLayer *own = document->Layers().GetItem(layer->Index()))
        own->SetActive(true);
}

// Counts the steps up through the parents: a bar without a parent is level 0, a grandchild of such
// a bar level 2. Undated bars and null give 0.
int TKX_TableCoupling::BarLevel(const TKX_BarNode *bar)
{
    if (!bar || bar->Kind == bkUndated)
        return 0;
    int level = 0;
    for (const TKX_BarNode *parent = bar->ParentBar; parent; parent = parent->ParentBar) {
        ++level;
        // A bar entered as its own parent ends the chain; without this stop the loop would never
        // finish.
        if (parent->ParentBar == parent)
            break;
    }
    return level;
}
