/*
 * Holds a table of texts and shows it with fixed rows and columns, merged and hidden cells,
 * pictures, selection and in-place editing. Texts, widths, merges and pictures are stored by real
 * column, while the current cell and the selection count shown columns; RebuildColumns links the
 * two and has to follow a change of width or visibility. Row heights and the vertical offset live
 * in the row layout, which reports back through LayoutChanged. Structural changes end in Changed,
 * which waits while an update lock is held. Mouse and keyboard reach a new cell through
 * MoveCurrent, where handlers may refuse.
 */
#include "platform/ui/string_grid.h"

#include "platform/grid_rich_text_codec.h"
#include "platform/release_later.h"
#include "platform/text_run_layout.h"
#include "platform/ui/grid_inplace_edit.h"
#include "platform/ui/grid_rich_edit.h"
#include "platform/ui/grid_text_measurer.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{

// Row positions are 64-bit, widget coordinates are int. Half the int range is the limit so that
// two clamped values can still be added: 3,000,000,000 becomes 1,073,741,823, and twice that stays
// below INT_MAX.
int ClampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN / 2, INT_MAX / 2));
}

} // namespace

// The measurer gets its limit as a callback, so it follows the number of rows at the moment of
// asking: 5 rows allow 65,536 kept measures, 10,000 rows allow 80,000.
TKX_StringGrid::TKX_StringGrid(QWidget *parent)
    : QAbstractScrollArea(parent),
      m_measurer(std::make_unique<TKX_GridTextMeasurer>(
          [this] { return std::max<qsizetype>(65536, 8 * qsizetype(RowCount())); }))
{
    m_measurer->SetFont(font());
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport before painting, so paintEvent has to cover the whole area
    // itself; it does so with its first fillRect.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_fixedFont = font();

    m_plainEditor = new TKX_GridInplaceEdit(viewport());
    // The filter lets the grid see an editor's keys before the editor does, which is how Tab,
    // Escape and the arrows work while a cell is edited.
    m_plainEditor->installEventFilter(this);
    m_richEditor = new TKX_GridRichEdit(viewport());
    m_richEditor->installEventFilter(this);
    m_richEditor->OnRequestResize = [this](const QSize &size) {
        if (m_editorKind == TKX_EditorType::RichEdit)
            RichEditRequestResize(size);
    };
    // Listening to the application rather than to the grid's own focus events also catches focus
    // going to and from the editors, which are widgets of their own.
    connect(qApp, &QApplication::focusChanged, this, &TKX_StringGrid::FocusChanged);
    m_ownLayout.SetFixedRows(m_fixedRows);
    WatchLayout();

    // The widths and the hidden flags must have the same length, as RebuildColumns uses one index
    // for both. SetRowCount comes last because its call of Changed reads the column edges that
    // RebuildColumns works out.
    m_colWidths.assign(5, m_defaultColWidth);
    m_colHidden.assign(5, false);
    RebuildColumns();
    SetRowCount(5);
}

TKX_StringGrid::~TKX_StringGrid()
{
    // QObject would cut this connection only in its own destructor, after the grid's members are
    // gone; a focus change while the child widgets are destroyed would then reach a half-destroyed
    // grid.
    disconnect(qApp, &QApplication::focusChanged, this, &TKX_StringGrid::FocusChanged);
    // The layout may be one handed in through SetRowLayout and live on after the grid, so the
    // callback that captured this grid has to be withdrawn.
    m_layout->Unwatch(m_layoutWatch);
    m_layout->SetViewHeight(this, 0);
    // The texts of a large table (a closing plan's) are freed on a pool thread.
    if (m_cells.size() > 1000)
        TKX_ReleaseLater::Free(std::move(m_cells));
}

// ---- size and layout ---------------------------------------------------------------------------

void TKX_StringGrid::SetRowCount(int count)
{
    count = std::max(count, 0);
    const int old = RowCount();
    if (count == old)
        return;
    m_layout->Resize(count, m_defaultRowHeight);
    m_cells.resize(static_cast<size_t>(count));
    m_rowSelected.resize(static_cast<size_t>(count), 0);
    if (count < old) {
        // The keys are gathered first because SplitCells erases from m_merges, which would
        // invalidate the iterator of this loop. A key holds the real column in its upper 32 bits
        // and the row in its lower 32: column 2, row 5 is 8,589,934,597.
        std::vector<std::pair<int, int>> cut;
        for (const auto &[key, merge] : m_merges) {
            const int row = int(uint32_t(key));
            if (row + merge.rows > count)
                cut.emplace_back(int(key >> 32), row);
        }
        for (const auto &[realCol, row] : cut)
            SplitCells(DisplColIndex(realCol), row);
        std::erase_if(m_pictures, [count](const auto &item) { return int(uint32_t(item.first)) >= count; });
        if (m_editorKind && m_editCell.y() >= count)
            CloseEditor();
    }
    // std::clamp needs a lower bound that does not exceed the upper one, so both are capped at the
    // last row. With one row that is also fixed the bounds are 0 and 0; with no rows at all the
    // current row is 0 as well.
    m_row = std::clamp(m_row, std::min(m_fixedRows, std::max(count - 1, 0)), std::max(count - 1, 0));
    m_selection = m_selection.intersected(QRect(0, 0, ColCount(), count));
    Changed();
}

void TKX_StringGrid::SetColCount(int count)
{
    // The count is of shown columns, and the hidden ones come on top: with 2 hidden, a count of 5
    // means 7 real columns. Real columns are added or dropped at the right end.
    count = std::max(count, 0);
    const size_t real = static_cast<size_t>(count + NumHiddenColumns());
    if (real == m_colWidths.size())
        return;
    m_colWidths.resize(real, m_defaultColWidth);
    m_colHidden.resize(real, false);
    // A row may store fewer texts than there are columns, and a missing text reads as empty. Rows
    // are therefore shortened here but not lengthened.
    for (auto &row : m_cells)
        if (row.size() > real)
            row.resize(real);
    // This runs before RebuildColumns, while m_displayToReal still lists the columns being cut;
    // afterwards DisplColIndex would answer -1 for them and SplitCells would do nothing.
    std::vector<std::pair<int, int>> cut;
    for (const auto &[key, merge] : m_merges)
        if (size_t(int(key >> 32) + merge.cols) > real)
            cut.emplace_back(int(key >> 32), int(uint32_t(key)));
    for (const auto &[realCol, row] : cut)
        SplitCells(DisplColIndex(realCol), row);
    std::erase_if(m_pictures, [real](const auto &item) { return size_t(item.first >> 32) >= real; });
    RebuildColumns();
    m_col =
        std::clamp(m_col, std::min(m_fixedCols, std::max(ColCount() - 1, 0)), std::max(ColCount() - 1, 0));
    if (m_editorKind && m_editCell.x() >= ColCount())
        CloseEditor();
    Changed();
}

void TKX_StringGrid::SetFixedRows(int count)
{
    m_fixedRows = std::max(count, 0);
    m_layout->SetFixedRows(m_fixedRows);
    // The current cell leaves the fixed rows only if there is a row below them to go to; otherwise
    // it stays where it is.
    if (m_row < m_fixedRows && m_fixedRows < RowCount())
        m_row = m_fixedRows;
    Changed();
}

void TKX_StringGrid::SetFixedCols(int count)
{
    m_fixedCols = std::max(count, 0);
    if (m_col < m_fixedCols && m_fixedCols < ColCount())
        m_col = m_fixedCols;
    RebuildColumns();
    Changed();
}

void TKX_StringGrid::SetDefaultRowHeight(int height)
{
    // Emptying the layout and filling it again gives all rows the new height and drops heights set
    // one by one. The row count is taken from m_cells, since the layout has no rows at that
    // moment.
    m_defaultRowHeight = std::max(height, 0);
    m_layout->BeginUpdate();
    m_layout->Resize(0, 0);
    m_layout->Resize(static_cast<int>(m_cells.size()), m_defaultRowHeight);
    m_layout->EndUpdate();
    Changed();
}

void TKX_StringGrid::SetDefaultColWidth(int width)
{
    // Hidden columns get the new width too, and widths set one by one are lost.
    m_defaultColWidth = std::max(width, 0);
    std::fill(m_colWidths.begin(), m_colWidths.end(), m_defaultColWidth);
    RebuildColumns();
    Changed();
}

int TKX_StringGrid::RowHeights(int row) const
{
    return row >= 0 && row < RowCount() ? m_layout->Rows().Height(row) : 0;
}

void TKX_StringGrid::SetRowHeights(int row, int height)
{
    // An unchanged height returns early and so saves the full refresh in Changed. Negative heights
    // count as 0, which makes the row disappear without removing it.
    if (row < 0 || row >= RowCount() || m_layout->Height(row) == std::max(height, 0))
        return;
    m_layout->SetHeight(row, std::max(height, 0));
    Changed();
}

int TKX_StringGrid::ColWidths(int col) const
{
    return col >= 0 && col < ColCount() ? m_colWidths[size_t(m_displayToReal[size_t(col)])] : 0;
}

void TKX_StringGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= ColCount())
        return;
    m_colWidths[size_t(m_displayToReal[size_t(col)])] = std::max(width, 0);
    RebuildColumns();
    Changed();
}

int TKX_StringGrid::AllColWidths(int realCol) const
{
    return realCol >= 0 && size_t(realCol) < m_colWidths.size() ? m_colWidths[size_t(realCol)] : 0;
}

void TKX_StringGrid::SetAllColWidths(int realCol, int width)
{
    if (realCol < 0 || size_t(realCol) >= m_colWidths.size())
        return;
    m_colWidths[size_t(realCol)] = std::max(width, 0);
    RebuildColumns();
    Changed();
}

int64_t TKX_StringGrid::RowOffset(int row) const
{
    // Measured from the top of the first scrolling row, as the layout's offset is. With one fixed
    // row of 30 pixels and rows of 20 below it, row 3 starts at 70 in the table and has the offset
    // 40.
    return m_layout->Rows().Top(row) - m_layout->Rows().Top(m_fixedRows);
}

int64_t TKX_StringGrid::ScrollingHeight() const
{
    return m_layout->Rows().Total() - m_layout->Rows().Top(m_fixedRows);
}

void TKX_StringGrid::SetOptions(TKX_GridOptions options)
{
    // Taking goEditing away while an editor is open closes it without writing its text to the
    // cell.
    m_options = options;
    if (!(options & goEditing) && m_editorKind)
        CancelInplaceEdit();
    viewport()->update();
}

// ---- colours and fonts -------------------------------------------------------------------------

template <typename T> void TKX_StringGrid::Repaint(T &member, const T &value)
{
    member = value;
    viewport()->update();
}

void TKX_StringGrid::SetColor(const QColor &color)
{
    Repaint(m_color, color);
}

void TKX_StringGrid::SetFixedColor(const QColor &color)
{
    Repaint(m_fixedColor, color);
}

void TKX_StringGrid::SetGridLineColor(const QColor &color)
{
    Repaint(m_gridLineColor, color);
}

void TKX_StringGrid::SetSelectionColor(const QColor &color)
{
    Repaint(m_selectionColor, color);
}

void TKX_StringGrid::SetSelectionTextColor(const QColor &color)
{
    Repaint(m_selectionTextColor, color);
}

void TKX_StringGrid::SetFontColor(const QColor &color)
{
    Repaint(m_fontColor, color);
}

void TKX_StringGrid::SetFixedFont(const QFont &font)
{
    Repaint(m_fixedFont, font);
}

void TKX_StringGrid::SetRichTextCodec(const TKX_GridRichTextCodec *codec)
{
    // The codec is kept as a pointer, so it has to live for as long as it is set here. The repaint
    // is needed because the same texts may now be read as formatted, or no longer.
    m_measurer->SetCodec(codec);
    viewport()->update();
}

const TKX_GridRichTextCodec &TKX_StringGrid::RichTextCodec() const
{
    return m_measurer->Codec();
}

bool TKX_StringGrid::IsRich(const QString &text) const
{
    return m_measurer->IsRich(text);
}

// ---- cells -------------------------------------------------------------------------------------

std::vector<QString> &TKX_StringGrid::RowTexts(int row)
{
    return m_cells[size_t(row)];
}

QString TKX_StringGrid::Cells(int col, int row) const
{
    if (col < 0 || col >= ColCount())
        return QString();
    return AllCells(m_displayToReal[size_t(col)], row);
}

void TKX_StringGrid::SetCells(int col, int row, const QString &text)
{
    if (col < 0 || col >= ColCount())
        return;
    SetAllCells(m_displayToReal[size_t(col)], row, text);
}

QString TKX_StringGrid::AllCells(int realCol, int row) const
{
    if (row < 0 || row >= RowCount() || realCol < 0)
        return QString();
    // A row's vector ends at the last column written so far, so a column beyond its end is an
    // empty cell and not an error.
    const auto &texts = m_cells[size_t(row)];
    return size_t(realCol) < texts.size() ? texts[size_t(realCol)] : QString();
}

QStringView TKX_StringGrid::AllCellsView(int realCol, int row) const
{
    if (row < 0 || row >= RowCount() || realCol < 0)
        return {};
    // The view points into the stored text and saves the copy AllCells makes. It must not be held
    // across a change of that cell or of the row's vector.
    const auto &texts = m_cells[size_t(row)];
    return size_t(realCol) < texts.size() ? QStringView(texts[size_t(realCol)]) : QStringView();
}

void TKX_StringGrid::SetAllCells(int realCol, int row, const QString &text)
{
    if (row < 0 || row >= RowCount() || realCol < 0 || size_t(realCol) >= m_colWidths.size())
        return;
    auto &texts = RowTexts(row);
    // The row grows just far enough for the new text: writing column 4 of a row with 2 texts makes
    // it 5 long. An empty text beyond the end is not stored, as it reads the same when missing.
    if (size_t(realCol) >= texts.size()) {
        if (text.isEmpty())
            return;
        texts.resize(size_t(realCol) + 1);
    }
    texts[size_t(realCol)] = text;
    // A hidden column has no display index and needs no repaint. Inside an update lock the repaint
    // is left to EndUpdate.
    if (!Updating()) {
        const int col = DisplColIndex(realCol);
        if (col >= 0)
            viewport()->update(CellRect(col, row));
    }
}

void TKX_StringGrid::ClearRect(int realCol1, int row1, int realCol2, int row2)
{
    // Columns are real ones here, so hidden columns inside the range are cleared too. Bounds
    // beyond the table are cut to it.
    row1 = std::max(row1, 0);
    row2 = std::min(row2, RowCount() - 1);
    realCol1 = std::max(realCol1, 0);
    for (int row = row1; row <= row2; ++row) {
        auto &texts = RowTexts(row);
        const int last = std::min<int>(realCol2, int(texts.size()) - 1);
        for (int col = realCol1; col <= last; ++col)
            texts[size_t(col)] = QString();
        // When the range covers everything the row stores, the vector itself is given up; swapping
        // with an empty one frees its memory, which clear() would keep. A row with 3 texts cleared
        // from 0 to 9 has last = 2 and is freed.
        if (last == int(texts.size()) - 1 && realCol1 == 0)
            std::vector<QString>().swap(texts);
    }
    std::erase_if(m_pictures, [&](const auto &item) {
        const int col = int(item.first >> 32);
        const int row = int(uint32_t(item.first));
        return col >= realCol1 && col <= realCol2 && row >= row1 && row <= row2;
    });
    if (!Updating())
        viewport()->update();
}

void TKX_StringGrid::AddBitmap(int col, int row, const QPixmap &picture, Qt::Alignment align)
{
    if (!ValidCell(col, row))
        return;
    // Stored under the real column, so the picture stays with its column when others are hidden or
    // shown. A picture already in the cell is replaced.
    m_pictures[Key(RealColIndex(col), row)] = Picture{picture, align};
    if (!Updating())
        viewport()->update(CellRect(col, row));
}

void TKX_StringGrid::RemoveBitmap(int col, int row)
{
    if (ValidCell(col, row) && m_pictures.erase(Key(RealColIndex(col), row)) && !Updating())
        viewport()->update(CellRect(col, row));
}

bool TKX_StringGrid::HasBitmap(int col, int row) const
{
    return ValidCell(col, row) && m_pictures.count(Key(RealColIndex(col), row)) > 0;
}

// ---- hidden columns ----------------------------------------------------------------------------

void TKX_StringGrid::RebuildColumns()
{
    // Rebuilds both column tables. Real widths 50, 40 (hidden) and 30 give m_displayToReal {0, 2}
    // and m_colLefts {0, 50, 80}. The extra last entry is the total width, so the right edge of
    // column c can be read at c + 1. The real indexes come out ascending, which DisplColIndex
    // needs for its binary search.
    m_displayToReal.clear();
    for (size_t real = 0; real < m_colHidden.size(); ++real)
        if (!m_colHidden[real])
            m_displayToReal.push_back(int(real));
    m_colLefts.assign(m_displayToReal.size() + 1, 0);
    for (size_t col = 0; col < m_displayToReal.size(); ++col)
        m_colLefts[col + 1] = m_colLefts[col] + m_colWidths[size_t(m_displayToReal[col])];
}

void TKX_StringGrid::HideColumn(int col)
{
    if (col < 0 || col >= ColCount())
        return;
    // The editor over the column goes first, while the column still has a display index; its text
    // is discarded.
    if (m_editorKind && m_editCell.x() == col)
        CancelInplaceEdit();
    // The width stays in m_colWidths, so UnHideColumn brings the column back as wide as it was.
    m_colHidden[size_t(m_displayToReal[size_t(col)])] = true;
    RebuildColumns();
    m_col = std::clamp(m_col, 0, std::max(ColCount() - 1, 0));
    Changed();
}

void TKX_StringGrid::UnHideColumn(int realCol)
{
    if (realCol < 0 || size_t(realCol) >= m_colHidden.size() || !m_colHidden[size_t(realCol)])
        return;
    m_colHidden[size_t(realCol)] = false;
    RebuildColumns();
    Changed();
}

void TKX_StringGrid::UnHideColumnsAll()
{
    if (NumHiddenColumns() == 0)
        return;
    std::fill(m_colHidden.begin(), m_colHidden.end(), false);
    RebuildColumns();
    Changed();
}

int TKX_StringGrid::NumHiddenColumns() const
{
    return int(m_colHidden.size() - m_displayToReal.size());
}

bool TKX_StringGrid::IsHiddenColumn(int realCol) const
{
    return realCol >= 0 && size_t(realCol) < m_colHidden.size() && m_colHidden[size_t(realCol)];
}

int TKX_StringGrid::RealColIndex(int col) const
{
    return col >= 0 && col < ColCount() ? m_displayToReal[size_t(col)] : -1;
}

int TKX_StringGrid::DisplColIndex(int realCol) const
{
    // With m_displayToReal {0, 2, 3}, real column 2 is display column 1, while real column 1 is
    // hidden and gives -1.
    const auto found = std::lower_bound(m_displayToReal.begin(), m_displayToReal.end(), realCol);
    return found != m_displayToReal.end() && *found == realCol ? int(found - m_displayToReal.begin()) : -1;
}

// ---- merged cells ------------------------------------------------------------------------------

void TKX_StringGrid::MergeCells(int col, int row, int colSpan, int rowSpan)
{
    // The span is cut to the table before it is checked: 5 columns asked for at column 3 of 6
    // become 3. A span of one cell merges nothing but still splits a merge that covers the cell.
    colSpan = std::min(colSpan, ColCount() - col);
    rowSpan = std::min(rowSpan, RowCount() - row);
    if (!ValidCell(col, row) || colSpan < 1 || rowSpan < 1)
        return;
    // The range runs over real columns, so hidden ones in between belong to the merge. If display
    // columns 1 and 2 are real columns 1 and 3, the merge is stored as 3 columns wide and stays
    // whole when column 2 is shown again.
    const int realFirst = RealColIndex(col);
    const int realLast = RealColIndex(col + colSpan - 1);
    for (int real = realFirst; real <= realLast; ++real)
        for (int r = row; r < row + rowSpan; ++r) {
            const auto covered = m_mergedInto.find(Key(real, r));
            if (covered != m_mergedInto.end()) {
                // Copied, because SplitCells erases the very entry the iterator points to.
                const uint64_t base = covered->second;
                const int baseCol = DisplColIndex(int(base >> 32));
                if (baseCol >= 0)
                    SplitCells(baseCol, int(uint32_t(base)));
            }
        }
    if (colSpan == 1 && rowSpan == 1)
        return;
    // Two maps describe a merge: m_merges gives its size under the base cell, m_mergedInto leads
    // from each covered cell, the base included, to that base. They have to be changed together.
    const uint64_t base = Key(realFirst, row);
    m_merges[base] = Merge{realLast - realFirst + 1, rowSpan};
    for (int real = realFirst; real <= realLast; ++real)
        for (int r = row; r < row + rowSpan; ++r)
            m_mergedInto[Key(real, r)] = base;
    if (!Updating())
        viewport()->update();
}

void TKX_StringGrid::SplitCells(int col, int row)
{
    if (!ValidCell(col, row))
        return;
    // The cell may be any one of the merge, as the lookup leads to its base.
    const auto covered = m_mergedInto.find(Key(RealColIndex(col), row));
    if (covered == m_mergedInto.end())
        return;
    const uint64_t base = covered->second;
    const auto merge = m_merges.find(base);
    // The size is read from this entry during the loops, so the entry itself is erased last.
    if (merge != m_merges.end()) {
        const int realFirst = int(base >> 32);
        const int rowFirst = int(uint32_t(base));
        for (int real = realFirst; real < realFirst + merge->second.cols; ++real)
            for (int r = rowFirst; r < rowFirst + merge->second.rows; ++r)
                m_mergedInto.erase(Key(real, r));
        m_merges.erase(merge);
    }
    if (!Updating())
        viewport()->update();
}

void TKX_StringGrid::SplitAllCells()
{
    m_merges.clear();
    m_mergedInto.clear();
    if (!Updating())
        viewport()->update();
}

bool TKX_StringGrid::IsMergedCell(int col, int row) const
{
    // The test for an empty map comes first because painting asks this for many cells, and most
    // tables would otherwise pay for a lookup that finds nothing.
    return !m_mergedInto.empty() && ValidCell(col, row) &&
           m_mergedInto.count(Key(RealColIndex(col), row)) > 0;
}

QPoint TKX_StringGrid::BaseCell(int col, int row) const
{
    if (m_mergedInto.empty() || !ValidCell(col, row))
        return QPoint(col, row);
    const auto covered = m_mergedInto.find(Key(RealColIndex(col), row));
    if (covered == m_mergedInto.end())
        return QPoint(col, row);
    // With the base column hidden there is no cell on screen to stand for the merge, so the cell
    // answers for itself.
    const int baseCol = DisplColIndex(int(covered->second >> 32));
    return baseCol >= 0 ? QPoint(baseCol, int(uint32_t(covered->second))) : QPoint(col, row);
}

QSize TKX_StringGrid::CellSpan(int col, int row) const
{
    if (m_merges.empty() || !ValidCell(col, row))
        return QSize(1, 1);
    // The stored width counts real columns; here the hidden ones are taken off, so a merge of 3
    // with one hidden spans 2. Only the base cell is a key of m_merges: a covered cell gives 1 by
    // 1, so callers go through BaseCell first.
    const int realFirst = RealColIndex(col);
    const auto merge = m_merges.find(Key(realFirst, row));
    if (merge == m_merges.end())
        return QSize(1, 1);
    int shown = 0;
    for (int real = realFirst; real < realFirst + merge->second.cols; ++real)
        shown += IsHiddenColumn(real) ? 0 : 1;
    return QSize(shown, merge->second.rows);
}

// ---- geometry ----------------------------------------------------------------------------------

bool TKX_StringGrid::ValidCell(int col, int row) const
{
    return col >= 0 && row >= 0 && col < ColCount() && row < RowCount();
}

bool TKX_StringGrid::ValidDataCell(int col, int row) const
{
    return ValidCell(col, row) && col >= m_fixedCols && row >= m_fixedRows;
}

int TKX_StringGrid::FixedWidth() const
{
    // The left edge of the first scrolling column is the width of the fixed ones. If more columns
    // are fixed than exist, the last entry, the total width, is used.
    return m_colLefts[size_t(std::min(m_fixedCols, ColCount()))];
}

int TKX_StringGrid::FixedHeight() const
{
    return int(m_layout->Rows().Top(std::min(m_fixedRows, RowCount())));
}

int TKX_StringGrid::ScrollingWidth() const
{
    return m_colLefts.back() - FixedWidth();
}

int TKX_StringGrid::ColLeft(int col) const
{
    // Fixed columns do not move with the scroll bar. For the others FixedWidth cancels out: a left
    // edge at 140 scrolled by 30 gives 110.
    if (col < m_fixedCols)
        return m_colLefts[size_t(col)];
    return FixedWidth() + (m_colLefts[size_t(col)] - FixedWidth()) - horizontalScrollBar()->value();
}

int64_t TKX_StringGrid::RowTop(int row) const
{
    if (row < m_fixedRows)
        return m_layout->Rows().Top(row);
    // Stays 64-bit, because rows far from the view can lie beyond the int range; callers clamp or
    // convert after comparing.
    return FixedHeight() + RowOffset(row) - m_layout->Offset();
}

QRect TKX_StringGrid::CellRect(int col, int row) const
{
    if (!ValidCell(col, row))
        return QRect();
    // A covered cell gets the rectangle of its whole merge. The index base + span may equal the
    // number of columns or rows, where the tables hold the total. The result is in viewport
    // coordinates and may lie partly or wholly outside the view.
    const QPoint base = BaseCell(col, row);
    const QSize span = CellSpan(base.x(), base.y());
    const int left = ColLeft(base.x());
    const int width = m_colLefts[size_t(base.x() + span.width())] - m_colLefts[size_t(base.x())];
    const int64_t top = RowTop(base.y());
    const int64_t height = m_layout->Rows().Top(base.y() + span.height()) - m_layout->Rows().Top(base.y());
    return QRect(left, ClampToInt(top), width, ClampToInt(height));
}

bool TKX_StringGrid::MouseToCell(const QPoint &pos, int &col, int &row) const
{
    col = row = -1;
    if (pos.x() < 0 || pos.y() < 0 || ColCount() == 0 || RowCount() == 0)
        return false;
    const int fixedWidth = FixedWidth();
    // Fixed columns lie still, so the scroll value is added only right of them.
    const int contentX = pos.x() < fixedWidth ? pos.x() : pos.x() + horizontalScrollBar()->value();
    // The first edge beyond x belongs to the next column, hence the -1. Columns of width 0 are
    // passed over: with edges {0, 50, 50, 80} and x = 50 the search stops at index 3 and gives
    // column 2. An x at or beyond the total width finds no edge.
    const auto right = std::upper_bound(m_colLefts.begin(), m_colLefts.end(), contentX);
    if (right == m_colLefts.end())
        return false;
    col = int(right - m_colLefts.begin()) - 1;
    const int fixedHeight = FixedHeight();
    row = pos.y() < fixedHeight ? m_layout->Rows().RowAt(pos.y())
                                : m_layout->Rows().RowAt(int64_t(pos.y()) + m_layout->Offset());
    // Both are reset together, so a caller does not see a valid column beside a missing row.
    if (row >= RowCount() || col >= ColCount()) {
        col = row = -1;
        return false;
    }
    return true;
}

bool TKX_StringGrid::CellAt(const QPoint &pos, int &col, int &row) const
{
    if (!MouseToCell(pos, col, row))
        return false;
    const QPoint base = BaseCell(col, row);
    col = base.x();
    row = base.y();
    return true;
}

// ---- scrolling ---------------------------------------------------------------------------------

void TKX_StringGrid::Changed()
{
    // Skipped while locked; EndUpdate calls this once when the last lock is released.
    if (Updating())
        return;
    // The scroll bars come first: their new ranges may move the view, and the editor's place and
    // the first visible cells are worked out from it.
    UpdateScrollBars();
    PlaceEditor();
    viewport()->update();
    CheckTopLeft();
}

void TKX_StringGrid::SetRowLayout(TKX_GridRowLayout *layout)
{
    // Null leads back to the grid's own layout. What the new layout held before is dropped and
    // replaced by this grid's rows.
    TKX_GridRowLayout *next = layout ? layout : &m_ownLayout;
    if (next == m_layout)
        return;
    TKX_GridRowLayout &previous = *m_layout;
    previous.Unwatch(m_layoutWatch);
    previous.SetViewHeight(this, 0);
    // The rows keep their heights in the layout they go to.
    next->BeginUpdate();
    next->Resize(0, 0);
    next->Resize(previous.Count(), m_defaultRowHeight);
    for (int row = 0; row < previous.Count(); ++row)
        next->SetHeight(row, previous.Height(row));
    next->SetFixedRows(m_fixedRows);
    next->EndUpdate();
    // The grid starts watching once the new layout is filled, so copying the heights one by one
    // does not call LayoutChanged. The single Changed below takes over the result.
    m_layout = next;
    WatchLayout();
    Changed();
}

void TKX_StringGrid::WatchLayout()
{
    m_layoutWatch = m_layout->Watch([this](TKX_GridRowLayout::Change change) { LayoutChanged(change); });
}

void TKX_StringGrid::LayoutChanged(TKX_GridRowLayout::Change change)
{
    // New heights affect the scroll range and the editor, hence the full refresh. For other
    // changes it is enough to show the layout's offset in the scroll bar and to repaint.
    if (change == TKX_GridRowLayout::Change::Heights) {
        Changed();
        return;
    }
    if (verticalScrollBar()->value() != m_layout->Offset()) {
        // While this flag is set scrollContentsBy does not write the bar's value back. The bar
        // shows a clamped offset, and writing that back could move a very tall table.
        m_showingOffset = true;
        verticalScrollBar()->setValue(ClampToInt(m_layout->Offset()));
        m_showingOffset = false;
    }
    PlaceEditor();
    viewport()->update();
    CheckTopLeft();
}

void TKX_StringGrid::UpdateScrollBars()
{
    const int pageHeight = std::max(viewport()->height() - FixedHeight(), 0);
    // The layout has to know the height of the view before its largest offset is read for the
    // range below.
    m_layout->SetViewHeight(this, pageHeight);
    // Set before setRange already, since a smaller range may change the bar's value and call
    // scrollContentsBy.
    m_showingOffset = true;
    verticalScrollBar()->setRange(0, ClampToInt(m_layout->MaxOffset()));
    verticalScrollBar()->setPageStep(std::max(pageHeight, 1));
    verticalScrollBar()->setSingleStep(std::max(m_defaultRowHeight, 1));
    verticalScrollBar()->setValue(ClampToInt(m_layout->Offset()));
    m_showingOffset = false;
    const int pageWidth = std::max(viewport()->width() - FixedWidth(), 0);
    // The horizontal bar is itself the store of the horizontal position, so it needs no guard.
    // Scrolling columns of 1000 pixels in a page of 300 give a range of 0 to 700.
    horizontalScrollBar()->setRange(0, std::max(ScrollingWidth() - pageWidth, 0));
    horizontalScrollBar()->setPageStep(std::max(pageWidth, 1));
    horizontalScrollBar()->setSingleStep(std::max(m_defaultColWidth / 4, 1));
}

void TKX_StringGrid::CheckTopLeft()
{
    const int top = TopRow();
    const int left = LeftCol();
    if (top == m_lastTopRow && left == m_lastLeftCol)
        return;
    // Stored before the handler is called: if the handler scrolls, the nested check compares with
    // the new position and does not report the same one again.
    m_lastTopRow = top;
    m_lastLeftCol = left;
    if (OnTopLeftChanged)
        OnTopLeftChanged();
}

void TKX_StringGrid::scrollContentsBy(int, int)
{
    // The grid's own scroll bar moved (shown when the grid stands alone): the layout scrolls.
    if (!m_showingOffset)
        m_layout->SetOffset(verticalScrollBar()->value());
    PlaceEditor();
    viewport()->update();
    CheckTopLeft();
}

void TKX_StringGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    PlaceEditor();
}

int TKX_StringGrid::TopRow() const
{
    return m_layout->TopRow();
}

void TKX_StringGrid::SetTopRow(int row)
{
    // Inside an update lock Changed has been skipped, so the layout's view height and the ranges
    // may be out of date; they are renewed before scrolling by them.
    UpdateScrollBars();
    m_layout->ScrollToRow(row);
    CheckTopLeft();
}

int TKX_StringGrid::LeftCol() const
{
    // Finds the first scrolling column whose right edge lies beyond the fixed part, so a partly
    // covered column counts as the left one. With fixed columns of 40 and edges at 40, 100 and
    // 160, a scroll value of 60 gives x = 100, and the column from 100 to 160 is the answer.
    const int x = FixedWidth() + horizontalScrollBar()->value();
    for (int col = m_fixedCols; col < ColCount(); ++col)
        if (m_colLefts[size_t(col) + 1] > x)
            return col;
    return std::max(ColCount() - 1, m_fixedCols);
}

void TKX_StringGrid::SetLeftCol(int col)
{
    UpdateScrollBars();
    // Without scrolling columns the clamp gives m_fixedCols, which need not exist, hence the next
    // test. The bar limits the value to its range, so one of the last columns may end up further
    // right than the left edge.
    col = std::clamp(col, m_fixedCols, std::max(ColCount() - 1, m_fixedCols));
    if (col < ColCount())
        horizontalScrollBar()->setValue(m_colLefts[size_t(col)] - FixedWidth());
    CheckTopLeft();
}

int TKX_StringGrid::VisibleRowCount() const
{
    return m_layout->RowsThatFit();
}

int TKX_StringGrid::VisibleColCount() const
{
    const int width = viewport()->width();
    int count = 0;
    // A column cut off at the right edge is not counted, nor are those after it; the leftmost one
    // counts even if partly scrolled away.
    for (int col = LeftCol(); col < ColCount() && ColLeft(col) + ColWidths(col) <= width; ++col)
        ++count;
    return count;
}

void TKX_StringGrid::ScrollInView(int col, int row)
{
    UpdateScrollBars();
    m_layout->ScrollInView(row);
    if (col >= m_fixedCols && col < ColCount()) {
        const int left = m_colLefts[size_t(col)] - FixedWidth();
        const int right = m_colLefts[size_t(col) + 1] - FixedWidth();
        const int page = std::max(viewport()->width() - FixedWidth(), 0);
        int value = horizontalScrollBar()->value();
        // Scrolls no further than needed. With a page of 200, a column from 300 to 360 needs 360 -
        // 200 = 160. A column wider than the page, from 300 to 600, would give 400 and hide its
        // start, so its left edge, 300, wins.
        if (left < value)
            value = left;
        else if (right > value + page)
            value = std::min(left, right - page);
        horizontalScrollBar()->setValue(value);
    }
    CheckTopLeft();
}

// ---- current cell and selection ----------------------------------------------------------------

bool TKX_StringGrid::MoveCurrent(int col, int row)
{
    // The central way to change the current cell. True means that the current cell is now the one
    // asked for, after clamping and going to the base of a merge; false means there is no data
    // cell, a handler refused, or a handler moved the cell itself.
    if (ColCount() <= m_fixedCols || RowCount() <= m_fixedRows)
        return false;
    col = std::clamp(col, m_fixedCols, ColCount() - 1);
    row = std::clamp(row, m_fixedRows, RowCount() - 1);
    const QPoint base = BaseCell(col, row);
    col = base.x();
    row = base.y();
    // Staying on the cell asks no handler and leaves an open editor alone.
    if (col == m_col && row == m_row)
        return true;
    // Handlers may move the current cell themselves. Since m_moveSerial grows with each completed
    // move, a different value after a call shows that a nested move took place, and this one gives
    // up rather than override it.
    const unsigned before = m_moveSerial;
    bool allow = true;
    // This handler takes the row before the column, the one below the column before the row.
    if (OnCellChanging)
        OnCellChanging(m_row, m_col, row, col, allow);
    if (m_moveSerial != before || !allow)
        return false;
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(col, row, canSelect);
    if (m_moveSerial != before || !canSelect)
        return false;
    // The text is validated, written and the editor closed even if the value is found invalid: the
    // result is not looked at, so it does not stop the move.
    if (m_editorKind)
        FinishEditing(true, false);
    if (m_moveSerial != before)
        return false;
    m_col = col;
    m_row = row;
    ++m_moveSerial;
    // The selection shrinks to the new cell or row. Callers that extend a selection have to save
    // the anchor before the move and put it back after it.
    m_anchor = QPoint(col, row);
    m_selection = MouseActions.RowSelect ? RowRectOfCells(row, row) : QRect(col, row, 1, 1);
    ScrollInView(col, row);
    if (!Updating())
        viewport()->update();
    if (Navigation.AlwaysEdit && (m_options & goEditing))
        ShowInplaceEdit();
    return true;
}

bool TKX_StringGrid::SetCol(int col)
{
    return MoveCurrent(col, m_row);
}

bool TKX_StringGrid::SetRow(int row)
{
    return MoveCurrent(m_col, row);
}

bool TKX_StringGrid::FocusCell(int col, int row)
{
    return MoveCurrent(col, row);
}

QRect TKX_StringGrid::RowRectOfCells(int top, int bottom) const
{
    // The corners are inclusive. With no data columns the right edge is held at m_fixedCols, so
    // the rectangle still has a width and contains its rows.
    return QRect(QPoint(m_fixedCols, top), QPoint(std::max(ColCount() - 1, m_fixedCols), bottom));
}

void TKX_StringGrid::SelectAfterMove(int col, int row, Qt::KeyboardModifiers, bool extend)
{
    // A column inside the fixed part asks for whole rows; mousePressEvent passes 0 for a click
    // there.
    const bool wholeRows = MouseActions.RowSelect || col < m_fixedCols;
    if (!extend)
        m_anchor = QPoint(col, row);
    // The anchor may lie below the new cell: anchor row 5 and row 2 select rows 2 to 5.
    const int top = std::min(m_anchor.y(), row);
    const int bottom = std::max(m_anchor.y(), row);
    if (wholeRows)
        m_selection = RowRectOfCells(top, bottom);
    else
        m_selection =
            QRect(QPoint(std::min(m_anchor.x(), col), top), QPoint(std::max(m_anchor.x(), col), bottom));
    // A plain click or step starts a new choice of rows, while a Ctrl click adds to the present
    // one. The flags of the newly selected rows are set later, by UpdateRowSelection.
    if (MouseActions.DisjunctRowSelect && !m_ctrlClick)
        std::fill(m_rowSelected.begin(), m_rowSelected.end(), 0);
    if (!Updating())
        viewport()->update();
}

void TKX_StringGrid::SetSelection(const QRect &cells)
{
    m_selection = cells.normalized();
    if (!Updating())
        viewport()->update();
}

bool TKX_StringGrid::RowSelect(int row) const
{
    return row >= 0 && row < RowCount() && m_rowSelected[size_t(row)] != 0;
}

void TKX_StringGrid::SetRowSelect(int row, bool selected)
{
    if (row < 0 || row >= RowCount() || (m_rowSelected[size_t(row)] != 0) == selected)
        return;
    m_rowSelected[size_t(row)] = selected ? 1 : 0;
    if (!Updating())
        viewport()->update();
}

void TKX_StringGrid::ClearRowSelect()
{
    std::fill(m_rowSelected.begin(), m_rowSelected.end(), 0);
    if (!Updating())
        viewport()->update();
}

int TKX_StringGrid::RowSelectCount() const
{
    return int(std::count(m_rowSelected.begin(), m_rowSelected.end(), uint8_t(1)));
}

bool TKX_StringGrid::IsSelected(int col, int row) const
{
    if (!ValidDataCell(col, row))
        return false;
    // With separate rows selectable the row flags decide and m_selection does not; the current
    // cell is shown as selected even when its row is not flagged.
    if (MouseActions.DisjunctRowSelect)
        return m_rowSelected[size_t(row)] != 0 || (col == m_col && row == m_row);
    return m_selection.contains(col, row);
}

void TKX_StringGrid::UpdateRowSelection(bool exact)
{
    // Carries m_selection over into the row flags. With exact, the scrolling rows are all gone
    // through and those outside the selection lose their flag; without it, only the selected rows
    // are touched and flags elsewhere stay.
    if (!exact && !m_ctrlClick && OnStartSelect)
        OnStartSelect();
    const int first = exact ? m_fixedRows : std::max(m_selection.top(), m_fixedRows);
    const int last = exact ? RowCount() - 1 : std::min(m_selection.bottom(), RowCount() - 1);
    for (int row = first; row <= last; ++row) {
        bool canSelect = true;
        // The handlers are asked per row and get column 1, whatever column is current.
        if (OnSelectCell)
            OnSelectCell(1, row, canSelect);
        const bool inside = row >= m_selection.top() && row <= m_selection.bottom();
        // Ctrl turns a flagged row off: with rows 2 and 3 flagged, a Ctrl click on row 3 visits
        // row 3 alone and clears it, and row 2 stays.
        const bool toggledOff = m_ctrlClick && m_rowSelected[size_t(row)] != 0;
        m_rowSelected[size_t(row)] = canSelect && inside && !toggledOff ? 1 : 0;
        if (OnAfterSelectCell)
            OnAfterSelectCell(1, row);
    }
    if (OnEndSelect)
        OnEndSelect();
    if (!Updating())
        viewport()->update();
}

// ---- editing -----------------------------------------------------------------------------------

bool TKX_StringGrid::ShowInplaceEdit(const QString &typed)
{
    // An editor already open counts as success, and typed is then ignored.
    if (m_editorKind)
        return true;
    if (!(m_options & goEditing) || !ValidDataCell(m_col, m_row))
        return false;
    const int col = m_col;
    const int row = m_row;
    bool canEdit = true;
    if (OnCanEditCell)
        OnCanEditCell(row, col, canEdit);
    // The handler may have moved the current cell; the permission was for the old one.
    if (!canEdit || col != m_col || row != m_row)
        return false;
    TKX_EditorType kind = TKX_EditorType::Normal;
    if (OnGetEditorType)
        OnGetEditorType(col, row, kind);
    // Scrolling comes before CellRect, which would otherwise give the place the cell had before it
    // was brought into view.
    ScrollInView(col, row);
    const QString text = Cells(col, row);
    // The editor's cell is remembered apart from the current cell, and its text is written back
    // there.
    m_editCell = QPoint(col, row);
    m_editOriginal = text;
    m_editorKind = kind;
    const QRect rect = CellRect(col, row);
    // Kinds ShowEditorOfKind does not handle make it answer false; the cell is then edited as
    // plain text.
    if (!ShowEditorOfKind(kind, rect, text)) {
        m_editorKind = TKX_EditorType::Normal;
        ShowEditorOfKind(TKX_EditorType::Normal, rect, text);
    }
    // The typed text replaces the cell's content, as typing over a selected cell should. If the
    // plain editor does not accept it, such as a letter in a numeric cell, the old text stays,
    // selected, and a beep is heard.
    if (!typed.isEmpty()) {
        if (*m_editorKind == TKX_EditorType::RichEdit) {
            m_richEditor->setPlainText(typed);
            m_richEditor->moveCursor(QTextCursor::End);
        } else if (ActiveEditor() == m_plainEditor) {
            if (m_plainEditor->Acceptable(typed))
                m_plainEditor->setText(typed);
            else
                QApplication::beep();
        }
    }
    if (QWidget *editor = ActiveEditor())
        editor->setFocus();
    viewport()->update();
    return true;
}

bool TKX_StringGrid::ShowEditorOfKind(TKX_EditorType kind, const QRect &rect, const QString &text)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, m_selectionColor);
    colours.setColor(QPalette::Text, m_selectionTextColor);
    switch (kind) {
    case TKX_EditorType::Normal:
    case TKX_EditorType::Numeric:
    case TKX_EditorType::Float:
        m_plainEditor->SetAccepts(kind == TKX_EditorType::Numeric ? TKX_GridInplaceEdit::Input::Digits
                                  : kind == TKX_EditorType::Float ? TKX_GridInplaceEdit::Input::Decimal
                                                                  : TKX_GridInplaceEdit::Input::Text,
                                  DecimalSeparator);
        m_plainEditor->setPalette(colours);
        m_plainEditor->setFont(font());
        m_plainEditor->setText(text);
        // One pixel short on the right and at the bottom, where PaintCell draws the grid lines, so
        // that they stay visible around the editor.
        m_plainEditor->setGeometry(rect.adjusted(0, 0, -1, -1));
        m_plainEditor->show();
        m_plainEditor->selectAll();
        return true;
    case TKX_EditorType::RichEdit:
        m_richEditor->setPalette(colours);
        m_richEditor->setFont(font());
        m_richEditor->document()->setDefaultFont(font());
        // Loading the text changes the document's size; the flag makes RichEditRequestResize
        // ignore those requests, so opening a cell does not enlarge the editor.
        m_richEditor->Filling = true;
        RichTextCodec().ToDocument(text, *m_richEditor->document());
        m_richEditor->Filling = false;
        m_richEditor->setGeometry(rect.adjusted(0, 0, -1, -1));
        m_richEditor->show();
        m_richEditor->moveCursor(QTextCursor::End);
        return true;
    default:
        return false;
    }
}

QString TKX_StringGrid::EditorText(TKX_EditorType kind) const
{
    if (kind == TKX_EditorType::RichEdit)
        return RichTextCodec().FromDocument(*m_richEditor->document());
    return m_plainEditor->text();
}

void TKX_StringGrid::HideEditorOfKind(TKX_EditorType kind)
{
    if (kind == TKX_EditorType::RichEdit)
        m_richEditor->hide();
    else
        m_plainEditor->hide();
}

QWidget *TKX_StringGrid::ActiveEditor() const
{
    if (!m_editorKind)
        return nullptr;
    if (*m_editorKind == TKX_EditorType::RichEdit)
        return m_richEditor;
    if (m_plainEditor->isVisible())
        return m_plainEditor;
    return nullptr;
}

void TKX_StringGrid::PlaceEditor()
{
    if (!m_editorKind)
        return;
    // A formatted cell's editor may have grown beyond its cell while typing. Its height is kept
    // when the grid scrolls or changes, but it is not made lower than the cell: in a cell of 20
    // pixels an editor grown to 60 stays at 60.
    const QRect rect = CellRect(m_editCell.x(), m_editCell.y()).adjusted(0, 0, -1, -1);
    if (*m_editorKind == TKX_EditorType::RichEdit)
        m_richEditor->setGeometry(
            QRect(rect.topLeft(), QSize(rect.width(), std::max(rect.height(), m_richEditor->height()))));
    else if (m_plainEditor->isVisible())
        m_plainEditor->setGeometry(rect);
}

bool TKX_StringGrid::FinishEditing(bool validate, bool keepOpenWhenInvalid)
{
    if (!m_editorKind)
        return true;
    // Writes the editor's text to its cell. The validator may correct the value through the
    // reference, and the value is written even when it is declared invalid; keepOpenWhenInvalid
    // then decides whether the editor stays for another try.
    const TKX_EditorType kind = *m_editorKind;
    const QPoint cell = m_editCell;
    QString value = EditorText(kind);
    bool valid = true;
    if (validate && OnCellValidate) {
        // The handler may write cells or commit editors itself; the editor is already ours.
        m_editorKind.reset();
        OnCellValidate(cell.x(), cell.y(), value, valid);
        // While m_editorKind was empty, a nested FinishEditing or CloseEditor returned at once, so
        // the handler could not close the editor under this call. Putting it back lets CloseEditor
        // below do its work.
        m_editorKind = kind;
    }
    SetCells(cell.x(), cell.y(), value);
    // The editor shows the value as the validator left it, which may differ from what was typed.
    if (!valid && keepOpenWhenInvalid) {
        if (kind == TKX_EditorType::RichEdit) {
            RichTextCodec().ToDocument(value, *m_richEditor->document());
            m_richEditor->moveCursor(QTextCursor::End);
        } else {
            m_plainEditor->setText(value);
            m_plainEditor->end(false);
        }
        return false;
    }
    CloseEditor();
    return valid;
}

void TKX_StringGrid::CloseEditor()
{
    if (!m_editorKind)
        return;
    // Closes without writing the text; saving is up to FinishEditing. The focus is looked up
    // before hiding, since a hidden widget loses it, and the grid takes it over only if the editor
    // had it.
    QWidget *editor = ActiveEditor();
    const bool hadFocus = editor && editor->hasFocus();
    HideEditorOfKind(*m_editorKind);
    m_editorKind.reset();
    if (hadFocus)
        setFocus();
    viewport()->update();
}

bool TKX_StringGrid::HideInplaceEdit()
{
    // Unlike CloseEditor, this gives the grid the focus wherever it was before.
    const bool valid = FinishEditing(true, false);
    setFocus();
    return valid;
}

void TKX_StringGrid::CancelInplaceEdit()
{
    CloseEditor();
}

bool TKX_StringGrid::PasteBlockFromEditor(QKeyEvent *event)
{
    if (!OnPasteBlock || !event->matches(QKeySequence::Paste))
        return false;
    // One line end is taken off for the test, because a single cell copied from a spreadsheet
    // often arrives as "abc" with a line break. That is left to the editor's own paste; a tab or a
    // further line break makes it a block.
    QString text = QApplication::clipboard()->text();
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.endsWith(u'\r'))
        text.chop(1);
    if (!text.contains(u'\t') && !text.contains(u'\n'))
        return false;
    // The block replaces the edit, so what was typed is discarded. The handler gets the clipboard
    // text untrimmed.
    CancelInplaceEdit();
    OnPasteBlock(QApplication::clipboard()->text());
    return true;
}

bool TKX_StringGrid::EditorKeyPress(QKeyEvent *event)
{
    // True means the key is used up and does not reach the editor.
    if (PasteBlockFromEditor(event))
        return true;
    const bool rich = m_editorKind == TKX_EditorType::RichEdit;
    switch (event->key()) {
    case Qt::Key_Escape:
        CancelInplaceEdit();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In a formatted cell Enter starts a new line, and below Up and Down move between lines,
        // so these keys are left to the editor.
        if (rich)
            return false;
        // An invalid value keeps the editor open here, whereas leaving the cell by Tab or an arrow
        // closes it.
        FinishEditing(true, true);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!(m_options & goTabs))
            return false;
        // No explicit commit is needed: StepCell goes through MoveCurrent, which finishes the edit
        // once the handlers have agreed to the move.
        StepCell(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier) ? 1 : -1, 0,
                 Qt::NoModifier);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (rich)
            return false;
        StepCell(0, event->key() == Qt::Key_Down ? 1 : -1, Qt::NoModifier);
        return true;
    default:
        return false;
    }
}

void TKX_StringGrid::RichEditRequestResize(const QSize &requested)
{
    if (!SizeWhileTyping.Height || m_richEditor->Filling)
        return;
    // The width follows the cell and the height follows the text, with 4 pixels to spare. A
    // request of 48 in a cell of 20 gives max(19, 52) = 52; when text is deleted, the editor
    // shrinks back as far as the cell.
    const QRect rect = CellRect(m_editCell.x(), m_editCell.y());
    m_richEditor->resize(rect.width() - 1, std::max(rect.height() - 1, requested.height() + 4));
}

bool TKX_StringGrid::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_plainEditor || watched == m_richEditor) && event->type() == QEvent::KeyPress &&
        m_editorKind)
        return EditorKeyPress(static_cast<QKeyEvent *>(event));
    return QAbstractScrollArea::eventFilter(watched, event);
}

// ---- measuring ---------------------------------------------------------------------------------

void TKX_StringGrid::BeginRichMeasures(std::vector<QString> texts)
{
    m_measurer->BeginRichMeasures(std::move(texts));
}

int TKX_StringGrid::TakeRichMeasures()
{
    return m_measurer->TakeRichMeasures();
}

void TKX_StringGrid::SetMeasurePool(TKX_WorkPool &pool)
{
    m_measurer->SetPool(pool);
}

TKX_WorkPool &TKX_StringGrid::MeasurePool() const
{
    return m_measurer->Pool();
}

int TKX_StringGrid::RichTextHeight(const QString &text, int textWidth) const
{
    return m_measurer->RichTextHeight(text, textWidth);
}

int TKX_StringGrid::CellNeededWidth(int col, int row) const
{
    const QString text = Cells(col, row);
    int width = 0;
    if (IsRich(text)) {
        // Laid out with the document's default margin of 4 pixels on either side.
        width = int(std::ceil(m_measurer->MeasureRich(text).IdealWidth + 8));
    } else if (col < m_fixedCols || row < m_fixedRows) {
        // Measured without being kept, as the measurer's kept widths are in the grid's font and
        // not in the fixed one.
        width = TKX_GridTextMeasurer::PlainWidth(text, QFontMetrics(m_fixedFont));
    } else {
        width = m_measurer->KeptPlainWidth(text);
    }
    // Adds the room PaintCell takes from the text. With a grid line of 1, a text of 50 needs 56;
    // its rectangle, inset by 2 on the left and 3 on the right, then has 51.
    return width + 2 * GridLineWidth() + 4;
}

int TKX_StringGrid::FirstWordWidth(int col, int row) const
{
    const QString text = Cells(col, row);
    // Kept widths hold for the grid's own font, so fixed cells are measured afresh. Formatted
    // texts are reduced to their plain text first, or the markup would count as part of the word.
    const bool fixed = col < m_fixedCols || row < m_fixedRows;
    if (!fixed && !IsRich(text))
        return m_measurer->PlainFirstWordWidth(text);
    const QFontMetrics metrics(fixed ? m_fixedFont : font());
    if (!IsRich(text))
        return TKX_GridTextMeasurer::FirstWordAdvance(text, metrics);
    if (fixed)
        return TKX_GridTextMeasurer::FirstWordAdvance(RichTextCodec().PlainText(text), metrics);
    return m_measurer->RichFirstWordWidth(text, metrics);
}

void TKX_StringGrid::AutoSizeCol(int col, int lastRow, bool growOnly)
{
    if (col < 0 || col >= ColCount())
        return;
    // A last row outside the table, such as -1, means all rows. Without growOnly the start is 0,
    // so the column may also become narrower.
    if (lastRow < 0 || lastRow >= RowCount())
        lastRow = RowCount() - 1;
    int width = growOnly ? ColWidths(col) : 0;
    if (col < m_fixedCols)
        width = std::max(width, FixedColNeededWidth(col, lastRow));
    else
        for (int row = 0; row <= lastRow; ++row)
            width = std::max(width, CellNeededWidth(col, row));
    SetColWidths(col, width);
}

int TKX_StringGrid::FixedColNeededWidth(int col, int lastRow) const
{
    if (lastRow < 0)
        return 0;
    // Formatted texts are measured here, where their measures are kept.
    const size_t realCol = size_t(m_displayToReal[size_t(col)]);
    std::vector<int> formattedRows;
    // The lambda may run on pool threads at the same time. It therefore only reads m_cells and
    // hands out pointers into it, and the cells must not change until the call returns.
    const int widest = m_measurer->WidestPlainText(
        lastRow + 1,
        [&](int row) -> const QString * {
            const std::vector<QString> &texts = m_cells[size_t(row)];
            return realCol < texts.size() ? &texts[realCol] : nullptr;
        },
        m_fixedFont, formattedRows);
    int width = widest + 2 * GridLineWidth() + 4;
    // Formatted rows come back as a list and are measured on this thread, which is the one that
    // may change the kept measures.
    for (int row : formattedRows)
        width = std::max(width, CellNeededWidth(col, row));
    return width;
}

// ---- rows and columns as a whole ---------------------------------------------------------------

void TKX_StringGrid::RemapRows(const std::function<int(int)> &newRowOf)
{
    // The maps are built anew because changing keys in place could hit a row not yet moved: with
    // rows 2 and 3 trading places, 2 would land on the old 3. newRowOf has to give a different row
    // for each one, as emplace drops a second entry with the same key.
    auto remapKey = [&](uint64_t key) { return Key(int(key >> 32), newRowOf(int(uint32_t(key)))); };
    std::unordered_map<uint64_t, Picture> pictures;
    for (auto &[key, picture] : m_pictures)
        pictures.emplace(remapKey(key), std::move(picture));
    m_pictures.swap(pictures);
    std::unordered_map<uint64_t, Merge> merges;
    for (const auto &[key, merge] : m_merges)
        merges.emplace(remapKey(key), merge);
    m_merges.swap(merges);
    std::unordered_map<uint64_t, uint64_t> mergedInto;
    for (const auto &[key, base] : m_mergedInto)
        mergedInto.emplace(remapKey(key), remapKey(base));
    m_mergedInto.swap(mergedInto);
}

void TKX_StringGrid::MoveRow(int fromRow, int toRow)
{
    if (fromRow == toRow || fromRow < 0 || toRow < 0 || fromRow >= RowCount() || toRow >= RowCount())
        return;
    // Moving row 2 to 5 lifts rows 3, 4 and 5 by one and leaves the others alone. The rows'
    // vectors are moved, so no text is copied.
    const auto rotate = [&](auto &items) {
        auto first = items.begin();
        if (fromRow < toRow)
            std::rotate(first + fromRow, first + fromRow + 1, first + toRow + 1);
        else
            std::rotate(first + toRow, first + fromRow, first + fromRow + 1);
    };
    rotate(m_cells);
    rotate(m_rowSelected);
    // Texts, flags, heights and the keys of pictures and merges have to make the same move, or
    // they would belong to different rows afterwards. The current cell and the selection keep
    // their row numbers.
    m_layout->Move(fromRow, toRow);
    if (!m_pictures.empty() || !m_merges.empty())
        RemapRows([fromRow, toRow](int row) {
            if (row == fromRow)
                return toRow;
            if (fromRow < toRow && row > fromRow && row <= toRow)
                return row - 1;
            if (fromRow > toRow && row >= toRow && row < fromRow)
                return row + 1;
            return row;
        });
    Changed();
}

void TKX_StringGrid::MoveColumn(int fromCol, int toCol)
{
    if (fromCol == toCol || !ValidCell(fromCol, 0) || !ValidCell(toCol, 0))
        return;
    // The order changes among real columns, so hidden ones between the two shift along with their
    // widths and texts.
    const int from = RealColIndex(fromCol);
    const int to = RealColIndex(toCol);
    // Moving real column 1 to 3 turns A B C D into A C D B. A row that stores fewer texts is
    // lengthened first, so that the rotation has both ends.
    const auto rotate = [&](auto &items) {
        if (items.size() <= size_t(std::max(from, to)))
            items.resize(size_t(std::max(from, to)) + 1);
        auto first = items.begin();
        if (from < to)
            std::rotate(first + from, first + from + 1, first + to + 1);
        else
            std::rotate(first + to, first + from, first + from + 1);
    };
    rotate(m_colWidths);
    // A hidden column between the two keeps its place among the texts it belongs to.
    rotate(m_colHidden);
    // A row that ends before both columns has no text to move and stays short.
    for (auto &texts : m_cells)
        if (texts.size() > size_t(std::min(from, to)))
            rotate(texts);
    // Merges and the pictures between the two columns are not moved along but dropped; pictures
    // outside that range keep their real column.
    SplitAllCells();
    std::erase_if(m_pictures, [&](const auto &item) {
        const int real = int(item.first >> 32);
        return real >= std::min(from, to) && real <= std::max(from, to);
    });
    RebuildColumns();
    Changed();
    // Called last, when the handler can already read the new order.
    if (OnColumnMoved)
        OnColumnMoved(fromCol, toCol);
}

// ---- clipboard ---------------------------------------------------------------------------------

void TKX_StringGrid::CopySelectionToClipboard() const
{
    std::vector<int> rows;
    int left = m_fixedCols;
    int right = ColCount() - 1;
    // Flagged rows need not be adjacent and are copied over all shown data columns. Otherwise the
    // selection rectangle is copied, cut to the data cells.
    if (MouseActions.DisjunctRowSelect && RowSelectCount() > 0) {
        for (int row = m_fixedRows; row < RowCount(); ++row)
            if (m_rowSelected[size_t(row)])
                rows.push_back(row);
    } else {
        for (int row = std::max(m_selection.top(), m_fixedRows);
             row <= m_selection.bottom() && row < RowCount(); ++row)
            rows.push_back(row);
        left = std::max(m_selection.left(), m_fixedCols);
        right = std::min(m_selection.right(), ColCount() - 1);
    }
    QStringList lines;
    for (const int row : rows) {
        QStringList fields;
        for (int col = left; col <= right; ++col) {
            const QString text = Cells(col, row);
            // Other programs get the readable text without the codec's markup.
            fields << (IsRich(text) ? RichTextCodec().PlainText(text) : text);
        }
        lines << fields.join(u'\t');
    }
    QApplication::clipboard()->setText(lines.join(u'\n'));
}

void TKX_StringGrid::PasteSelectionFromClipboard()
{
    if (!(m_options & goEditing) && !Navigation.AllowClipboardAlways)
        return;
    // A block handler takes over the whole paste, and an open editor is closed without saving.
    // Without a handler the editor's text is saved first and the paste begins at the current cell.
    if (OnPasteBlock) {
        if (m_editorKind)
            CancelInplaceEdit();
        OnPasteBlock(QApplication::clipboard()->text());
        return;
    }
    if (m_editorKind)
        HideInplaceEdit();
    QStringList lines = QApplication::clipboard()->text().split(u'\n');
    // Text ending in a line break leaves an empty last line, which would blank the cell below the
    // block. An empty clipboard also becomes no lines this way.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // What goes beyond the last row or column is left out; the table does not grow.
    for (int i = 0; i < lines.size() && m_row + i < RowCount(); ++i) {
        const QStringList fields = QString(lines[i]).remove(u'\r').split(u'\t');
        for (int j = 0; j < fields.size() && m_col + j < ColCount(); ++j) {
            const int col = m_col + j;
            const int row = m_row + i;
            bool canEdit = true;
            if (OnCanEditCell)
                OnCanEditCell(row, col, canEdit);
            if (!canEdit)
                continue;
            QString value = fields[j];
            bool valid = true;
            // The handler may correct the value, and what it leaves there is written.
            if (OnCellValidate)
                OnCellValidate(col, row, value, valid);
            SetCells(col, row, value);
        }
    }
}

// ---- update lock -------------------------------------------------------------------------------

void TKX_StringGrid::BeginUpdate()
{
    // Locks nest, and each needs its own EndUpdate; the layout is locked along with the grid.
    ++m_updateCount;
    m_layout->BeginUpdate();
}

void TKX_StringGrid::EndUpdate()
{
    if (m_updateCount == 0)
        return;
    // Lowered before the layout is unlocked, so that a change the layout then reports is no longer
    // held back by this lock.
    --m_updateCount;
    m_layout->EndUpdate();
    if (m_updateCount == 0)
        Changed();
}

void TKX_StringGrid::Refresh()
{
    viewport()->update();
}

// ---- painting ----------------------------------------------------------------------------------

void TKX_StringGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    painter.fillRect(area, m_color);
    if (ColCount() == 0 || RowCount() == 0)
        return;

    // Rows and columns in view: the fixed ones, then the scrolling ones from the top left on.
    struct Span {
        int index;
        int start;
        int size;
    };
    std::vector<Span> fixedRows, rows, fixedCols, cols;
    for (int row = 0; row < std::min(m_fixedRows, RowCount()); ++row)
        fixedRows.push_back({row, int(m_layout->Rows().Top(row)), m_layout->Rows().Height(row)});
    for (int col = 0; col < std::min(m_fixedCols, ColCount()); ++col)
        fixedCols.push_back({col, m_colLefts[size_t(col)], ColWidths(col)});
    if (RowCount() > m_fixedRows) {
        // Only rows in view are walked, so the cost does not depend on the table's length. The
        // start may lie above the fixed rows' lower edge when the top row is partly scrolled away;
        // rows of height 0 are left out.
        int64_t y = RowTop(TopRow());
        for (int row = TopRow(); row < RowCount() && y < area.height(); ++row) {
            const int height = m_layout->Rows().Height(row);
            if (height > 0)
                rows.push_back({row, int(y), height});
            y += height;
        }
    }
    for (int col = LeftCol(); col < ColCount() && col >= m_fixedCols; ++col) {
        const int x = ColLeft(col);
        if (x >= area.width())
            break;
        cols.push_back({col, x, ColWidths(col)});
    }

    const int fixedWidth = FixedWidth();
    const int fixedHeight = FixedHeight();
    // A merge is painted once per block and at its full size, from whichever of its cells comes
    // into view first, since its base may be scrolled away. The list is emptied for each block: a
    // merge reaching from fixed into scrolling cells is drawn in both, each showing its part.
    std::vector<uint64_t> drawnMerges;
    const auto paintBlock = [&](const std::vector<Span> &blockRows, const std::vector<Span> &blockCols,
                                const QRect &clip) {
        if (clip.isEmpty())
            return;
        // Keeps partly scrolled cells and large merges from painting over the neighbouring block.
        painter.setClipRect(clip);
        drawnMerges.clear();
        for (const Span &row : blockRows)
            for (const Span &col : blockCols) {
                if (!m_mergedInto.empty()) {
                    const QPoint base = BaseCell(col.index, row.index);
                    if (IsMergedCell(col.index, row.index)) {
                        const uint64_t key = Key(base.x(), base.y());
                        if (std::find(drawnMerges.begin(), drawnMerges.end(), key) != drawnMerges.end())
                            continue;
                        drawnMerges.push_back(key);
                        PaintCell(painter, base.x(), base.y(), CellRect(base.x(), base.y()));
                        continue;
                    }
                }
                PaintCell(painter, col.index, row.index, QRect(col.start, row.start, col.size, row.size));
            }
    };
    paintBlock(rows, cols,
               QRect(fixedWidth, fixedHeight, area.width() - fixedWidth, area.height() - fixedHeight));
    paintBlock(fixedRows, cols, QRect(fixedWidth, 0, area.width() - fixedWidth, fixedHeight));
    paintBlock(rows, fixedCols, QRect(0, fixedHeight, fixedWidth, area.height() - fixedHeight));
    paintBlock(fixedRows, fixedCols, QRect(0, 0, fixedWidth, fixedHeight));
}

void TKX_StringGrid::PaintCell(QPainter &painter, int col, int row, const QRect &rect)
{
    // Paints in layers: background, picture, text, grid lines, borders and finally OnDrawCell, so
    // a later layer covers an earlier one.
    const bool fixed = col < m_fixedCols || row < m_fixedRows;
    const bool selected = !fixed && IsSelected(col, row);
    TKX_GridDrawState state;
    if (fixed)
        state |= gdFixed;
    if (selected)
        state |= gdSelected;
    // This marks the current cell, whether or not the grid has the keyboard focus.
    if (col == m_col && row == m_row)
        state |= gdFocused;

    QBrush brush(fixed ? m_fixedColor : m_color);
    QFont cellFont = fixed ? m_fixedFont : font();
    QColor fontColor = m_fontColor;
    if (OnGetCellColor)
        OnGetCellColor(row, col, state, brush, cellFont, fontColor);
    // Applied after the handler, so a selected cell loses the handler's colours but keeps its
    // font.
    if (selected) {
        brush = QBrush(m_selectionColor);
        fontColor = m_selectionTextColor;
    }
    painter.fillRect(rect, brush);

    if (!m_pictures.empty()) {
        const auto picture = m_pictures.find(Key(RealColIndex(col), row));
        if (picture != m_pictures.end()) {
            // The size in logical pixels: a picture of 32 by 32 pixels with a device ratio of 2
            // takes up 16 by 16.
            const QSize size = picture->second.pixmap.deviceIndependentSize().toSize();
            painter.drawPixmap(QStyle::alignedRect(Qt::LeftToRight, picture->second.align, size, rect),
                               picture->second.pixmap);
        }
    }

    const QString text = Cells(col, row);
    if (!text.isEmpty()) {
        Qt::Alignment horizontal = Qt::AlignLeft;
        Qt::Alignment vertical = Qt::AlignTop;
        if (OnGetAlignment)
            OnGetAlignment(row, col, horizontal, vertical);
        painter.setFont(cellFont);
        painter.setPen(fontColor);
        // A row too low for a line of its font and the margins gives up the margins, not the
        // lower part of the line.
        QRect textRect = rect.adjusted(2, 2, -3, -3);
        const int lineHeight = QFontMetrics(cellFont).height();
        // In a row of 20 the margins leave 15 pixels. A line of 16 does not fit, so the text
        // starts at (20 - 1 - 16) / 2 = 1 and gets 18. In a row lower than the line the text
        // starts at the top edge.
        if (textRect.height() < lineHeight) {
            textRect.setTop(rect.top() + std::max(0, (rect.height() - 1 - lineHeight) / 2));
            textRect.setBottom(std::max(textRect.top(), rect.bottom() - 1));
        }
        DrawCellText(painter, col, row, textRect, text, horizontal | vertical, selected);
    }

    // Grid lines lie inside the cell, on its right and bottom edge.
    const bool vertical = fixed ? bool(m_options & goFixedVertLine) : bool(m_options & goVertLine);
    const bool horizontal = fixed ? bool(m_options & goFixedHorzLine) : bool(m_options & goHorzLine);
    if (vertical)
        painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), m_gridLineColor);
    if (horizontal)
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), m_gridLineColor);
    if (OnGetCellBorder) {
        QPen pen(m_gridLineColor, 1);
        TKX_CellBorders borders;
        OnGetCellBorder(row, col, pen, borders);
        // Borders grow inwards from the cell's edge, so they cover the grid line and do not reach
        // into the next cell: a right border of 2 takes the last two pixel columns.
        const int width = std::max(pen.width(), 1);
        const QColor colour = pen.color();
        if (borders & cbTop)
            painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), width), colour);
        if (borders & cbLeft)
            painter.fillRect(QRect(rect.left(), rect.top(), width, rect.height()), colour);
        if (borders & cbRight)
            painter.fillRect(QRect(rect.right() - width + 1, rect.top(), width, rect.height()), colour);
        if (borders & cbBottom)
            painter.fillRect(QRect(rect.left(), rect.bottom() - width + 1, rect.width(), width), colour);
    }
    if (OnDrawCell) {
        // The handler may change pen, font or clip; the next cell needs the painter as it was.
        painter.save();
        OnDrawCell(painter, col, row, rect, state);
        painter.restore();
    }
}

void TKX_StringGrid::changeEvent(QEvent *event)
{
    // The kept measures are in the old font, and SetFont drops them. The fixed cells' font is set
    // apart and does not follow.
    if (event->type() == QEvent::FontChange)
        m_measurer->SetFont(font());
    QAbstractScrollArea::changeEvent(event);
}

void TKX_StringGrid::DrawCellText(QPainter &painter, int, int, const QRect &rect, const QString &text,
                                  Qt::Alignment align, bool selected)
{
    if (IsRich(text)) {
        QTextDocument document;
        document.setDefaultFont(painter.font());
        // PaintCell has already inset the rectangle, so the document adds no margin of its own.
        document.setDocumentMargin(0);
        RichTextCodec().ToDocument(text, document);
        FormatRichCell(document, painter.font());
        document.setTextWidth(rect.width());
        painter.save();
        painter.translate(rect.topLeft());
        const QRect clip(0, 0, rect.width(), rect.height());
        // Intersecting keeps the clip of the block being painted. Replacing it would let a text
        // scrolled halfway out run over the fixed cells.
        painter.setClipRect(clip, Qt::IntersectClip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        // Text without a colour of its own is drawn in the cell's font colour; colours set in the
        // text itself remain.
        context.palette.setColor(QPalette::Text, painter.pen().color());
        if (selected && !SelectionRTFKeep)
            context.palette.setColor(QPalette::Text, m_selectionTextColor);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        return;
    }
    int flags = int(align);
    if (WordWrap)
        flags |= Qt::TextWordWrap;
    // With this flag a line break is drawn as a blank; with Multilinecells it starts a new line
    // even without wrapping.
    if (!Multilinecells && !WordWrap)
        flags |= Qt::TextSingleLine;
    painter.drawText(rect, flags, text);
}

// ---- mouse -------------------------------------------------------------------------------------

int TKX_StringGrid::SizingEdgeAt(const QPoint &pos) const
{
    // Columns can be resized in the fixed rows only. The answer is the column whose right edge is
    // near.
    if (!(m_options & goColSizing) || pos.y() < 0 || pos.y() >= FixedHeight())
        return -1;
    int found = -1;
    for (int col = 0; col < ColCount(); ++col) {
        if (col < m_fixedCols && !MouseActions.SizeFixedCol)
            continue;
        const int right = ColLeft(col) + ColWidths(col);
        // The edge is scrolled away under the fixed columns and cannot be grabbed.
        if (col >= m_fixedCols && right <= FixedWidth())
            continue;
        // The search goes on after a hit, so the last match wins. A column of width 0 shares its
        // edge with the column before it, and this way it can be dragged open again.
        if (std::abs(pos.x() - right) <= 2)
            found = col;
    }
    return found;
}

void TKX_StringGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        const int edge = SizingEdgeAt(pos);
        bool sizing = false;
        if (edge >= 0) {
            bool allow = true;
            if (OnColumnSize)
                OnColumnSize(edge, allow);
            // If the handler refuses the resize, the press is treated as an ordinary click.
            if (allow) {
                m_sizingCol = edge;
                m_sizingStartX = pos.x();
                m_sizingStartWidth = ColWidths(edge);
                sizing = true;
            }
        }
        int col = -1;
        int row = -1;
        if (!sizing && CellAt(pos, col, row) && row >= m_fixedRows) {
            const bool inFixedCol = col < m_fixedCols;
            // A click in a fixed column selects the row and leaves the current column as it is.
            const int target = inFixedCol ? m_col : col;
            m_ctrlClick = (modifiers & Qt::ControlModifier) && MouseActions.DisjunctRowSelect;
            const bool extend = (modifiers & Qt::ShiftModifier) && (m_options & goRangeSelect);
            // MoveCurrent sets the anchor to the new cell, so for a Shift click the old one is put
            // back afterwards.
            const QPoint anchor = m_anchor;
            if (MoveCurrent(target, row)) {
                if (extend)
                    m_anchor = anchor;
                SelectAfterMove(inFixedCol ? 0 : m_col, m_row, modifiers, extend);
                m_mouseSelecting = true;
                m_wholeRowDrag = MouseActions.RowSelect || inFixedCol;
                if (MouseActions.DirectEdit && !inFixedCol)
                    ShowInplaceEdit();
            } else {
                // The move was refused: no drag begins, and a leftover Ctrl flag would change the
                // next selection.
                m_ctrlClick = false;
            }
        }
    }
    if (OnMouseDown)
        OnMouseDown(event->button(), modifiers, pos.x(), pos.y());
}

void TKX_StringGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_sizingCol >= 0) {
        // Worked out from the width at the press: 80 with the pointer going from 100 to 130 gives
        // 110. Pulled too far left, the width stays 0 until the pointer comes back to that point.
        SetColWidths(m_sizingCol, std::max(m_sizingStartWidth + pos.x() - m_sizingStartX, 0));
    } else if ((event->buttons() & Qt::LeftButton) && m_mouseSelecting && (m_options & goRangeSelect)) {
        int col = -1;
        int row = -1;
        if (CellAt(pos, col, row) && row >= m_fixedRows) {
            // Dragging changes only the selection; the current cell stays where the press put it.
            // Over fixed columns the first data column is used.
            const QRect before = m_selection;
            const int top = std::min(m_anchor.y(), row);
            const int bottom = std::max(m_anchor.y(), row);
            if (m_wholeRowDrag)
                m_selection = RowRectOfCells(top, bottom);
            else
                m_selection = QRect(QPoint(std::min(m_anchor.x(), std::max(col, m_fixedCols)), top),
                                    QPoint(std::max(m_anchor.x(), std::max(col, m_fixedCols)), bottom));
            if (m_selection != before)
                viewport()->update();
        }
    } else {
        viewport()->setCursor(SizingEdgeAt(pos) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    }
    if (OnMouseMove)
        OnMouseMove(event->buttons(), event->modifiers(), pos.x(), pos.y());
}

void TKX_StringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_sizingCol >= 0) {
        m_sizingCol = -1;
    } else if (m_mouseSelecting && event->button() == Qt::LeftButton) {
        m_mouseSelecting = false;
        // The row flags are set once, when the drag is over. UpdateRowSelection reads m_ctrlClick,
        // so it is cleared after that.
        if (MouseActions.DisjunctRowSelect)
            UpdateRowSelection(false);
        m_ctrlClick = false;
    }
    if (OnMouseUp)
        OnMouseUp(event->button(), event->modifiers(), pos.x(), pos.y());
}

void TKX_StringGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    int col = -1;
    int row = -1;
    if (event->button() != Qt::LeftButton || !CellAt(event->position().toPoint(), col, row))
        return;
    if (OnDblClick)
        OnDblClick(col, row);
    // Checked after the handler, which may have moved the current cell. A double click on a fixed
    // cell is reported too but opens no editor there.
    if (col == m_col && row == m_row)
        ShowInplaceEdit();
}

void TKX_StringGrid::wheelEvent(QWheelEvent *event)
{
    if (!EnableWheel) {
        // An ignored event goes on to the parent widget, which may scroll instead.
        event->ignore();
        return;
    }
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    bool handled = false;
    const auto &handler = delta > 0 ? OnMouseWheelUp : OnMouseWheelDown;
    if (handler)
        handler(event->modifiers(), event->position().toPoint(), handled);
    event->accept();
    if (handled)
        return;
    // Whole rows at a time, rows of height 0 not counted.
    int steps = std::max(1, std::abs(delta) / 120 * QApplication::wheelScrollLines());
    int row = TopRow();
    const int direction = delta > 0 ? -1 : 1;
    while (steps > 0 && row + direction >= m_fixedRows && row + direction < RowCount()) {
        row += direction;
        if (m_layout->Rows().Height(row) > 0)
            --steps;
    }
    SetTopRow(row);
}

// ---- keyboard and focus ------------------------------------------------------------------------

void TKX_StringGrid::StepCell(int dCol, int dRow, Qt::KeyboardModifiers modifiers)
{
    // From a merged cell the step leaves at its far edge.
    const QSize span = CellSpan(m_col, m_row);
    // With the current cell at column 1 and 3 columns wide, a step right goes to 1 + 1 + 3 - 1 =
    // 4. Without the span it would land inside the merge and be led back to its base. Steps left
    // and up start at the base and need no addition.
    int col = m_col + (dCol > 0 ? dCol + span.width() - 1 : dCol);
    int row = m_row + (dRow > 0 ? dRow + span.height() - 1 : dRow);
    // Shift extends the selection for steps that change the row, not for purely sideways ones.
    const bool extend = (modifiers & Qt::ShiftModifier) && dRow != 0 && (m_options & goRangeSelect);
    const QPoint anchor = m_anchor;
    if (!MoveCurrent(col, row))
        return;
    if (extend)
        m_anchor = anchor;
    SelectAfterMove(m_col, m_row, modifiers, extend);
    if (MouseActions.DisjunctRowSelect)
        UpdateRowSelection(false);
}

void TKX_StringGrid::keyPressEvent(QKeyEvent *event)
{
    int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The handler gets the key by reference: it may change it to another key or set it to 0 to use
    // it up.
    if (OnKeyDown) {
        OnKeyDown(key, modifiers);
        if (key == 0) {
            event->accept();
            return;
        }
    }
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (Navigation.AllowClipboardShortCuts) {
        if ((ctrl && (key == Qt::Key_C || key == Qt::Key_Insert))) {
            CopySelectionToClipboard();
            return;
        }
        if ((ctrl && key == Qt::Key_V) || ((modifiers & Qt::ShiftModifier) && key == Qt::Key_Insert)) {
            PasteSelectionFromClipboard();
            return;
        }
    }
    // At least 1, so that paging still moves when not even one row fits into the view.
    const int page = std::max(VisibleRowCount(), 1);
    switch (key) {
    case Qt::Key_Up:
        StepCell(0, -1, modifiers);
        return;
    case Qt::Key_Down:
        StepCell(0, 1, modifiers);
        return;
    case Qt::Key_Left:
        StepCell(-1, 0, modifiers);
        return;
    case Qt::Key_Right:
        StepCell(1, 0, modifiers);
        return;
    case Qt::Key_PageUp:
        StepCell(0, -page, modifiers);
        return;
    case Qt::Key_PageDown:
        StepCell(0, page, modifiers);
        return;
    case Qt::Key_Home:
        // Targets are given as distances from the current cell, so that these jumps also pass
        // through StepCell and its handlers.
        if (ctrl)
            StepCell(0, m_fixedRows - m_row, Qt::NoModifier);
        else
            StepCell(m_fixedCols - m_col, 0, Qt::NoModifier);
        return;
    case Qt::Key_End:
        if (ctrl)
            StepCell(0, RowCount() - 1 - m_row, Qt::NoModifier);
        else
            StepCell(ColCount() - 1 - m_col, 0, Qt::NoModifier);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (m_options & goTabs) {
            const bool back = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
            // From the last column Tab goes to the first data column of the next row, and
            // backwards from there to the last column of the row before.
            if (!back && m_col == ColCount() - 1)
                StepCell(m_fixedCols - m_col, 1, Qt::NoModifier);
            else if (back && m_col == m_fixedCols)
                StepCell(ColCount() - 1 - m_col, -1, Qt::NoModifier);
            else
                StepCell(back ? -1 : 1, 0, Qt::NoModifier);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        ShowInplaceEdit();
        return;
    default: {
        const QString typed = event->text();
        // A printable character starts editing and becomes the new content. With Ctrl or Alt it is
        // a shortcut and goes to the base class.
        if (!typed.isEmpty() && typed.at(0).isPrint() &&
            !(modifiers & (Qt::ControlModifier | Qt::AltModifier)) && (m_options & goEditing)) {
            ShowInplaceEdit(typed);
            return;
        }
    }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TKX_StringGrid::keyReleaseEvent(QKeyEvent *event)
{
    int key = event->key();
    if (OnKeyUp)
        OnKeyUp(key, event->modifiers());
    if (key != 0)
        QAbstractScrollArea::keyReleaseEvent(event);
}

bool TKX_StringGrid::focusNextPrevChild(bool next)
{
    // False tells Qt not to move the focus, so Tab arrives in keyPressEvent as an ordinary key and
    // can step through the cells.
    if (m_options & goTabs)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

bool TKX_StringGrid::OwnsFocusWidget(QWidget *widget) const
{
    // A popup of an editor (a date picker's calendar) is a window of its own, yet the focus
    // in it has not left the grid.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == this)
            return true;
        if (w->isWindow() && w->windowType() != Qt::Popup)
            return false;
    }
    return false;
}

void TKX_StringGrid::FocusChanged(QWidget *, QWidget *now)
{
    // Only crossing the grid's border is reported: going from a cell to its editor is no exit. If
    // no widget has the focus, as when another program is activated, now is null and counts as
    // outside.
    const bool inside = OwnsFocusWidget(now);
    if (inside == m_focusInside)
        return;
    // Stored before the handlers run, so that a focus change they cause is compared with the new
    // state.
    m_focusInside = inside;
    if (inside && OnEnter)
        OnEnter();
    else if (!inside && OnExit)
        OnExit();
}
