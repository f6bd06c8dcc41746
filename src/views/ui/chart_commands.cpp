// The chart's commands: the five command tables and their handlers (clipboard, deletion, rows,
// grouping, dates, navigation, bar settings), the table rows chosen while no table is coupled,
// and the bar snapshot of the dialogs that edit the live plan.
//
// Every handler that changes the plan changes it with the change notification suspended and
// announces it once at its end, so that one command is one undo step. A plan that is read-only
// is not changed; the handler says so once.

#include "views/ui/bar_calendar.h"
#include "views/ui/adv_string_grid.h"

#include "calendar/day_list.h"
#include "calendar/day_node.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/plan_clipboard.h"
#include "document/plan/row_book_list.h"
#include "document/profiles/profil_def.h"
#include "document/scheduling/critical_chain.h"
#include "document/scheduling/link_node.h"
#include "foundation/clock.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_helpers.h"
#include "foundation/prompt.h"
#include "foundation/ui/ph_scroll_box.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const QString kReadOnlyText =
    QStringLiteral("Der Plan ist schreibgeschützt. Die Änderung wurde nicht ausgeführt.");

// Suspends the change notification for one command and announces the change once at the end
// when the command reported one.
class OneChange
{
public:
    explicit OneChange(TKX_BarDocument &document)
        : m_document(document), m_wasSuspended(document.IsChangeSuspended())
    {
        m_document.SetChangeSuspended(true);
    }
    ~OneChange()
    {
        m_document.SetChangeSuspended(m_wasSuspended);
        if (m_changed && !m_wasSuspended)
            m_document.DocumentChanged();
    }
    OneChange(const OneChange &) = delete;
    OneChange &operator=(const OneChange &) = delete;
    void Changed(bool changed = true) { m_changed = m_changed || changed; }

private:
    TKX_BarDocument &m_document;
    bool m_wasSuspended;
    bool m_changed = false;
};

// Sets the document's update flag for the scope and puts back what it was.
class UpdatingScope
{
public:
    explicit UpdatingScope(TKX_BarDocument &document) : m_document(document), m_was(document.IsUpdating())
    {
        m_document.SetUpdating(true);
    }
    ~UpdatingScope() { m_document.SetUpdating(m_was); }
    UpdatingScope(const UpdatingScope &) = delete;
    UpdatingScope &operator=(const UpdatingScope &) = delete;

private:
    TKX_BarDocument &m_document;
    bool m_was;
};

// True when every text value of the bar (text or formatted text) is empty.
bool HasOnlyEmptyTexts(const TKX_BarNode &bar)
{
    const TKX_CalendarFieldList &values = bar.FieldValues();
    for (int i = 0; i < values.Count(); ++i) {
        const TKX_CalendarField *value = values.GetItem(i);
        const int type = value->GetDataType();
        if ((type == 0 || type == 6) && !TKX_BarDocument::IsEmptyRtf(value->Value()))
            return false;
    }
    return true;
}

void DeleteAllLinks(TKX_BarNode &bar)
{
    while (!bar.OutLinks.empty())
        bar.OutLinks.back()->Delete();
    while (!bar.InLinks.empty())
        bar.InLinks.back()->Delete();
}
} // namespace

// ---- command tables -------------------------------------------------------------------------

void TKX_BarCalendar::RegisterCommands()
{
    using Handler = void (TKX_BarCalendar::*)(QObject *);
    auto bind = [this](Handler handler) { return [this, handler](QObject *sender) { (this->*handler)(sender); }; };
    auto insertRows = [this](QObject *) { InsertRowsAtSelection(); };

    TKX_PopupCaptionList &edit = m_editCommands;
    edit.AddCommand(1, bind(&TKX_BarCalendar::CutBars));
    edit.AddCommand(2, bind(&TKX_BarCalendar::CopyBars));
    edit.AddCommand(3, bind(&TKX_BarCalendar::PasteBars));
    edit.AddCommand(4, bind(&TKX_BarCalendar::DeleteBars));
    edit.AddCommand(6, bind(&TKX_BarCalendar::DeleteSelectedRows));
    edit.AddCommand(5, insertRows);
    edit.AddCommand(7, bind(&TKX_BarCalendar::DeleteBarsOnly));
    edit.AddCommand(8, bind(&TKX_BarCalendar::StartMultiJoin));
    edit.AddCommand(9, bind(&TKX_BarCalendar::UngroupSelected));
    edit.AddCommand(10, bind(&TKX_BarCalendar::StartGroupJoin));
    // The forwarding entry: the sender (the action) decides which kind of parent is left.
    edit.AddCommand(11, [this](QObject *sender) { UngroupSelected(sender); });
    edit.AddCommand(12, bind(&TKX_BarCalendar::MoveDates));
    edit.AddCommand(13, bind(&TKX_BarCalendar::JumpToBar));
    edit.AddCommand(15, bind(&TKX_BarCalendar::SetBarColor));
    edit.AddCommand(16, bind(&TKX_BarCalendar::AddRowBookmark));
    edit.AddCommand(25, bind(&TKX_BarCalendar::ChainSelectedBars));
    edit.AddCommand(26, bind(&TKX_BarCalendar::StartSiGeJoin));
    edit.AddCommand(27, bind(&TKX_BarCalendar::SiGeUngroup));

    TKX_PopupCaptionList &chart = m_chartCommands;
    chart.AddCommand(1, bind(&TKX_BarCalendar::CutBars));
    chart.AddCommand(2, bind(&TKX_BarCalendar::CopyBars));
    chart.AddCommand(3, bind(&TKX_BarCalendar::PasteBars));
    chart.AddCommand(4, bind(&TKX_BarCalendar::DeleteBars));
    chart.AddCommand(7, bind(&TKX_BarCalendar::DeleteBarsOnly));
    chart.AddCommand(8, bind(&TKX_BarCalendar::StartMultiJoin));
    chart.AddCommand(9, bind(&TKX_BarCalendar::UngroupSelected));
    chart.AddCommand(10, bind(&TKX_BarCalendar::StartGroupJoin));
    chart.AddCommand(11, bind(&TKX_BarCalendar::UngroupSelected));

    m_rowCommands.AddCommand(17, bind(&TKX_BarCalendar::ShowBarSettings));
    m_rowCommands.AddCommand(18, {});
    m_rowCommands.AddCommand(19, {});
    m_groupCommands.AddCommand(22, {});
    m_groupCommands.AddCommand(23, {});
    m_rulerCommands.AddCommand(24, {});
}

bool TKX_BarCalendar::CanChangePlan() const
{
    if (!m_document)
        return false;
    if (m_document->IsReadOnly()) {
        CurrentPrompt().Tell(pkInformation, kReadOnlyText);
        return false;
    }
    return true;
}

void TKX_BarCalendar::RefreshTail()
{
    if (!m_document)
        return;
    MarkShownChains();
    m_document->UpdateUnterGrouping();
    m_document->UpdateSiGeGrouping();
    Table().UpdateGridRows();
    m_document->NotifyBookAndShapeLists();
}

// ---- clipboard and deletion -----------------------------------------------------------------

bool TKX_BarCalendar::FreeMainBarsOfSelectedRows(TKX_CalendarLayer &layer, bool keepCoordination)
{
    std::vector<TKX_BarNode *> doomed;
    for (int i = 0; i < layer.SelectedRowCount(); ++i) {
        TKX_CalendarRow *row = layer.SelectedRow(i);
        if (!row || !row->HasBars())
            continue;
        TKX_BarNode *main = row->GetMainBar();
        if (!main || (keepCoordination && main->Kind == bkCoordination))
            continue;
        Table().ClearRowCells(row, false);
        if (!main->Expand)
            main->SetExpand(true);
        doomed.push_back(main);
    }
    if (!doomed.empty())
        m_hoverBar = nullptr;
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        layer.Bars().DeleteBar(*it);
    return !doomed.empty();
}

void TKX_BarCalendar::CutBars(QObject *)
{
    if (!CanChangePlan())
        return;
    TKX_BusyScope busy(*this);
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    {
        OneChange change(*m_document);
        Table().BeginTableUpdate();
        if (active->Bars().GetSelectedCount() == 0) {
            if (TKX_CalendarRow *row = Table().CurrentRowObject(); row && row->Layer() == active) {
                for (TKX_BarNode *bar : row->Bars()) {
                    if (bar->Kind != bkCoordination)
                        bar->SetSelected(true);
                }
            }
        }
        m_hoverBar = nullptr;
        change.Changed(TKX_PlanClipboard(*m_document).CutSelectedToClipboard());
        Repaint();
        Table().EndTableUpdate();
        RefreshTail();
    }
}

void TKX_BarCalendar::CopyBars(QObject *)
{
    if (!m_document)
        return;
    TKX_PlanClipboard(*m_document).CopySelectedToClipboard();
    m_document->NotifyBookAndShapeLists();
}

void TKX_BarCalendar::PasteBars(QObject *)
{
    if (!CanChangePlan())
        return;
    TKX_BusyScope busy(*this);
    OneChange change(*m_document);
    std::vector<TKX_BarNode *> pasted;
    // At the table's current row (the chart's own rows stand in only without a table).
    const int row = std::max(1, DocumentRowOf(Table().TableCurrentRow()));
    change.Changed(TKX_PlanClipboard(*m_document).PasteFromClipboard(row, pasted));
    RefreshTail();
    ShowPastedRows(pasted);
}

void TKX_BarCalendar::ShowPastedRows(const std::vector<TKX_BarNode *> &pasted)
{
    const TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (pasted.empty() || !active)
        return;
    int first = std::numeric_limits<int>::max();
    int last = 0;
    for (const TKX_BarNode *bar : pasted) {
        first = std::min(first, bar->Row);
        last = std::max(last, bar->Row);
    }
    // The table rows of the new rows are chosen as one block, from the first to the last.
    const std::vector<int> chosen(m_chosenGridRows.begin(), m_chosenGridRows.end());
    for (const int gridRow : chosen)
        SelectGridRow(gridRow, false);
    const int firstGridRow = m_document->GridRowOf(first, active->Index());
    const int lastGridRow = m_document->GridRowOf(last, active->Index());
    for (int gridRow = firstGridRow; gridRow <= lastGridRow; ++gridRow)
        SelectGridRow(gridRow, true);
    // ... and brought into view, from the block's first row on, when any of it lies outside.
    const int visible = std::max(m_visibleTableRows, PaintBoxHeight() / std::max(1, m_document->DefaultRowHeight()));
    if (firstGridRow < m_topRow || lastGridRow >= m_topRow + visible) {
        SetTopGridRow(std::max(1, firstGridRow));
        ScrollBoxChange(TKX_ScrollAxis::Vertical);
    }
}

void TKX_BarCalendar::DeleteBars(QObject *)
{
    if (!CanChangePlan())
        return;
    TKX_BusyScope busy(*this);
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    OneChange change(*m_document);
    Table().BeginTableUpdate();
    m_document->CollectSelectedRows();
    change.Changed(FreeMainBarsOfSelectedRows(*active, true));
    m_document->ClearRowSelections();
    Repaint();
    Table().EndTableUpdate();
    m_document->Recalculate(false);
    RefreshTail();
}

void TKX_BarCalendar::DeleteSelectedRows(QObject *)
{
    if (!CanChangePlan())
        return;
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    OneChange change(*m_document);
    Table().BeginTableUpdate();
    const bool otherLayersHaveBars = m_document->CollectSelectedRows();
    bool onlyThisLayer = false;
    bool all = false;
    if (active->SelectedRowCount() > 0) {
        onlyThisLayer = true;
        if (otherLayersHaveBars) {
            const QString text = QStringLiteral("Möchten Sie die Zeile nur in diesem Layer löschen ? ") +
                                 QStringLiteral("\r\n") +
                                 QStringLiteral("Zeile Nr.  : %1").arg(active->SelectedRow(0)->RowNum()) +
                                 QStringLiteral("\r\n") + QStringLiteral("Layer Name : %1").arg(active->Caption);
            switch (CurrentPrompt().Ask(pkWarning, text, pbYes | pbNo | pbAll, prNo)) {
            case prYes:
                break;
            case prAll:
                all = true;
                break;
            default:
                onlyThisLayer = false;
                break;
            }
        }
    }
    if (onlyThisLayer || all) {
        for (const auto &layer : m_document->Layers()) {
            if (layer->Category == latSollIstLayer || (!all && layer.get() != active))
                continue;
            change.Changed(FreeMainBarsOfSelectedRows(*layer, false));
        }
        if (all || !otherLayersHaveBars) {
            m_document->MoveSelectedRowsToEnd();
            change.Changed();
        }
    }
    m_document->ClearRowSelections();
    if (m_document->OnRowBookListChanged && !m_scrolling)
        m_document->OnRowBookListChanged(m_document);
    if (!m_joinPending)
        active->Bars().DeselectAll();
    Table().ClearGridSelection(-1, -1);
    m_document->UpdateUnterGrouping();
    m_document->UpdateSiGeGrouping();
    ChooseCurrentGridRow();
    // The current row moves to the first row whose main bar is selected.
    for (int r = 1; r <= active->GetRowCount(); ++r) {
        const TKX_BarNode *main = active->GetRow(r)->GetMainBar();
        if (main && main->Selected) {
            Table().SetTableCurrentRow(GridRowOf(r, active->Index()));
            break;
        }
    }
    Table().EndTableUpdate();
    SetGridRowsLocked(false);
    RefreshTail();
}

void TKX_BarCalendar::DeleteRowsOfBars(const std::vector<TKX_BarNode *> *bars, const std::vector<int> &rows)
{
    if (!bars || !m_document)
        return;
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    std::set<int> wanted;
    for (const TKX_BarNode *bar : *bars)
        wanted.insert(bar->Row);
    for (int row : rows) {
        if (const TKX_CalendarRow *object = active->GetRow(row); object && !object->HasBars())
            wanted.insert(row);
    }
    Table().ClearGridSelection(-1, -1);
    for (int row : wanted) {
        if (row >= 1 && row <= active->GetRowCount())
            SelectGridRow(GridRowOf(row, active->Index()));
    }
    DeleteSelectedRows(nullptr);
}

void TKX_BarCalendar::DeleteBarsOnly(QObject *)
{
    if (!CanChangePlan())
        return;
    TKX_BusyScope busy(*this);
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    OneChange change(*m_document);
    m_hoverBar = nullptr;
    {
        UpdatingScope updating(*m_document);
        Table().BeginTableUpdate();
        std::vector<TKX_CalendarRow *> rows;
        for (int g : m_chosenGridRows) {
            if (TKX_CalendarRow *row = m_document->GetRowAtGridRow(g))
                rows.push_back(row);
        }
        for (TKX_CalendarRow *row : rows) {
            if (TKX_BarNode *main = row->GetMainBar(); main && !main->Expand)
                main->SetExpand(true);
            const std::vector<TKX_BarNode *> bars = row->Bars();
            TKX_BarNodeItems &collection = row->Layer()->Bars();
            for (TKX_BarNode *bar : bars) {
                if (bar->Kind == bkCoordination)
                    break;
                change.Changed();
                if (HasOnlyEmptyTexts(*bar)) {
                    bar->SetParentBar(nullptr);
                    collection.DeleteBar(bar);
                    continue;
                }
                std::vector<TKX_BarNode *> children;
                row->Layer()->GetChildBars(bar, children, 1);
                for (TKX_BarNode *child : children) {
                    if (child->ParentBar == bar)
                        child->SetParentBar(nullptr);
                }
                bar->SetParentBar(nullptr);
                bar->SetBarStyle(bkUndated);
                bar->NoteList().Clear();
                bar->ClearField(QStringLiteral("FDatumStart"));
                bar->ClearField(QStringLiteral("FDatumEnde"));
                bar->BarTexts().ClearBarTexts();
                bar->BarTexts().AssignWithAllPositions(m_document->Profile().BarTexts());
                DeleteAllLinks(*bar);
            }
        }
    }
    m_document->Recalculate(false);
    Repaint();
    Table().EndTableUpdate();
    RefreshTail();
}

// ---- rows -----------------------------------------------------------------------------------

void TKX_BarCalendar::InsertRowsAtSelection()
{
    if (!CanChangePlan())
        return;
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    OneChange change(*m_document);
    SetGridRowsLocked(true);
    Table().BeginTableUpdate();
    m_document->CollectSelectedRows();
    // Runs of consecutive positions, each filled with as many empty rows above it; the
    // positions of the later runs move down by the rows inserted before them.
    std::vector<int> positions;
    // Rows are numbered by their list position (from 1).
    for (int i = 0; i < active->SelectedRowCount(); ++i)
        positions.push_back(active->SelectedRow(i)->RowNum() - 1);
    std::sort(positions.begin(), positions.end());
    int inserted = 0;
    size_t i = 0;
    while (i < positions.size()) {
        size_t j = i;
        while (j + 1 < positions.size() && positions[j + 1] == positions[j] + 1)
            ++j;
        const int from = positions[i] + inserted;
        const int to = positions[j] + inserted;
        m_document->InsertEmptyRows(from, to);
        inserted += to - from + 1;
        change.Changed();
        i = j + 1;
    }
    m_document->ClearRowSelections();
    if (m_document->OnRowBookListChanged && !m_scrolling)
        m_document->OnRowBookListChanged(m_document);
    if (!m_joinPending)
        active->Bars().DeselectAll();
    Table().ClearGridSelection(-1, -1);
    Table().EndTableUpdate();
    SetGridRowsLocked(false);
    Table().UpdateGridRows(false, true);
    // The bars of the chosen rows are selected (none are chosen after the insert), and the
    // current row is chosen.
    SelectBarsOfSelectedRows();
    ChooseCurrentGridRow();
}

void TKX_BarCalendar::InsertDocumentRows(int row, int extra)
{
    if (!m_document)
        return;
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    active->SelectRow(row + 1);
    m_document->InsertEmptyRows(row, row + extra);
    m_document->ClearRowSelections();
}

// ---- grouping -------------------------------------------------------------------------------

void TKX_BarCalendar::StartJoin(TKX_ChartEditMode mode)
{
    if (!CanChangePlan())
        return;
    m_editMode = mode;
    m_joinPending = true;
    if (SelectBarsOfSelectedRows() == 99999) {
        m_editMode = TKX_ChartEditMode::Idle;
        m_joinPending = false;
    }
    m_document->NotifyBookAndShapeLists();
}

void TKX_BarCalendar::StartMultiJoin(QObject *)
{
    StartJoin(TKX_ChartEditMode::JoinMulti);
}

void TKX_BarCalendar::StartGroupJoin(QObject *)
{
    StartJoin(TKX_ChartEditMode::JoinGroup);
}

void TKX_BarCalendar::StartSiGeJoin(QObject *)
{
    if (!CanChangePlan())
        return;
    m_editMode = TKX_ChartEditMode::SiGeTarget;
    m_joinPending = true;
    for (int g : m_chosenGridRows) {
        TKX_CalendarRow *row = m_document->GetRowAtGridRow(g);
        if (TKX_BarNode *main = row ? row->GetMainBar() : nullptr; main && !main->Selected)
            main->SetSelected(true);
    }
}

void TKX_BarCalendar::UngroupSelected(QObject *sender)
{
    if (!CanChangePlan())
        return;
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    const quint8 kind =
        sender && sender->objectName() == QLatin1String("acEditCollectUp") ? quint8(bkGroup) : quint8(bkMulti);
    OneChange change(*m_document);
    if (active->CollectSelectedRows() > 0) {
        for (int i = active->SelectedRowCount() - 1; i >= 0; --i) {
            TKX_BarNode *main = active->SelectedRow(i)->GetMainBar();
            if (!main || !main->ParentBar || main->ParentBar->Kind != kind)
                continue;
            main->SetParentBar(main->ParentBar->ParentBar);
            change.Changed();
        }
    }
    active->ClearRowSelection();
    Table().UpdateRowNumbers();
    Repaint();
    m_document->NotifyBookAndShapeLists();
}

void TKX_BarCalendar::SiGeUngroup(QObject *)
{
    if (!CanChangePlan())
        return;
    OneChange change(*m_document);
    for (auto it = m_chosenGridRows.rbegin(); it != m_chosenGridRows.rend(); ++it) {
        TKX_CalendarRow *row = m_document->GetRowAtGridRow(*it);
        if (!row)
            continue;
        for (TKX_BarNode *bar : row->Bars()) {
            const QString activity = bar->GetValueTextByLink(blkActivity, false);
            if (activity.isEmpty())
                continue;
            bar->SetValueByLink(blkSiGeTrade, activity);
            if (bar->SiGeParent() && bar->SiGeParent()->SiGeParent())
                bar->SetSiGeParent(bar->SiGeParent()->SiGeParent());
            change.Changed();
        }
    }
    m_document->UpdateUnterGrouping();
    m_document->UpdateSiGeGrouping();
    Table().UpdateGridRows();
    Repaint();
}

bool TKX_BarCalendar::CanUngroupFrom(int kind)
{
    if (!m_document)
        return false;
    auto passes = [kind](const TKX_BarNode *bar) {
        return bar && bar->ParentBar && bar->ParentBar->Kind == kind && bar->ParentBar->Expand;
    };
    if (!m_chosenGridRows.empty()) {
        for (int g : m_chosenGridRows) {
            if (const TKX_CalendarRow *row = m_document->GetRowAtGridRow(g)) {
                if (std::any_of(row->Bars().begin(), row->Bars().end(), passes))
                    return true;
            }
        }
        return false;
    }
    TKX_BarNode *bar = m_rowCommands.PopupBar;
    if (!passes(bar))
        return false;
    SelectGridRow(GridRowOf(bar->Row, bar->GetLayerIndex()));
    return true;
}

bool TKX_BarCalendar::CanGroupInto()
{
    if (!m_document)
        return false;
    if (!m_chosenGridRows.empty()) {
        const TKX_CalendarRow *row = m_document->GetRowAtGridRow(*m_chosenGridRows.begin());
        if (!row)
            return false;
        const TKX_BarNode *main = row->GetMainBar();
        return !main || main->Kind != bkCoordination;
    }
    TKX_BarNode *bar = m_rowCommands.PopupBar;
    if (!bar || bar->Kind == bkCoordination)
        return false;
    SelectGridRow(GridRowOf(bar->Row, bar->GetLayerIndex()));
    return true;
}

// ---- dates and bar settings -----------------------------------------------------

void TKX_BarCalendar::MoveDates(QObject *)
{
    if (!CanChangePlan())
        return;
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    if (!active)
        return;
    TKX_BarNode *bar = active->Bars().GetEarliestSelected();
    if (!bar) {
        for (int g : m_chosenGridRows) {
            TKX_CalendarRow *row = m_document->GetRowAtGridRow(g);
            TKX_BarNode *main = row && row->Layer() == active ? row->GetMainBar() : nullptr;
            if (main && main->Kind != bkCoordination) {
                bar = main;
                bar->SetSelected(true);
                break;
            }
        }
    }
    if (!bar)
        return;
    TDateTime newStart = bar->StartDate;
    bool cancel = false;
    if (OnTerminChange)
        OnTerminChange(bar->StartDate, newStart, cancel);
    if (cancel)
        return;
    OneChange change(*m_document);
    active->PlanShift = true;
    change.Changed(active->MoveSelectionTo(newStart) != 0);
}

void TKX_BarCalendar::JumpToBar(QObject *)
{
    if (!m_document)
        return;
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    TKX_BarNode *bar = active ? active->Bars().GetFirstSelected() : nullptr;
    if (!bar) {
        if (TKX_CalendarRow *row = Table().CurrentRowObject())
            bar = row->GetMainBar();
    }
    if (bar)
        ScrollToBar(bar);
}

void TKX_BarCalendar::SetBarColor(QObject *)
{
    if (!CanChangePlan())
        return;
    std::vector<TKX_BarNode *> bars;
    m_document->GetSelectedBars(bars);
    TKX_BarNode *first = bars.empty() ? m_hoverBar : bars.front();
    if (!first)
        return;
    TColor color = first->Color;
    if (OnColorChange)
        OnColorChange(color);
    if (color != first->Color || (!bars.empty() && std::any_of(bars.begin(), bars.end(), [color](const TKX_BarNode *b) {
                                      return b->Color != color;
                                  }))) {
        OneChange change(*m_document);
        if (bars.empty())
            bars.push_back(first);
        for (TKX_BarNode *bar : bars) {
            if (bar->Color != color) {
                bar->SetColor(color);
                change.Changed();
            }
        }
    }
    Repaint();
}

void TKX_BarCalendar::AddRowBookmark(QObject *)
{
    if (!CanChangePlan())
        return;
    const int row = DocumentRowOf(m_currentGridRow);
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    const TKX_CalendarRow *object = active ? active->GetRow(row) : nullptr;
    if (!object || object->BookMark)
        return;
    OneChange change(*m_document);
    change.Changed(m_document->RowBookMarks().AddBookmark(QString(), row, row, -1, false));
    Table().RefreshTable();
    Repaint();
}

void TKX_BarCalendar::ChainSelectedBars(QObject *sender)
{
    if (!CanChangePlan())
        return;
    std::vector<TKX_BarNode *> bars;
    for (int g : m_chosenGridRows) {
        if (const TKX_CalendarRow *row = m_document->GetRowAtGridRow(g))
            bars.insert(bars.end(), row->Bars().begin(), row->Bars().end());
    }
    if (bars.size() < 2)
        return;
    TKX_LinkType type = TKX_LinkType::EndStart;
    bool forward = true;
    if (const auto *parameters = dynamic_cast<const TKX_LinkedObject *>(sender)) {
        type = parameters->LinkType;
        forward = parameters->Forward;
    }
    OneChange change(*m_document);
    {
        UpdatingScope updating(*m_document);
        Table().BeginTableUpdate();
        m_document->ChainBars(bars, type, forward);
        Table().EndTableUpdate();
    }
    change.Changed();
}

void TKX_BarCalendar::ShowBarSettings(QObject *)
{
    if (!m_document)
        return;
    TKX_CalendarLayer *active = m_document->GetActiveLayer();
    std::vector<TKX_BarNode *> bars;
    if (active) {
        for (const auto &bar : active->Bars()) {
            if (bar->Selected)
                bars.push_back(bar.get());
        }
    }
    if (!m_hoverBar && bars.empty())
        return;
    if (!m_hoverBar) {
        if (TKX_CalendarRow *row = Table().CurrentRowObject())
            m_hoverBar = row->GetMainBar();
    }
    if (OnSettingChange)
        OnSettingChange(bars, m_hoverBar);
}
