#include "document/bars/bar_node_items.h"

#include "calendar/day_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_services.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field_list.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/profiles/profil_def.h"
#include "document/scheduling/bar_links.h"
#include "document/scheduling/link_checks_held.h"
#include "document/scheduling/link_services.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_helpers.h"
#include "platform/release_later.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <unordered_set>

namespace
{
TKX_NullLinkServices &nullLinkServices()
{
    static TKX_NullLinkServices services;
    return services;
}
TKX_NullBarServices &nullBarServices()
{
    static TKX_NullBarServices services;
    return services;
}
} // namespace

TKX_BarNodeItems::TKX_BarNodeItems(TKX_CalendarLayer *layer) : m_layer(layer) {}

TKX_BarNodeItems::~TKX_BarNodeItems()
{
    ClearBars();
}

TKX_LinkServices &TKX_BarNodeItems::LinkServices() const
{
    return m_linkServices ? *m_linkServices : nullLinkServices();
}

TKX_BarServices &TKX_BarNodeItems::BarServices() const
{
    return m_barServices ? *m_barServices : nullBarServices();
}

TKX_DayList *TKX_BarNodeItems::DayList() const
{
    if (m_dayList)
        return m_dayList;
    TKX_BarDocument *document = m_layer ? m_layer->GetDocument() : nullptr;
    return document ? document->DayList() : nullptr;
}

TKX_BarNode *TKX_BarNodeItems::AddBar()
{
    return AddBarMadeApart(MakeBarApart());
}

std::unique_ptr<TKX_BarNode> TKX_BarNodeItems::MakeBarApart()
{
    return MakeBarApart(NewBarDefaults());
}

TKX_NewBarDefaults TKX_BarNodeItems::NewBarDefaults() const
{
    TKX_NewBarDefaults defaults;
    TKX_BarDocument *document = m_layer ? m_layer->GetDocument() : nullptr;
    if (m_layer) {
        const bool active = document && document->GetActiveLayer() == m_layer;
        defaults.RowHeight = active ? m_layer->ActRowHeight() : m_layer->PasRowHeight();
        defaults.Color = m_layer->ColStandardbalken;
        defaults.ShowBuffer = m_layer->ShowBuffer();
        defaults.ShowMultiBarText = m_layer->ShowMultiText();
    }
    if (document) {
        TKX_ProfilDef &profile = document->Profile();
        defaults.Currency = document->Currency;
        defaults.Document = document;
        defaults.Profile = &profile;
        defaults.Columns = document->FieldValueShares().LayoutOf(profile);
        defaults.BarTexts = BarTextTemplateOf(profile.BarTexts(), &document->FieldValueShares());
    }
    return defaults;
}

std::unique_ptr<TKX_BarNode> TKX_BarNodeItems::MakeBarApart(const TKX_NewBarDefaults &defaults)
{
    auto bar = std::make_unique<TKX_BarNode>(*this);
    bar->InitOwnFields(defaults);
    return bar;
}

TKX_BarNode *TKX_BarNodeItems::AddBarMadeApart(std::unique_ptr<TKX_BarNode> bar, double serial)
{
    TKX_BarNode *raw = bar.get();
    StructureChanged();
    raw->m_index = Count();
    m_items.push_back(std::move(bar));
    raw->JoinCollection(serial);
    return raw;
}

TKX_BarNode *TKX_BarNodeItems::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

int TKX_BarNodeItems::IndexOfBar(const TKX_BarNode *bar) const
{
    if (!bar || &bar->Collection() != this)
        return -1;
    const int index = bar->Index();
    return (index >= 0 && index < Count() && m_items[static_cast<size_t>(index)].get() == bar) ? index : -1;
}

void TKX_BarNodeItems::DeleteBar(TKX_BarNode *bar)
{
    const int index = IndexOfBar(bar);
    if (index < 0)
        return;
    StructureChanged();
    // The bar unties itself while it still stands in the list (it asks the layer about its
    // siblings); only then does the list let go of it.
    bar->UntieFromOthers();
    if (CurrentBar == bar)
        CurrentBar = nullptr;
    std::unique_ptr<TKX_BarNode> owned = std::move(m_items[static_cast<size_t>(index)]);
    owned.reset();
    m_items.erase(m_items.begin() + index);
    m_childIndexValid = false;
    for (int i = index; i < Count(); ++i)
        m_items[static_cast<size_t>(i)]->m_index = i;
}

void TKX_BarNodeItems::ClearBars(bool releaseLater)
{
    m_clearing = true;
    StructureChanged();
    CurrentBar = nullptr;
    LeaveRows();
    std::vector<std::unique_ptr<TKX_BarNode>> untied;
    if (releaseLater)
        untied.reserve(m_items.size());
    while (!m_items.empty()) {
        m_items.back()->UntieFromOthers();
        std::unique_ptr<TKX_BarNode> owned = std::move(m_items.back());
        // An object of Qt's that a bar owns belongs to this thread and goes here.
        if (releaseLater && !owned->OwnsNodeObject())
            untied.push_back(std::move(owned));
        owned.reset();
        m_items.pop_back();
    }
    if (!untied.empty())
        TKX_ReleaseLater::Free(std::move(untied));
    m_serials.clear();
    m_serialRun.Clear();
    m_serialSearch.valid = false;
    m_heldGroups.clear();
    std::vector<quint32>().swap(m_childSlots);
    m_memberLists.clear();
    m_memberListsUsed = 0;
    m_foreignChildren.clear();
    m_childIndexValid = false;
    m_journal.clear();
    m_journaled.Clear();
    m_clearing = false;
    if (m_layer)
        m_layer->GetChart().Canvas().Repaint();
}

void TKX_BarNodeItems::LeaveRows()
{
    // Nothing to take out, or no rows left (the layer goes and has let go of them already).
    if (!m_layer || m_items.empty() || m_layer->GetRowCount() == 0)
        return;
    const int rowCount = m_layer->GetRowCount();
    // The layer's rows list the bars of its two collections only: while the other one is
    // empty, every row's list is emptied without reading a bar.
    const TKX_BarNodeItems &other = &m_layer->Bars() == this ? m_layer->SnapshotBars() : m_layer->Bars();
    if (other.Count() == 0) {
        for (int row = 1; row <= rowCount; ++row)
            if (TKX_CalendarRow *calendarRow = m_layer->GetRow(row))
                calendarRow->ClearBars();
        return;
    }
    // The rows the bars stand in: their own, the one they are drawn in, their parent's.
    std::vector<bool> touched(size_t(rowCount) + 1, false);
    auto touch = [&](int row) {
        if (row >= 1 && row <= rowCount)
            touched[size_t(row)] = true;
    };
    for (const auto &bar : m_items) {
        touch(bar->Row);
        touch(bar->DisplayRow);
        if (bar->ParentBar)
            touch(bar->ParentBar->Row);
    }
    // A row usually holds bars of this collection only and is emptied at once; the layer's
    // other collection (the snapshot's) may share it, and then only this one's bars leave.
    const auto ours = [this](const TKX_BarNode *bar) { return &bar->Collection() == this; };
    for (int row = 1; row <= rowCount; ++row) {
        TKX_CalendarRow *calendarRow = touched[size_t(row)] ? m_layer->GetRow(row) : nullptr;
        if (!calendarRow)
            continue;
        const std::vector<TKX_BarNode *> &bars = calendarRow->Bars();
        if (std::all_of(bars.begin(), bars.end(), ours)) {
            calendarRow->ClearBars();
            continue;
        }
        const std::vector<TKX_BarNode *> standing = bars;
        for (TKX_BarNode *bar : standing)
            if (ours(bar))
                calendarRow->RemoveBar(bar);
    }
}

void TKX_BarNodeItems::RegisterSerial(TKX_BarNode *bar, double serial)
{
    if (m_serialRun.Append(serial, bar))
        return;
    m_hashedGreatest = m_serials.empty() ? serial : std::max(m_hashedGreatest, serial);
    m_serials.emplace(serial, bar);
}

void TKX_BarNodeItems::UnregisterSerial(TKX_BarNode *bar, double serial)
{
    if (m_serialRun.Remove(serial, bar)) {
        m_serialSearch.valid = false;
        return;
    }
    if (m_serials.empty())
        return;
    auto range = m_serials.equal_range(serial);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == bar) {
            m_serials.erase(it);
            m_serialSearch.valid = false;
            return;
        }
    }
}

double TKX_BarNodeItems::NextFreeSerial(double start)
{
    int pass = 0;
    double candidate = start;
    if (m_serialSearch.valid && m_serialSearch.start == start) {
        // Every candidate up to the remembered one is taken (none was given up since), so the
        // walk goes on from there and ends where a walk from the start would end.
        pass = m_serialSearch.pass;
        candidate = m_serialSearch.candidate;
    }
    while (true) {
        ++pass;
        if (!IsSerialUsed(candidate))
            break;
        candidate += pass * 0.000005;
    }
    m_serialSearch = {true, start, pass - 1, candidate};
    return candidate;
}

void TKX_BarNodeItems::SwapWithPrevious(int index)
{
    if (index <= 0 || index >= Count())
        return;
    StructureChanged();
    std::swap(m_items[static_cast<size_t>(index)], m_items[static_cast<size_t>(index - 1)]);
    m_items[static_cast<size_t>(index)]->m_index = index;
    m_items[static_cast<size_t>(index - 1)]->m_index = index - 1;
    if (size_t(index - 1) < m_childSlots.size()) {
        m_childSlots.resize(std::max(m_childSlots.size(), m_items.size()));
        std::swap(m_childSlots[size_t(index)], m_childSlots[size_t(index - 1)]);
    }
}

// ---- lookups --------------------------------------------------------------------------------

TKX_BarNode *TKX_BarNodeItems::FindByRow(int row) const
{
    for (const auto &bar : m_items)
        if (bar->Row == row)
            return bar.get();
    return nullptr;
}

TKX_BarNode *TKX_BarNodeItems::FindBySerial(double serial) const
{
    TKX_BarNode *first = nullptr;
    const auto take = [&first](TKX_BarNode *bar) {
        if (!first || bar->Index() < first->Index())
            first = bar;
        return false;
    };
    m_serialRun.Visit(serial, take);
    auto range = m_serials.equal_range(serial);
    for (auto it = range.first; it != range.second; ++it)
        take(it->second);
    return first;
}

TKX_BarNode *TKX_BarNodeItems::GetEarliestBar() const
{
    TKX_BarNode *earliest = nullptr;
    for (const auto &bar : m_items) {
        if (bar->StartDate >= 100000.0 || DateOf(bar->StartDate) == 0)
            continue;
        if (!earliest || bar->StartDate < earliest->StartDate)
            earliest = bar.get();
    }
    return earliest;
}

int TKX_BarNodeItems::GetCoordinationRow() const
{
    for (const auto &bar : m_items)
        if (bar->Kind == bkCoordination)
            return bar->Row;
    return 0;
}

void TKX_BarNodeItems::ReleaseSpareRoom()
{
    m_items.shrink_to_fit();
    m_serialRun.ShrinkToFit();
}

void TKX_BarNodeItems::EndUpdate()
{
    if (m_updateCount > 0)
        --m_updateCount;
    if (m_updateCount == 0 && m_layer)
        m_layer->GetChart().Canvas().Repaint();
}

// ---- day registrations ----------------------------------------------------------------------

std::vector<TKX_BarNode *> TKX_BarNodeItems::BarsOnDay(TDateTime day) const
{
    const qint64 date = static_cast<qint64>(DateOf(day));
    std::vector<TKX_BarNode *> bars;
    for (const auto &bar : m_items)
        if (bar->m_firstRegisteredDay <= date && date <= bar->m_lastRegisteredDay)
            bars.push_back(bar.get());
    std::sort(bars.begin(), bars.end(),
              [](const TKX_BarNode *a, const TKX_BarNode *b) { return a->m_dayStamp < b->m_dayStamp; });
    return bars;
}

int TKX_BarNodeItems::RegisteredDayCount() const
{
    // The registered spans by their first day; the days they cover together are counted once.
    std::vector<std::pair<qint64, qint64>> spans;
    for (const auto &bar : m_items)
        if (bar->m_firstRegisteredDay <= bar->m_lastRegisteredDay)
            spans.emplace_back(bar->m_firstRegisteredDay, bar->m_lastRegisteredDay);
    std::sort(spans.begin(), spans.end());
    qint64 count = 0;
    qint64 covered = std::numeric_limits<qint64>::min(); // the last day counted
    for (const auto &[first, last] : spans) {
        const qint64 from = std::max(first, covered + 1);
        if (last >= from) {
            count += last - from + 1;
            covered = last;
        }
    }
    return int(count);
}

// ---- journal of date changes ----------------------------------------------------------------

void TKX_BarNodeItems::OpenJournal()
{
    ++m_journalDepth;
}

void TKX_BarNodeItems::CloseJournal()
{
    if (m_journalDepth > 0 && --m_journalDepth == 0) {
        m_journal.clear();
        m_journaled.Clear();
        m_journalLinked = 0;
    }
}

void TKX_BarNodeItems::RecordDates(TKX_BarNode *bar)
{
    if (m_journalDepth == 0)
        return;
    bool &journaled = m_journaled.At(bar);
    if (journaled)
        return;
    journaled = true;
    if (!bar->InLinks.empty() || !bar->OutLinks.empty())
        ++m_journalLinked;
    m_journal.push_back(
        {bar, bar->StartDate, bar->EndDate, bar->Duration, bar->DurationMinutes, bar->DurationType});
}

void TKX_BarNodeItems::ForgetJournalOf(const TKX_BarNode *bar)
{
    bool *journaled = m_journaled.Find(bar);
    if (!journaled || !*journaled)
        return;
    *journaled = false;
    m_journal.erase(std::remove_if(m_journal.begin(), m_journal.end(),
                                   [bar](const DateState &state) { return state.bar == bar; }),
                    m_journal.end());
}

void TKX_BarNodeItems::RestoreJournal()
{
    const std::vector<DateState> journal = std::move(m_journal);
    m_journal.clear();
    m_journaled.Clear();
    for (auto it = journal.rbegin(); it != journal.rend(); ++it) {
        TKX_BarNode *bar = it->bar;
        LinkServices().NoteDatesChanging(*bar);
        bar->StartDate = it->start;
        bar->EndDate = it->end;
        bar->Duration = it->duration;
        bar->DurationMinutes = it->minutes;
        bar->DurationType = it->durationType;
    }
    for (const DateState &state : journal)
        state.bar->DatesRestored();
}

// ---- group spans held -----------------------------------------------------------------------

bool TKX_BarNodeItems::DeferGroupSpan(TKX_BarNode *group)
{
    // Only a group whose dates nothing else reads while its members move: its links would place
    // its successors, a coordination bar would take its dates, a group that moves or asks the
    // user itself must stand where its members put it at each step.
    if (m_groupSpansHeld == 0 || !group || group->Kind != bkGroup || IndexOfBar(group) < 0 ||
        !group->InLinks.empty() || !group->OutLinks.empty() || group->CoordinationBar || group->Selected ||
        !group->Propagate || group->InGroupMove || group->AskUser)
        return false;
    if (std::find(m_heldGroups.begin(), m_heldGroups.end(), group) == m_heldGroups.end())
        m_heldGroups.push_back(group);
    return true;
}

void TKX_BarNodeItems::ForgetHeldGroup(const TKX_BarNode *bar)
{
    m_heldGroups.erase(std::remove(m_heldGroups.begin(), m_heldGroups.end(), bar), m_heldGroups.end());
}

void TKX_BarNodeItems::ReleaseGroupSpans()
{
    if (m_groupSpansHeld == 0 || --m_groupSpansHeld > 0)
        return;
    // A group taking its span may move its own group in turn: that one takes its span at once.
    while (!m_heldGroups.empty()) {
        TKX_BarNode *group = m_heldGroups.front();
        m_heldGroups.erase(m_heldGroups.begin());
        group->TakeSpanOfMovedMembers();
    }
}

// ---- hit test -------------------------------------------------------------------------------

namespace
{
bool PointInRect(const QRect &rect, int x, int y)
{
    return x >= rect.left() && x < rect.right() && y >= rect.top() && y < rect.bottom();
}

bool DateHits(const TKX_BarNode *bar, TDateTime date)
{
    if (HasTimePart(date))
        return bar->StartDate <= date && date <= bar->EndDate;
    return DateOf(bar->StartDate) <= date && date <= DateOf(bar->EndDate);
}
// A bar of the row hit by the date: a closed multi bar only when all its children's rows are
// folded.
bool RowDateHits(const TKX_BarNode *bar, TDateTime date)
{
    const bool closedMulti = bar->Kind == bkMulti && !bar->Expand;
    return closedMulti ? (bar->IsFolded() && DateHits(bar, date)) : DateHits(bar, date);
}

void DropTimeSpaceBars(std::vector<TKX_BarNode *> &list)
{
    if (list.size() > 1)
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const TKX_BarNode *bar) { return bar->Kind == bkTimeSpace; }),
                   list.end());
}
} // namespace

TKX_BarNode *TKX_BarNodeItems::FindBarAt(int row, std::vector<TKX_BarNode *> *list, TDateTime date,
                                         TDateTime date2, int x, int y) const
{
    if ((date == 0 && date2 == 0 && row == 0) || m_items.empty())
        return nullptr;
    TKX_BarDocument *document = m_layer ? m_layer->GetDocument() : nullptr;
    const TKX_DayList *days = DayList();
    const bool haveDays = days && !days->IsEmpty();
    const int index1 = (haveDays && date != 0) ? days->IndexOfDate(date) : -1;
    const int index2 = (haveDays && date2 != 0) ? days->IndexOfDate(date2) : -1;
    TKX_BarNode *result = nullptr;
    auto rowFolded = [this](const TKX_BarNode *bar) {
        const TKX_CalendarRow *row = m_layer ? m_layer->GetRow(bar->Row) : nullptr;
        return row && row->Folded;
    };
    auto addOnce = [list](TKX_BarNode *bar) {
        if (bar && std::find(list->begin(), list->end(), bar) == list->end())
            list->push_back(bar);
    };

    if (index1 < 0 || index2 < 0) {
        const TKX_CalendarRow *rowObject = m_layer ? m_layer->GetRow(row) : nullptr;
        if (rowObject) {
            for (TKX_BarNode *bar : rowObject->Bars()) {
                if (bar->Row != row && bar->DisplayRow != row)
                    continue;
                if (bar->Kind == bkMulti && !bar->Expand)
                    continue;
                if (!list)
                    return bar;
                if (!result)
                    result = bar;
                if (&bar->Collection() == this)
                    addOnce(bar);
                else if (rowFolded(bar))
                    addOnce(bar->ParentBar);
            }
        }
    } else if (index1 == index2 && row >= 1) {
        const TDateTime day = days->GetDay(index1)->Date;
        const bool usePoint = x > 0 && y > 0;
        // The day's registrations of every layer, layers in index order.
        std::vector<const TKX_BarNodeItems *> collections;
        if (document) {
            for (const auto &layer : document->Layers())
                collections.push_back(&layer->Bars());
        } else {
            collections.push_back(this);
        }
        for (const TKX_BarNodeItems *collection : collections) {
            for (TKX_BarNode *bar : collection->BarsOnDay(day)) {
                bool hit = false;
                bool pointHit = false;
                if (usePoint && PointInRect(bar->Geometry.BarRect, x, y) && bar->IsDrawable()) {
                    hit = pointHit = true;
                } else if (bar->Row == row || bar->DisplayRow == row) {
                    hit = RowDateHits(bar, date);
                }
                if (!hit)
                    continue;
                if (!list)
                    return bar;
                if (!result)
                    result = bar;
                const bool foreign = &bar->Collection() != this;
                if (!pointHit && (foreign || rowFolded(bar))) {
                    if (rowFolded(bar))
                        addOnce(bar->ParentBar);
                } else {
                    addOnce(bar);
                }
            }
        }
    }
    if (list)
        DropTimeSpaceBars(*list);
    return result;
}

void TKX_BarNodeItems::FindRowBarsAt(int row, TDateTime date, std::vector<TKX_BarNode *> &list) const
{
    if (row < 1 || date == 0 || m_items.empty() || !m_layer)
        return;
    const TKX_BarDocument *document = m_layer->GetDocument();
    auto rowFolded = [this](const TKX_BarNode *bar) {
        const TKX_CalendarRow *own = m_layer->GetRow(bar->Row);
        return own && own->Folded;
    };
    auto addOnce = [&list](TKX_BarNode *bar) {
        if (bar && std::find(list.begin(), list.end(), bar) == list.end())
            list.push_back(bar);
    };
    auto visit = [&](const TKX_CalendarLayer &layer) {
        const TKX_CalendarRow *rowObject = layer.GetRow(row);
        if (!rowObject)
            return;
        for (TKX_BarNode *bar : rowObject->Bars()) {
            // Each bar counts with its own layer's row.
            if (&bar->Collection() != &layer.Bars() || (bar->Row != row && bar->DisplayRow != row) ||
                !RowDateHits(bar, date))
                continue;
            if (&bar->Collection() != this || rowFolded(bar)) {
                if (rowFolded(bar))
                    addOnce(bar->ParentBar);
            } else {
                addOnce(bar);
            }
        }
    };
    if (document) {
        for (const auto &layer : document->Layers())
            visit(*layer);
    } else {
        visit(*m_layer);
    }
    DropTimeSpaceBars(list);
}

// ---- selection ------------------------------------------------------------------------------

void TKX_BarNodeItems::SelectAll()
{
    const bool wasBulk = BulkSelecting;
    BulkSelecting = true;
    for (const auto &bar : m_items)
        bar->SetSelected(true);
    BulkSelecting = wasBulk;
}

void TKX_BarNodeItems::UnselectCurrent()
{
    if (!CurrentBar)
        return;
    TKX_BarNode *bar = CurrentBar;
    if (m_layer)
        if (TKX_CalendarRow *row = m_layer->GetRow(bar->Row))
            row->Mark = false;
    bar->SetSelected(false);
    CurrentBar = nullptr;
}

void TKX_BarNodeItems::DeselectAll()
{
    for (const auto &bar : m_items) {
        if (!bar->Selected)
            continue;
        CurrentBar = bar.get();
        UnselectCurrent();
    }
    CurrentBar = nullptr;
}

TKX_BarNode *TKX_BarNodeItems::GetFirstSelected() const
{
    for (const auto &bar : m_items)
        if (bar->Selected)
            return bar.get();
    return nullptr;
}

int TKX_BarNodeItems::GetSelectedCount() const
{
    return static_cast<int>(
        std::count_if(m_items.begin(), m_items.end(), [](const auto &bar) { return bar->Selected; }));
}

TKX_BarNode *TKX_BarNodeItems::GetEarliestSelected() const
{
    TKX_BarNode *earliest = nullptr;
    TDateTime start = 10000000.0;
    for (const auto &bar : m_items) {
        if (!bar->Selected || bar->Kind == bkUndated || bar->Kind == bkCoordination)
            continue;
        if (bar->StartDate < start) {
            start = bar->StartDate;
            earliest = bar.get();
        }
    }
    return earliest;
}

TKX_BarNode *TKX_BarNodeItems::GetLatestSelected() const
{
    TKX_BarNode *latest = nullptr;
    TDateTime end = 0;
    for (const auto &bar : m_items) {
        if (!bar->Selected || bar->Kind == bkUndated || bar->Kind == bkCoordination)
            continue;
        if (bar->EndDate > end) {
            end = bar->EndDate;
            latest = bar.get();
        }
    }
    return latest;
}

bool TKX_BarNodeItems::HasSelectedCalendarDayBar() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const auto &bar) {
        return bar->Selected && bar->DurationType == TKX_DurationType::CalendarDays;
    });
}

TKX_ScheduleResult TKX_BarNodeItems::MoveSelectedBars(int rowOffset, int moveMode, double days, int moveFlags,
                                                      TKX_DurationType durationType,
                                                      const std::vector<TKX_BarNode *> *selected)
{
    TKX_BarDocument *document = m_layer ? m_layer->GetDocument() : nullptr;
    if (!document || !m_layer)
        return {};
    TKX_ChartHost &chart = document->Chart();
    const TKX_DayList *dayList = DayList();
    // A member the move carries asks for its group's cells each time: every row is written
    // once, when all have moved (after the checks below).
    TKX_BarCellsHeld cells(chart.Table(), rowOffset == 0);
    // The same for its group's span when only dates move: a group of many moved members takes
    // it once, after the successors outside the selection followed.
    std::optional<TKX_GroupSpansHeld> spans;
    if (rowOffset == 0)
        spans.emplace(*this);
    // The selected bars move by the same days each, not once more through the links among
    // them; their successors outside the selection follow once all have moved.
    TKX_LinkChecksHeld held(*document, true);

    auto newStartOf = [&](const TKX_BarNode *bar) {
        if (durationType == TKX_DurationType::CalendarDays || !dayList)
            return bar->StartDate + days;
        const int whole = static_cast<int>(RoundValue(days));
        return dayList->IncDays(whole, durationType, bar->StartDate);
    };
    // Each move starts afresh; the first refusal among them is the answer.
    TKX_ScheduleResult result;
    auto move = [&](TKX_BarNode &bar, TDateTime newStart) {
        const TKX_MoveResult moved =
            LinkServices().MoveWithSuccessors(bar, {.Date = newStart,
                                                    .Direction = TKX_MoveDirection(moveMode),
                                                    .Snap = moveFlags != 0,
                                                    .Mode = TKX_MoveMode::Interactive});
        if (result.IsDone())
            result = moved.Result;
        held.Moved(bar);
    };
    // The rows are handled from the top. A move of dates alone changes the row of no bar of
    // this layer that waits for its turn (a counterpart that follows its bar's row stands on
    // another layer): only the rows that hold a selected bar are visited. With a row offset
    // every row is, as a bar moved down is met again further down.
    std::vector<int> rows;
    // A move of dates alone selects no bar: the bars selected before it that are still selected
    // are those the whole collection holds selected after it, unless a bar came or went.
    std::vector<TKX_BarNode *> selectedBars;
    const quint64 structure = StructureStamp();
    if (rowOffset != 0) {
        int maxRow = 0;
        for (const auto &bar : m_items)
            maxRow = std::max(maxRow, bar->Row);
        rows.resize(size_t(maxRow));
        std::iota(rows.begin(), rows.end(), 1);
    } else {
        if (!selected) {
            for (const auto &bar : m_items)
                if (bar->Selected)
                    selectedBars.push_back(bar.get());
            selected = &selectedBars;
        }
        for (const TKX_BarNode *bar : *selected)
            if (bar->Row >= 1)
                rows.push_back(bar->Row);
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }
    std::vector<TKX_BarNode *> remembered;
    // Each bar is handled once: a group or multi bar stays selected and, moved down by the row
    // offset, would otherwise be met again in its new row and moved once more.
    std::unordered_set<const TKX_BarNode *> handled;
    for (const int rowNum : rows) {
        TKX_CalendarRow *row = m_layer->GetRow(rowNum);
        if (!row)
            continue;
        // Bars may leave the row's list while they are handled: re-read it after each one.
        while (true) {
            TKX_BarNode *bar = nullptr;
            for (TKX_BarNode *candidate : row->Bars())
                if (candidate->Selected && handled.count(candidate) == 0) {
                    bar = candidate;
                    break;
                }
            if (!bar)
                break;
            handled.insert(bar);
            const TDateTime newStart = newStartOf(bar);
            if (rowOffset != 0) {
                chart.Table().ClearRowCells(row, false);
                if (bar->Row + rowOffset > 0)
                    bar->SetRow(bar->Row + rowOffset);
            }
            if (days != 0 && bar->StartDate > 0 && bar->EndDate > 0 && bar->Kind != bkUndated &&
                !(bar->ParentBar && bar->ParentBar->Selected) && !HasFixingInLink(*bar))
                move(*bar, newStart);
            bar->Moving = false;
            remembered.push_back(bar);
            if (bar->Kind != bkGroup && bar->Kind != bkMulti)
                bar->Selected = false;
        }
    }
    if (rowOffset != 0) {
        const int count = m_layer->GetRowCount();
        auto pass = [&](int rowNum) {
            TKX_CalendarRow *row = m_layer->GetRow(rowNum);
            const int target = rowNum + rowOffset;
            if (row && row->Mark && target >= 1 && target <= count) {
                row->Mark = false;
                m_layer->GetRow(target)->Mark = true;
            }
        };
        if (rowOffset < 0)
            for (int r = 1; r <= count; ++r)
                pass(r);
        else
            for (int r = count; r >= 1; --r)
                pass(r);
    }
    auto followSelected = [&](TKX_BarNode &bar) {
        if (bar.Selected) {
            BarServices().LinkCounterparts(bar);
            chart.Table().UpdateRowCellsAllLayers(&bar);
        }
    };
    if (rowOffset != 0 || StructureStamp() != structure)
        for (const auto &bar : m_items)
            followSelected(*bar);
    else
        for (TKX_BarNode *bar : *selected)
            followSelected(*bar);
    for (TKX_BarNode *bar : remembered) {
        chart.Table().UpdateBarCells(bar);
        bar->Selected = true;
    }
    held.Release();
    if (spans)
        spans->Release();
    if (result.IsDone())
        result = LinkServices().Result();
    // The refusal ends with this action: it is answered as the result.
    LinkServices().ClearRefusal();
    return result;
}

// ---- hierarchy ------------------------------------------------------------------------------

std::vector<TKX_BarNode *> *TKX_BarNodeItems::MembersOf(const TKX_BarNode *parent, bool create) const
{
    const int index = IndexOfBar(parent);
    if (index < 0) {
        if (create)
            return &m_foreignChildren[parent];
        auto it = m_foreignChildren.find(parent);
        return it == m_foreignChildren.end() ? nullptr : &it->second;
    }
    quint32 slot = size_t(index) < m_childSlots.size() ? m_childSlots[size_t(index)] : 0;
    if (slot == 0) {
        if (!create)
            return nullptr;
        if (m_childSlots.size() < m_items.size())
            m_childSlots.resize(m_items.size());
        if (m_memberListsUsed == m_memberLists.size())
            m_memberLists.push_back(std::make_unique<std::vector<TKX_BarNode *>>());
        slot = quint32(++m_memberListsUsed);
        m_childSlots[size_t(index)] = slot;
    }
    return m_memberLists[slot - 1].get();
}

void TKX_BarNodeItems::BuildChildIndex() const
{
    // The lists keep their room from one build to the next: the walk hands them out in the same
    // order, so that a recalculation rebuilds the index of an unchanged hierarchy without
    // allocating.
    for (std::size_t i = 0; i < m_memberListsUsed; ++i)
        m_memberLists[i]->clear();
    m_memberListsUsed = 0;
    m_childSlots.clear();
    m_foreignChildren.clear();
    for (const auto &bar : m_items) {
        if (bar->ParentBar)
            MembersOf(bar->ParentBar, true)->push_back(bar.get());
        if (bar->CoordinationBar && bar->CoordinationBar != bar->ParentBar)
            MembersOf(bar->CoordinationBar, true)->push_back(bar.get());
    }
    m_childIndexValid = true;
}

const std::vector<TKX_BarNode *> &TKX_BarNodeItems::DirectChildren(const TKX_BarNode *bar) const
{
    static const std::vector<TKX_BarNode *> none;
    if (!m_childIndexValid)
        BuildChildIndex();
    const std::vector<TKX_BarNode *> *list = MembersOf(bar, false);
    if (!list)
        return none;
    for (const TKX_BarNode *child : *list) {
        if (child->ParentBar != bar && child->CoordinationBar != bar) {
            BuildChildIndex();
            list = MembersOf(bar, false);
            return list ? *list : none;
        }
    }
    return *list;
}

void TKX_BarNodeItems::MemberMoved(TKX_BarNode *bar, const TKX_BarNode *from, const TKX_BarNode *to)
{
    StructureChanged();
    if (!m_childIndexValid || from == to)
        return;
    // The bar stays listed under from while it is still tied to it the other way.
    if (from && bar->ParentBar != from && bar->CoordinationBar != from) {
        if (std::vector<TKX_BarNode *> *list = MembersOf(from, false))
            list->erase(std::remove(list->begin(), list->end(), bar), list->end());
    }
    if (to) {
        std::vector<TKX_BarNode *> &list = *MembersOf(to, true);
        if (std::find(list.begin(), list.end(), bar) == list.end())
            list.push_back(bar);
    }
}

void TKX_BarNodeItems::ChildBars(const TKX_BarNode *bar, std::vector<TKX_BarNode *> &list) const
{
    list.clear();
    if (!bar)
        return;
    for (TKX_BarNode *child : DirectChildren(bar))
        if (child != bar)
            list.push_back(child);
    // Deeper levels: the bars whose parent is a group, multi or coordination bar already listed.
    // A bar has one parent, so it is reached once, unless it is the bar itself or tied to it as
    // coordination bar and listed already (a circle of parents closes at one of those two).
    for (size_t i = 0; i < list.size(); ++i) {
        const TKX_BarNode *member = list[i];
        if (member->Kind != bkGroup && member->Kind != bkMulti && member->Kind != bkCoordination)
            continue;
        for (TKX_BarNode *child : DirectChildren(member))
            if (child->ParentBar == member && child != bar && child->CoordinationBar != bar)
                list.push_back(child);
    }
}

namespace
{
// Visits the bars ChildBars lists, in its order, without making the list where no member has
// members of its own (a group of activities).
template <typename Visit>
void VisitChildBars(const TKX_BarNodeItems &items, const TKX_BarNode *bar, Visit &&visit)
{
    const std::vector<TKX_BarNode *> &direct = items.DirectChildren(bar);
    const bool deeper = std::any_of(direct.begin(), direct.end(), [bar](const TKX_BarNode *member) {
        return member != bar &&
               (member->Kind == bkGroup || member->Kind == bkMulti || member->Kind == bkCoordination);
    });
    if (!deeper) {
        for (const TKX_BarNode *child : direct)
            if (child != bar)
                visit(*child);
        return;
    }
    std::vector<TKX_BarNode *> list;
    items.ChildBars(bar, list);
    for (const TKX_BarNode *child : list)
        visit(*child);
}

// A child's start and end; one whose start lies after its end counts with the two exchanged.
// Only a day number of 0 is no date: days before 30.12.1899 are negative.
TDateTime ChildStartOf(const TKX_BarNode &child)
{
    return (child.StartDate != 0 && child.EndDate != 0) ? std::min(child.StartDate, child.EndDate) : child.StartDate;
}

TDateTime ChildEndOf(const TKX_BarNode &child)
{
    return (child.StartDate != 0 && child.EndDate != 0) ? std::max(child.StartDate, child.EndDate) : child.EndDate;
}

// Whether the child counts for its group's start: not an undated entry, and not a child without
// a start (a member group whose own members have no dates), which would leave the group its end
// but no start.
bool GivesStart(const TKX_BarNode &child)
{
    return child.Kind != bkUndated && child.StartDate != 0;
}
} // namespace

TDateTime TKX_BarNodeItems::ChildrenStart(const TKX_BarNode *bar) const
{
    if (!bar)
        return 0;
    TDateTime start = 999999;
    VisitChildBars(*this, bar, [&start](const TKX_BarNode &child) {
        if (GivesStart(child))
            start = std::min(start, ChildStartOf(child));
    });
    return start == 999999 ? 0 : start;
}

TDateTime TKX_BarNodeItems::ChildrenEnd(const TKX_BarNode *bar) const
{
    if (!bar)
        return 0;
    bool any = false;
    TDateTime end = bar->StartDate;
    VisitChildBars(*this, bar, [&](const TKX_BarNode &child) {
        any = true;
        end = std::max(end, ChildEndOf(child));
    });
    return any ? end : bar->EndDate;
}

void TKX_BarNodeItems::TakeChildrenSpan(TKX_BarNode *bar) const
{
    if (!bar)
        return;
    bool any = false;
    TDateTime start = 999999;
    TDateTime end = 0;
    VisitChildBars(*this, bar, [&](const TKX_BarNode &child) {
        if (GivesStart(child))
            start = std::min(start, ChildStartOf(child));
        end = any ? std::max(end, ChildEndOf(child)) : ChildEndOf(child);
        any = true;
    });
    LinkServices().NoteDatesChanging(*bar);
    bar->StartDate = start == 999999 ? 0 : start;
    // As ChildrenEnd answers it from the new start.
    if (any)
        bar->EndDate = std::max(bar->StartDate, end);
}
