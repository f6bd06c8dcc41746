#include "document/plan/bar_document.h"

#include "document/timespace/time_space_list.h"
#include "document/timespace/time_space_settings.h"
#include "foundation/color_table.h"
#include "document/undo/undo_snapshots.h"

#include "calendar/calendar_file.h"
#include "calendar/day_list.h"
#include "calendar/day_list_host.h"
#include "calendar/day_node.h"
#include "calendar/working_day.h"
#include "document/annotations/label.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape.h"
#include "document/annotations/shape_list.h"
#include "document/bars/address_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/charthost/chart_host.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/col_book_list.h"
#include "document/plan/frame_bound.h"
#include "document/plan/loading_error.h"
#include "document/plan/plan_header.h"
#include "document/plan/rich_edit.h"
#include "document/plan/row_book_list.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/scheduling/link_node_list.h"
#include "document/styles/filter_file_list.h"
#include "document/styles/legend_list.h"
#include "document/styles/style_list.h"
#include "foundation/clock.h"
#include "foundation/file_lookup.h"
#include "foundation/path_macros.h"
#include "foundation/prompt.h"
#include "platform/release_later.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <unordered_set>

namespace
{


// Sets the header's Loading flag for the time of a push from the document.
class HeaderLoadingScope
{
public:
    explicit HeaderLoadingScope(TKX_PlanHeader *header) : m_header(header)
    {
        if (m_header) {
            m_previous = m_header->Loading;
            m_header->Loading = true;
        }
    }
    ~HeaderLoadingScope()
    {
        if (m_header)
            m_header->Loading = m_previous;
    }

private:
    TKX_PlanHeader *m_header;
    bool m_previous = false;
};

// Unties the bookmarks from every row that points to one of them, in one pass over the rows
// (each bookmark on its own would walk all rows again).
void UntieBookMarks(const TKX_CalendarLayerItems &layers,
                    const std::unordered_set<const TKX_RowBookMark *> &bookMarks)
{
    if (bookMarks.empty())
        return;
    for (const auto &layer : layers) {
        for (int r = 1; r <= layer->GetRowCount(); ++r) {
            TKX_CalendarRow *row = layer->GetRow(r);
            if (row && row->BookMark && bookMarks.count(row->BookMark))
                row->BookMark = nullptr;
        }
    }
}

// Whether the profile was read from the file a caller names, by a path or by a name alone (looked
// for in the profile's folder). The profile keeps the name it was found under, without folder.
bool IsFileOfProfile(const TKX_ProfilDef &profile, const QString &fileName)
{
    const QString current = profile.GetFullFileName();
    if (current.isEmpty() || fileName.isEmpty())
        return false;
    const QString path = NormalizeStoredPath(fileName);
    const QString named = FindExistingFile(path == StoredFileName(path) ? profile.Folder() + path : path);
    const QString read = QFileInfo(current).canonicalFilePath();
    return !named.isEmpty() && !read.isEmpty() && QFileInfo(named).canonicalFilePath() == read;
}

} // namespace

// The day list asks the plan for the rows its chart's date ruler shows.
class TKX_BarDocument::DayListHost : public TKX_DayListHost
{
public:
    explicit DayListHost(const TKX_BarDocument &document) : m_document(document) {}
    std::optional<TKX_DateRulerStyle> ChartRulerStyle() const override
    {
        return m_document.Chart().Canvas().RulerStyle();
    }

private:
    const TKX_BarDocument &m_document;
};

TKX_BarDocument::TKX_BarDocument()
{
    m_addressList = std::make_unique<TKX_AddressList>(this);
    m_timeSpaceItems = std::make_unique<TKX_TimeSpaceList>(this);
    m_loadingErrors = std::make_unique<TKX_LoadingErrorList>(this);
    // Building the default layers is no change of the plan.
    m_updating = true;
    m_profile = std::make_unique<TKX_ProfilDef>();
    m_fieldValueShares = std::make_unique<TKX_FieldValueShares>();
    m_calendar = std::make_unique<TKX_CalendarFile>();
    m_colBookMarks = std::make_unique<TKX_ColBookList>(this);
    m_rowBookMarks = std::make_unique<TKX_RowBookList>(this);
    m_filters = std::make_unique<TKX_FilterFileList>(this);
    m_legend = std::make_unique<TLegendList>(this);
    m_styles = std::make_unique<TKX_StyleList>(this);
    m_annotations = std::make_unique<TKX_PlanAnnotations>(this);
    m_dayListHost = std::make_unique<DayListHost>(*this);
    m_undo = std::make_unique<TKX_UndoSnapshots>();
    m_undo->SetFolder(ExpandPathMacros(QStringLiteral("%TEMP%")));
    m_layers = std::make_unique<TKX_CalendarLayerItems>(this);
    CreateDefaultLayers();
    m_updating = false;
}

void TKX_BarDocument::CreateDefaultLayers()
{
    const TKX_NewLayer working{.Caption = QStringLiteral("Arbeitslayer"),
                               .Color = clWhite,
                               .ActBarHeight = m_defaultBarHeight,
                               .ActRowHeight = m_defaultRowHeight,
                               .PasBarHeight = m_defaultBarHeight / 2,
                               .PasRowHeight = m_defaultRowHeight / 2,
                               .Category = latWorkingLayer};
    m_layers->AddLayer(working);
    TKX_NewLayer sollIst = working;
    sollIst.Caption = QStringLiteral("Soll-Ist Layer");
    sollIst.Visible = false;
    sollIst.Enabled = false;
    sollIst.ParentId = m_layers->GetItem(0)->LayerNum();
    sollIst.Category = latSollIstLayer;
    m_layers->AddLayer(sollIst);
}

TKX_BarDocument::~TKX_BarDocument()
{
    // Nothing is reported while the plan goes: the handlers' owners may be gone already.
    OnModify = nullptr;
    OnLayerChanged = nullptr;
    OnBarCreate = nullptr;
    OnBarDelete = nullptr;
    OnBarChange = nullptr;
    OnRowBookListChanged = nullptr;
    OnColBookListChanged = nullptr;
    OnColRowBookError = nullptr;
    OnShapeListChanged = nullptr;
    OnLabelListChanged = nullptr;
    OnStyleListChanged = nullptr;
    m_updating = true;
    m_closing = true;
    DeleteClipboardFilesOfThisComputer();
    if (m_planHeader) {
        m_planHeader->SetDocument(nullptr);
        m_planHeader = nullptr;
    }
    m_colBookMarks->Clear();
    m_rowBookMarks->Clear();
    // The leader lines leave their bars before the bars go.
    m_annotations->Clear();
    m_loadingErrors->ClearErrors();
    // Every link goes at once, before the bars, which then have none to take out one by one.
    Links().Clear();
    // The layers free their rows and bars.
    m_layers->ClearLayers();
    m_dayList.reset();
    RemoveUndoFiles();
    // The snapshots wait for their writes and removals and give up their folder and name when
    // they go: on a pool thread, so that closing does not wait for the disk (a large plan's
    // snapshot taken when it opened may still be being written). What goes there holds nothing
    // of the plan: its writes carry their own bytes, and the encoder, which reads the plan, is
    // dropped here. An empty set takes its place for the members that go after this.
    m_undo->ClearEncoder();
    TKX_ReleaseLater::Free(std::exchange(m_undo, std::make_unique<TKX_UndoSnapshots>()));
    FreeRichEdit();
    m_chart = nullptr;
    // Once the plan's parts are freed (and the window's table, which goes after the plan), the
    // heap gives their pages back: else the heaps of the threads that read the plan keep them
    // for the program's life, about 150 MB after a plan of 100,000 bars.
    TKX_ReleaseLater::ReturnFreedMemory();
}

TKX_ChartHost &TKX_BarDocument::Chart() const
{
    return m_chart ? *m_chart : NullChartHost();
}

// ---- the change notification ---------------------------------------------------------------------

void TKX_BarDocument::ForgetPastedSerial(const TKX_BarNode *bar)
{
    if (!m_pastedSerials.isEmpty())
        m_pastedSerials.removeIf([bar](const auto &entry) { return entry.value() == bar; });
}

void TKX_BarDocument::DocumentChanged()
{
    DocumentChanged(QString());
}

void TKX_BarDocument::DocumentChanged(const QString &stepName)
{
    if (m_updating || m_changeSuspended) {
        // A change that is not announced on its own: the pending snapshot no longer holds the
        // plan as it stands.
        m_undo->MarkPendingStale();
        return;
    }
    // The time of the edit belongs to the plan the edit made: it is set before that plan is kept
    // for redo.
    if (TKX_CalendarLayer *active = GetActiveLayer(); active && active->Enabled)
        active->LastEditDate = ClockNow();
    SaveUndoSnapshot(stepName.isEmpty() ? m_nextStepName : stepName);
    m_nextStepName.clear();
    m_undo->SetRedoCount(0);
    ++m_changeCount;
    if (OnModify)
        OnModify(this);
    Chart().Canvas().Repaint();
}

TKX_BarDocument &TKX_BarDocument::SetUpdating(bool updating)
{
    m_updating = updating;
    return *this;
}

TKX_BarDocument &TKX_BarDocument::SetChangeSuspended(bool suspended)
{
    m_changeSuspended = suspended;
    return *this;
}

// ---- undo snapshots ------------------------------------------------------------------------------

QString TKX_BarDocument::UndoFolder() const
{
    return m_undo->Folder();
}

void TKX_BarDocument::SetUndoFolder(const QString &folder)
{
    m_undo->SetFolder(folder);
}

QString TKX_BarDocument::UndoFileName(int position) const
{
    return m_undo->FileName(position);
}

int TKX_BarDocument::UndoPosition() const
{
    return m_undo->Position();
}

int TKX_BarDocument::RedoCount() const
{
    return m_undo->RedoCount();
}

void TKX_BarDocument::SetRedoCount(int count)
{
    m_undo->SetRedoCount(count);
}

const QStringList &TKX_BarDocument::UndoFiles() const
{
    return m_undo->Files();
}

QString TKX_BarDocument::PrivateUndoFolder() const
{
    return m_undo->PrivateFolder();
}

void TKX_BarDocument::MarkUndoPosition()
{
    m_undo->MarkPosition();
}

int TKX_BarDocument::SavedUndoPosition() const
{
    return m_undo->SavedPosition();
}

void TKX_BarDocument::SetSnapshotEncoder(TKX_SnapshotEncoder encoder)
{
    m_snapshotCache.reset();
    InstallSnapshotEncoder(std::move(encoder));
    TakeUndoBaseline();
}

void TKX_BarDocument::InstallSnapshotEncoder(TKX_SnapshotEncoder encoder)
{
    if (!encoder) {
        InstallSnapshotEncoder(TKX_SnapshotChunkEncoder());
        return;
    }
    InstallSnapshotEncoder([encoder = std::move(encoder)](TKX_BarDocument &document) {
        QByteArray bytes = encoder(document);
        return bytes.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{std::move(bytes)};
    });
}

void TKX_BarDocument::InstallSnapshotEncoder(TKX_SnapshotChunkEncoder encoder)
{
    if (encoder) {
        // The plan writer knows a snapshot from a save by the flag.
        m_undo->SetEncoder(TKX_UndoSnapshots::Encoder([this, encoder = std::move(encoder)] {
            SavingSnapshot = true;
            QList<QByteArray> chunks = encoder(*this);
            SavingSnapshot = false;
            return chunks;
        }));
    } else {
        m_undo->ClearEncoder();
    }
}

void TKX_BarDocument::TakeUndoBaseline()
{
    m_undo->TakeBaseline();
}

void TKX_BarDocument::WaitForUndoFiles()
{
    m_undo->Wait();
}

int TKX_BarDocument::SaveUndoSnapshot(const QString &stepName)
{
    return m_undo->Commit(stepName);
}

void TKX_BarDocument::RemoveUndoFiles()
{
    m_undo->RemoveFiles(RestoredFromTempFiles && m_changeCount != 0);
}

void TKX_BarDocument::DeleteClipboardFilesOfThisComputer()
{
    // Only the files this document wrote, and of those only the ones that still name this
    // computer (a file replaced since is not ours any more).
    for (const QString &name : std::as_const(m_clipboardFiles)) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        bool mine = false;
        while (!file.atEnd()) {
            const QString line = QString::fromLatin1(file.readLine()).trimmed().toUpper();
            if (line.startsWith(QLatin1Char('[')) && line != QLatin1String("[SYSTEM]"))
                break;
            if (TKX_PlanHeader::KeyOfLine(line).trimmed() == QLatin1String("COMPUTER")) {
                mine = TKX_PlanHeader::ValueOfLine(line) == ComputerName.toUpper();
                break;
            }
        }
        file.close();
        if (mine)
            QFile::remove(name);
    }
    m_clipboardFiles.clear();
}

// ---- layers and rows -----------------------------------------------------------------------------

TKX_CalendarLayer *TKX_BarDocument::GetActiveLayer() const
{
    for (const auto &layer : *m_layers) {
        if (layer->Active())
            return layer.get();
    }
    return m_layers->GetItem(0);
}

int TKX_BarDocument::GetLastUsedRow(int layerIndex) const
{
    if (layerIndex < 0 || layerIndex >= m_layers->Count())
        return -1;
    const TKX_CalendarLayer &layer = *m_layers->GetItem(layerIndex);
    int last = -1;
    for (const auto &bar : layer.Bars())
        last = std::max(last, bar->Row);
    return GetLastUsedRow(layer, last);
}

int TKX_BarDocument::GetLastUsedRow(const TKX_CalendarLayer &layer, int lastBarRow) const
{
    int last = lastBarRow;
    // Labels and shapes belong to the plan, not to a layer: they hold their rows in every one.
    const TKX_LabelList &labels = m_annotations->Labels();
    for (int i = 0; i < labels.Count(); ++i)
        last = std::max(last, labels.GetItem(i)->RowTo);
    const TKX_ShapeList &shapes = m_annotations->Shapes();
    for (int i = 0; i < shapes.Count(); ++i)
        last = std::max(last, shapes.GetItem(i)->RowTo());
    if (last <= 0 || &layer != GetActiveLayer() || m_rowCount < last)
        return last;
    // Rows below that the user gave a height of their own count as used.
    for (int row = m_rowCount; row > last; --row)
        if (layer.GetRowHeight(row) != layer.ActRowHeight())
            return row;
    return last;
}

int TKX_BarDocument::GetMaxBarRow() const
{
    int last = -1;
    for (const auto &layer : *m_layers)
        for (const auto &bar : layer->Bars())
            last = std::max(last, bar->Row);
    return last;
}

void TKX_BarDocument::SetRowCount(int n)
{
    n = std::max(n, 0);
    if (n == m_rowCount)
        return;
    const bool shrinking = n < m_rowCount;
    if (shrinking && Chart().Table().HasTable() && Chart().Table().TableCurrentRow() > n) {
        Chart().Table().SetTopGridRow(1);
        Chart().Table().SetTableCurrentRow(1);
    }
    if (shrinking) {
        for (const auto &layer : *m_layers)
            layer->TruncateRows(n);
        if (Chart().Table().HasTable())
            Chart().Table().SetTableRowCount(n);
        m_rowCount = n;
    } else {
        m_rowCount = n;
        for (const auto &layer : *m_layers)
            layer->AppendRows(n);
        m_layers->UpdateRowOffsets();
    }
    if (m_rowBookMarks->RemoveBeyond(n) > 0 && OnRowBookListChanged)
        OnRowBookListChanged(this);
    if (Chart().Table().HasTable())
        Chart().Table().UpdateGridRows();
}

void TKX_BarDocument::SetDefaultRowHeight(int height)
{
    m_defaultRowHeight = height;
    for (const auto &layer : *m_layers) {
        const bool wasInUpdate = layer->InUpdate();
        layer->SetInUpdate(true);
        for (int r = 1; r <= std::min(m_rowCount, layer->GetRowCount()); ++r) {
            TKX_CalendarRow *row = layer->GetRow(r);
            if (!row->OwnSettings())
                row->SetHeight(height);
        }
        layer->SetInUpdate(wasInUpdate);
        for (int r = 1; r <= layer->GetRowCount(); ++r) {
            TKX_CalendarRow *row = layer->GetRow(r);
            row->TopOffset = r == 1 ? 0 : layer->GetRow(r - 1)->GetBottom();
        }
    }
    m_layers->RowLayoutChanged();
    Chart().Canvas().UpdateScrollBars();
}

TKX_CalendarLayer *TKX_BarDocument::GetLayerAtGridRow(int gridRow) const
{
    const int v = m_layers->GetVisibleCount();
    if (v == 0 || gridRow <= 0)
        return nullptr;
    int k = gridRow % v;
    if (k == 0)
        k = v;
    return m_layers->GetVisibleLayer(k);
}

TKX_CalendarRow *TKX_BarDocument::GetRowAtGridRow(int gridRow) const
{
    if (gridRow <= 0)
        return nullptr;
    TKX_CalendarLayer *layer = GetLayerAtGridRow(gridRow);
    if (!layer)
        return nullptr;
    const int v = m_layers->GetVisibleCount();
    const int r = gridRow / v + (gridRow % v != 0 ? 1 : 0);
    if (r < 1 || r > m_rowCount)
        return nullptr;
    return layer->GetRow(r);
}

int TKX_BarDocument::GridRowOf(int row, int layerIndex) const
{
    if (row < 1)
        return 0;
    const int v = m_layers->GetVisibleCount();
    if (layerIndex == 0) {
        // A hidden working layer has no table row of its own: its rows stand at the last table
        // row of the previous document row.
        const TKX_CalendarLayer *first = m_layers->GetItem(0);
        return v * (row - 1) + (first && first->Visible() ? 1 : 0);
    }
    int below = 0;
    for (int i = 0; i < layerIndex && i < m_layers->Count(); ++i) {
        if (m_layers->GetItem(i)->Visible())
            ++below;
    }
    return v * (row - 1) + below + 1;
}

int TKX_BarDocument::DocumentRowOf(int gridRow) const
{
    const int v = m_layers->GetVisibleCount();
    if (gridRow <= 0 || v == 0)
        return gridRow <= 0 ? 0 : gridRow;
    return (gridRow + v - 1) / v;
}

int TKX_BarDocument::GridRowCount() const
{
    return m_layers->GetVisibleCount() * m_rowCount + 1;
}

void TKX_BarDocument::RebuildGrid()
{
    if (Chart().Table().HasTable() && !Chart().Table().IsRebuildingRows()) {
        const int top = Chart().Table().TopGridRow();
        m_layers->BeginUpdate();
        if (Chart().Table().IsEditingCell()) {
            Chart().Table().EndCellEditing();
            Chart().Table().ApplyRowCells(Chart().Table().TableCurrentRow(), false, 0);
        }
        Chart().Table().BeginTableUpdate();
        const int v = m_layers->GetVisibleCount();
        Chart().Table().SetTableVisibleLayers(v);
        Chart().Table().SetTableRowCount(v * m_rowCount + 1);

        TKX_CalendarLayer *active = GetActiveLayer();
        const int activeIndex = active ? active->Index() : 0;
        int passiveSum = 0;
        for (const auto &layer : *m_layers) {
            if (layer->Visible() && layer.get() != active)
                passiveSum += layer->PasRowHeight();
        }
        TKX_CalendarLayer *first = m_layers->GetItem(0);
        const int rows = first ? first->GetRowCount() : 0;
        int gridRow = 0;
        for (int r = 1; r <= rows; ++r) {
            // The height the document row needs, from the active layer's main bar.
            int height = active ? active->ActRowHeight() : m_defaultRowHeight;
            TKX_CalendarRow *activeRow = active ? active->GetRow(r) : nullptr;
            if (activeRow && activeRow->HasBars()) {
                if (TKX_BarNode *main = activeRow->GetMainBar()) {
                    if (main->RowHeight < passiveSum + active->ActRowHeight())
                        main->RowHeight = BuildMultiBarTexts(main) + active->ActRowHeight();
                    height = main->RowHeight;
                }
            }
            for (const auto &layer : *m_layers) {
                if (!layer->Visible())
                    continue;
                ++gridRow;
                TKX_CalendarRow *row = layer->GetRow(r);
                if (!row || !row->Visible())
                    continue;
                const bool isActive = layer->Index() == activeIndex;
                if (!isActive) {
                    row->SavedHeight = row->Height();
                    row->SetHeightValue(layer->PasRowHeight());
                } else if (!row->OwnSettings()) {
                    row->SetHeightValue(height);
                }
                if (row->HasBars())
                    Chart().Table().WriteBarCells(row->GetMainBar(), gridRow);
            }
        }
        // The number column is numbered the one way the table numbers it (outline numbers when
        // the plan numbers hierarchically), never with plain row numbers in between.
        Chart().Table().UpdateRowNumbers();
        Chart().Table().SetTopGridRow(top);
        Chart().Table().MergeRowCells();
        Chart().Table().EndTableUpdate();
        m_layers->EndUpdate();
    }
    Chart().Canvas().UpdateScrollBars();
    Chart().Canvas().Repaint();
}

void TKX_BarDocument::GetRowTitle(int row, QString &text) const
{
    text.clear();
    TKX_CalendarLayer *active = GetActiveLayer();
    if (Chart().Table().HasTable() && row > 0 && row < Chart().Table().TableRowCount())
        text = Chart().Table().TableCellText(0, GridRowOf(row, active ? active->Index() : 0));
    if (text.isEmpty() && active && row >= 1 && row <= active->GetRowCount()) {
        TKX_CalendarRow *rowObject = active->GetRow(row);
        if (rowObject && rowObject->HasBars())
            active->GetOutlineNumber(rowObject->Bars().front(), text);
    }
    if (text.isEmpty() && row > 0)
        text = QString::number(row);
}

int TKX_BarDocument::FindRowByTitle(const QString &title) const
{
    if (!Chart().Table().HasTable())
        return -1;
    const int rows = Chart().Table().TableRowCount();
    for (int g = 1; g < rows; ++g) {
        if (Chart().Table().TableCellText(0, g) == title) {
            TKX_CalendarRow *row = GetRowAtGridRow(g);
            return row ? row->RowNum() : -1;
        }
    }
    return -1;
}

void TKX_BarDocument::ClearRowMarks()
{
    for (const auto &layer : *m_layers) {
        for (int r = 1; r <= layer->GetRowCount(); ++r)
            layer->GetRow(r)->Mark = false;
    }
}

bool TKX_BarDocument::CollectSelectedRows()
{
    TKX_CalendarLayer *active = GetActiveLayer();
    if (!active)
        return false;
    active->CollectSelectedRows();
    bool hasBars = false;
    for (const auto &layer : *m_layers) {
        if (layer.get() == active)
            continue;
        layer->CopyRowSelection(*active);
        if (layer->Category != latSollIstLayer && layer->SelectionHasBars())
            hasBars = true;
    }
    return hasBars;
}

void TKX_BarDocument::ClearRowSelections()
{
    for (const auto &layer : *m_layers)
        layer->ClearRowSelection();
}

void TKX_BarDocument::MoveSelectedRowsToEnd()
{
    for (const auto &layer : *m_layers)
        layer->MoveSelectedRows();
    // A bookmark is bound to its row object: it takes the number its row now has.
    if (TKX_CalendarLayer *active = GetActiveLayer()) {
        std::vector<std::pair<TKX_RowBookMark *, int>> moved;
        for (int r = 1; r <= active->GetRowCount(); ++r) {
            TKX_RowBookMark *bookMark = active->GetRow(r)->BookMark;
            if (bookMark && bookMark->RowFrom() != r)
                moved.emplace_back(bookMark, r);
        }
        std::unordered_set<const TKX_RowBookMark *> untie;
        for (auto &[bookMark, row] : moved)
            untie.insert(bookMark);
        UntieBookMarks(*m_layers, untie);
        for (auto &[bookMark, row] : moved) {
            bookMark->SetRowsValue(row, row + bookMark->RowTo() - bookMark->RowFrom());
            bookMark->Register();
        }
    }
    Chart().Table().MergeRowCells();
    Chart().Table().UpdateRowNumbers();
}

void TKX_BarDocument::InsertEmptyRows(int from, int to)
{
    TKX_CalendarLayer *active = GetActiveLayer();
    if (!active || active->SelectedRowCount() == 0 || from < 0 || to < from || from >= m_rowCount)
        return;
    const int oldCount = m_rowCount;
    const int added = to - from + 1;
    m_rowCount = oldCount + added;
    for (const auto &layer : *m_layers)
        layer->AppendRows(m_rowCount);
    if (Chart().Table().HasTable())
        Chart().Table().SetTableRowCount(m_layers->GetVisibleCount() * m_rowCount + 1);
    for (const auto &layer : *m_layers) {
        if (layer->SelectedRowCount() > 0)
            layer->MoveNewRows(from, oldCount);
    }
    m_layers->UpdateRowOffsets();
    // Bookmarks below the insertion follow their rows.
    std::vector<TKX_RowBookMark *> below;
    for (int i = 0; i < m_rowBookMarks->Count(); ++i) {
        if (TKX_RowBookMark *bookMark = m_rowBookMarks->GetItem(i); bookMark->RowFrom() > from)
            below.push_back(bookMark);
    }
    UntieBookMarks(*m_layers, {below.begin(), below.end()});
    for (TKX_RowBookMark *bookMark : below) {
        bookMark->SetRowsValue(bookMark->RowFrom() + added, bookMark->RowTo() + added);
        bookMark->Register();
    }
    Chart().Table().MergeRowCells();
    Chart().Table().UpdateRowNumbers();
}

void TKX_BarDocument::ResetRowPrintExtents()
{
    for (const auto &layer : *m_layers) {
        for (int r = 1; r <= layer->GetRowCount(); ++r) {
            TKX_CalendarRow *row = layer->GetRow(r);
            row->PrintExtentFrom = 0;
            row->PrintExtentTo = 0;
        }
    }
}

void TKX_BarDocument::CopyLayerSettings(const TKX_BarDocument &source)
{
    for (const auto &layer : *m_layers) {
        for (const auto &other : source.Layers()) {
            if (other->Category != layer->Category)
                continue;
            layer->Enabled = other->Enabled;
            layer->SetActBarHeight(other->ActBarHeight());
            layer->SetActRowHeight(other->ActRowHeight());
            layer->SetColor(other->Color());
            layer->ColStandardbalken = other->ColStandardbalken;
            layer->ColSammelbalken = other->ColSammelbalken;
            layer->ColMultibalken = other->ColMultibalken;
            layer->ColMeilenstein = other->ColMeilenstein;
            layer->ColVerknuepfung = other->ColVerknuepfung;
            break;
        }
    }
}

// ---- bars ----------------------------------------------------------------------------------------

TKX_BarNode *TKX_BarDocument::FindBarBySerial(double serial) const
{
    for (const auto &layer : *m_layers) {
        if (TKX_BarNode *bar = layer->Bars().FindBySerial(serial))
            return bar;
    }
    return nullptr;
}

void TKX_BarDocument::DateRangeScan::Add(const TKX_BarNode &bar)
{
    if (bar.Kind == bkUndated)
        return;
    if (bar.StartDate != 0 && (!m_found || bar.StartDate < m_start)) {
        m_start = bar.StartDate;
        m_found = true;
    }
    if (bar.EndDate > m_end)
        m_end = bar.EndDate;
}

void TKX_BarDocument::DateRangeScan::Add(const DateRangeScan &other)
{
    if (other.m_found && (!m_found || other.m_start < m_start)) {
        m_start = other.m_start;
        m_found = true;
    }
    if (other.m_end > m_end)
        m_end = other.m_end;
}

std::optional<TKX_BarDocument::DateRange> TKX_BarDocument::DateRangeScan::Result() const
{
    if (!m_found)
        return std::nullopt;
    return DateRange{m_start, m_end};
}

bool TKX_BarDocument::DateRangeCovers(const TKX_CalendarLayer &layer) const
{
    return m_fileVersion != QLatin1String("2.0") || &layer == GetActiveLayer();
}

std::optional<TKX_BarDocument::DateRange> TKX_BarDocument::GetBarDateRange() const
{
    DateRangeScan scan;
    for (const auto &layer : *m_layers) {
        if (!DateRangeCovers(*layer))
            continue;
        for (const auto &bar : layer->Bars())
            scan.Add(*bar);
    }
    return scan.Result();
}

void TKX_BarDocument::GetSelectedBars(std::vector<TKX_BarNode *> &list) const
{
    TKX_CalendarLayer *active = GetActiveLayer();
    if (!active)
        return;
    bool any = false;
    for (const auto &bar : active->Bars()) {
        if (bar->Selected) {
            list.push_back(bar.get());
            any = true;
        }
    }
    if (any)
        return;
    const int rows = Chart().Table().TableRowCount();
    for (int g = 1; g < rows; ++g) {
        if (!Chart().Table().IsFixedCellSelected(g))
            continue;
        if (TKX_CalendarRow *row = GetRowAtGridRow(g))
            list.insert(list.end(), row->Bars().begin(), row->Bars().end());
    }
}

TKX_RichEdit &TKX_BarDocument::RichEdit()
{
    if (!m_richEdit)
        m_richEdit = std::make_unique<TKX_RichEdit>();
    return *m_richEdit;
}

void TKX_BarDocument::FreeRichEdit()
{
    m_richEdit.reset();
}

void TKX_BarDocument::BuildDayList(TDateTime start, TDateTime end)
{
    // A day for every day of a frame of thousands of years costs seconds and hundreds of
    // megabytes: whatever asks for one gets the longest frame a plan may have.
    if (FrameTooLong(start, end))
        end = LongestFrameEnd(start);
    if (!m_dayList) {
        m_dayList = std::make_unique<TKX_DayList>();
        m_dayList->SetHost(m_dayListHost.get());
    }
    m_dayList->Build(*m_calendar, start, end, DayWidth);
    if (m_dayList->Count() > 0) {
        SetProjectStart(m_dayList->GetDay(0)->Date);
        SetProjectEnd(m_dayList->GetDay(m_dayList->Count() - 1)->Date);
    }
    // The bars' stored dates are re-applied to the new days.
    Recalculate(false);
}

// ---- head values ---------------------------------------------------------------------------------

void TKX_BarDocument::SetFileName(const QString &name)
{
    m_fileName = name;
    m_undo->SetPlanFileName(name);
    HeaderLoadingScope scope(m_planHeader);
    if (m_planHeader)
        m_planHeader->SetFileName(name);
}

void TKX_BarDocument::SetProjectStart(TDateTime date)
{
    m_projectStart = date;
    HeaderLoadingScope scope(m_planHeader);
    if (m_planHeader)
        m_planHeader->SetStartDate(date);
}

void TKX_BarDocument::SetProjectEnd(TDateTime date)
{
    m_projectEnd = date;
    HeaderLoadingScope scope(m_planHeader);
    if (m_planHeader)
        m_planHeader->SetEndDate(date);
}

void TKX_BarDocument::SetDataFolder(const QString &folder)
{
    m_dataFolder = folder;
    if (m_planHeader)
        m_planHeader->DataFolder = folder;
    m_profile->SetFolder(folder);
}

void TKX_BarDocument::SetCalendarFile(const QString &fileName)
{
    if (fileName.toUpper() == m_calendarFile.toUpper())
        return;
    // A name without folder is looked for in the data folder.
    const QString path = ResolveStoredPath(fileName, m_dataFolder);
    if (path.isEmpty())
        return;
    m_calendarFile = fileName;
    m_calendar->LoadFromFile(path);
    // The days follow the new calendar at once, with or without a chart.
    BuildDayList(m_projectStart, m_projectEnd);
}

void TKX_BarDocument::LoadProfile(const QString &fileName)
{
    if (m_profile->Count() > 0 && IsFileOfProfile(*m_profile, fileName))
        return;
    // The columns the user folded stay folded where the profile read has them: a fold belongs
    // to the plan, not to the profile file, so it counts no change of the profile.
    QStringList folded;
    for (int i = 0; i < m_profile->Count(); ++i)
        if (!m_profile->GetField(i)->Expanded())
            folded << m_profile->GetField(i)->IntName();
    m_profile->SetFileName(fileName);
    m_profile->LoadFromFile();
    ProfileName = m_profile->ProfilName();
    const bool wasUpdating = m_profile->IsUpdating();
    m_profile->SetUpdating(true);
    for (const QString &name : folded)
        if (TKX_ProfilField *column = m_profile->FindByIntName(name))
            column->SetExpanded(false);
    m_profile->SetUpdating(wasUpdating);
}

void TKX_BarDocument::SetPlanHeader(TKX_PlanHeader *header)
{
    if (header == m_planHeader)
        return;
    if (!header) {
        if (m_planHeader)
            m_planHeader->SetDocument(nullptr);
        m_planHeader = nullptr;
        return;
    }
    if (m_planHeader)
        m_planHeader->SetDocument(nullptr);
    m_planHeader = header;
    header->SetDocument(this);
    if (!Title.isEmpty()) {
        PushValuesToHeader();
    } else {
        Title = header->Title();
        m_projectStart = header->StartDate();
        m_projectEnd = header->EndDate();
        SetCalendarFile(header->CalendarFile());
        if (!header->ProfileFile().isEmpty())
            LoadProfile(header->ProfileFile());
        ProjectActive = header->ProjectActive();
        SettingFile = header->SettingFile();
        ProjectLeader = header->ProjectLeader();
        Comment = header->Comment();
        PasswordText = header->Password();
        m_timeSpaceItems->Settings().Assign(header->TimeSpace());
    }
    // The working times the plan read carried go to the header, which keeps them from now on
    // (as it does when it is attached before the read).
    if (std::any_of(OwnWorkingTimeTexts.begin(), OwnWorkingTimeTexts.end(),
                    [](const std::optional<QString> &text) { return text.has_value(); })) {
        for (int weekday = 1; weekday <= 7; ++weekday)
            if (const std::optional<QString> &text = OwnWorkingTimeTexts[size_t(weekday - 1)])
                header->WorkingDay(weekday).TakeWorkingTimes(*text);
        header->OwnWorkingTimes = true;
        OwnWorkingTimeTexts = {};
    }
}

void TKX_BarDocument::ForgetPlanHeader(const TKX_PlanHeader *header)
{
    if (header == m_planHeader)
        m_planHeader = nullptr;
}

void TKX_BarDocument::PushValuesToHeader()
{
    HeaderLoadingScope scope(m_planHeader);
    m_planHeader->SetTitle(Title);
    m_planHeader->SetStartDate(m_projectStart);
    m_planHeader->SetEndDate(m_projectEnd);
    m_planHeader->SetCalendarFile(m_calendarFile);
    m_planHeader->SetProfileFile(ProfileFile);
    m_planHeader->SetSettingFile(SettingFile);
    m_planHeader->SetProjectLeader(ProjectLeader);
    m_planHeader->SetProjectActive(ProjectActive);
    m_planHeader->SetComment(Comment);
    m_planHeader->SetPassword(PasswordText);
    m_planHeader->TimeSpace().Assign(m_timeSpaceItems->Settings());
}

void TKX_BarDocument::SetShowBarTexts(bool show)
{
    m_showBarTexts = show;
    if (!m_updating)
        Chart().Table().UpdateGridRows();
}

// ---- events --------------------------------------------------------------------------------------

void TKX_BarDocument::DoWhileLoad(qint64 bytes)
{
    if (OnWhileLoad)
        OnWhileLoad(bytes);
}

void TKX_BarDocument::NotifyBookAndShapeLists()
{
    if (m_rowBookMarks->Count() > 0 && OnRowBookListChanged)
        OnRowBookListChanged(this);
    if (m_annotations->Shapes().Count() > 0 && OnShapeListChanged)
        OnShapeListChanged(this);
}

void TKX_BarDocument::FireLayerChanged(int layerNum, int oldLayerNum, TKX_Event kind)
{
    if (OnLayerChanged)
        OnLayerChanged(layerNum, oldLayerNum, kind);
}
