#include "document/planfile/plan_items_worker.h"

#include "document/planfile/plan_item_keys.h"

using namespace PlanFileReading;

void TKX_PlanItemsWorker::ReadItems(LineSpans lines, std::size_t first, std::vector<ItemGroup> &groups,
                                    std::vector<ItemRecord> &records)
{
    m_records = &records;
    // The groups are made in the order of the file; the last bar section's group may take the
    // bar-text section of its bar that follows it (after its note sections, which the reading
    // thread reads: a note takes its serial from the clock).
    int lastItem = -1;
    bool inItem = false;
    std::size_t index = first;
    for (const std::span<const QStringView> span : lines) {
        for (const QStringView line : span) {
            const std::size_t at = index++;
            if (line.startsWith(QLatin1Char('['))) {
                if (m_group)
                    m_group->end = at;
                CloseGroup();
                const HeaderKind kind = HeaderKindOf(line, m_sectionName);
                inItem = false;
                if (kind == HeaderKind::Item) {
                    lastItem = int(groups.size());
                    m_group = &groups.emplace_back();
                    m_group->row = SectionNumber(0, m_sectionName);
                    m_group->layer = std::max(0, SectionNumber(1, m_sectionName));
                    m_itemRow = m_group->row;
                    m_itemLayer = m_group->layer;
                    inItem = true;
                } else if (kind == HeaderKind::BarText && lastItem >= 0) {
                    // The bar the reading thread finds for the section is the owner's bar.
                    int layerIndex = SectionNumber(1, m_sectionName);
                    if (layerIndex < 0 || std::size_t(layerIndex) >= m_context.layers.size())
                        layerIndex = 0;
                    const ItemGroup &owner = groups[size_t(lastItem)];
                    if (layerIndex == owner.layer && SectionNumber(0, m_sectionName) == owner.row) {
                        TKX_BarNode *target = owner.bar.get();
                        const bool fallback = owner.fallback;
                        m_group = &groups.emplace_back();
                        m_group->ownerIndex = lastItem;
                        m_group->fallback = fallback;
                        m_textBar = target;
                    }
                    lastItem = -1;
                } else if (kind != HeaderKind::Note) {
                    lastItem = -1;
                }
                if (m_group) {
                    m_group->firstRecord = records.size();
                    m_group->first = at;
                    m_group->headerBytes = line.size() + 2;
                    m_group->bytes = m_group->headerBytes;
                }
                continue;
            }
            if (!m_group)
                continue;
            m_group->bytes += line.size() + 2;
            if (m_group->fallback || line.trimmed().isEmpty())
                continue;
            const auto [key, value] = SplitAtEquals(line);
            m_line = at;
            if (inItem)
                ReadItemKey(key, value);
            else if (m_textBar)
                m_textBar->BarTexts().ReadKey(key, value);
        }
    }
    if (m_group)
        m_group->end = index;
    CloseGroup();
}

void TKX_PlanItemsWorker::ReadItemKey(QStringView key, QStringView value)
{
    const int row = m_itemRow;
    const int layerIndex = m_itemLayer;
    if (layerIndex < 0 || std::size_t(layerIndex) >= m_context.layers.size())
        return;
    const TKX_PlanItemsContext::Layer &layer = m_context.layers[std::size_t(layerIndex)];
    if (row < 1 || row > layer.rowCount || layer.passedOver)
        return;
    const TKX_LineKey folded(key);
    if (!m_bar) {
        if (!CreatesBar(folded, value))
            return;
        // The bar is added to its row by the reading thread.
        m_group->bar = layer.bars->MakeBarApart(layer.newBar);
        m_bar = m_group->bar.get();
        m_group->fresh.Take(*m_bar);
        StartBar(*m_bar, m_context.showBuffer, layer.standardColour);
    }
    ItemKey name = ItemKeyOf(folded);
    // Workers read version 3.0 plans, whose bar sections hold no bar texts and notes.
    if (name == ItemKey::OldBarText || name == ItemKey::OldNote)
        name = ItemKey::Unknown;
    BarKeys<TKX_PlanItemsWorker>::Read(*this, *m_bar, name, key, value, row, layerIndex, layer.standardColour);
}

void TKX_PlanItemsWorker::CloseGroup()
{
    if (!m_group)
        return;
    // Its values are brought up to date here instead of on the reading thread.
    if (TKX_BarNode *bar = m_group->bar.get(); bar && !m_group->fallback)
        TKX_ValueServices::UpdateBarFieldTextsApart(*bar, m_context.textFormats);
    for (const RowRef &ref : m_refs.counterparts)
        m_group->refs.emplace_back(0, ref);
    for (const RowRef &ref : m_refs.siGeParents)
        m_group->refs.emplace_back(1, ref);
    for (const RowRef &ref : m_refs.unterlageParents)
        m_group->refs.emplace_back(2, ref);
    m_refs.counterparts.clear();
    m_refs.siGeParents.clear();
    m_refs.unterlageParents.clear();
    m_group->endRecord = m_records->size();
    m_group = nullptr;
    m_bar = nullptr;
    m_textBar = nullptr;
}

void TKX_PlanItemsWorker::Record(ItemRecord record)
{
    m_records->push_back(record);
}

void TKX_PlanItemsWorker::LeaveToReadingThread()
{
    m_group->fallback = true;
}

// ---- what the bar keys do beyond the bar ---------------------------------------------------------

TKX_PlanItemsWorker::PendingDates &TKX_PlanItemsWorker::PendingOf(TKX_BarNode &)
{
    // The reading thread parks them for the bar when it adds it.
    return m_group->pending;
}

bool TKX_PlanItemsWorker::TakesDate(TKX_BarNode &, TDateTime date, bool start, int row)
{
    // A date outside the frame the worker knows of is left to the reading thread; a section
    // whose date may be refused there is read there: the question is asked in the file's order.
    if (OutsideFrame(date, m_context.frameStart, m_context.frameEnd)) {
        if (m_context.asksFrame)
            LeaveToReadingThread();
        else
            Record({ItemRecord::Frame, start, row, date});
    }
    return true;
}

bool TKX_PlanItemsWorker::TakesColumn(const TKX_CalendarField &field, QStringView value)
{
    if (!NeedsReadingThread(field, value))
        return true;
    LeaveToReadingThread();
    return false;
}

bool TKX_PlanItemsWorker::TurnColumnFormatted(TKX_CalendarField &)
{
    // The profile's column changes kind: only the reading thread changes it.
    LeaveToReadingThread();
    return false;
}

void TKX_PlanItemsWorker::RefuseColumnValue(QStringView, QStringView)
{
    // The error takes its place among the others on the reading thread.
    LeaveToReadingThread();
}

void TKX_PlanItemsWorker::SetCoordinationValue(TKX_BarNode &bar, const QString &text)
{
    StoreCoordinationApart(bar, text);
}

void TKX_PlanItemsWorker::ReadDuration(TKX_BarNode &bar, int days)
{
    // Where a bar without dates starts depends on the sections before it, and the end of a bar
    // without one is set through the date setters: both stay on the reading thread.
    if (bar.EndDate == 0)
        return LeaveToReadingThread();
    TakeDuration(m_context.days.get(), m_context.autoWorkingStarts, bar, days);
}

void TKX_PlanItemsWorker::KeyedAfterParent(quint8 flag)
{
    m_group->keyedAfterParent |= flag;
}

void TKX_PlanItemsWorker::FoldRow(TKX_BarNode &)
{
    Record({ItemRecord::FoldRow});
}

void TKX_PlanItemsWorker::ReadHide(TKX_BarNode &bar, bool hide)
{
    // What SetHide does to a bar made apart: it has no children yet whose visibility a multi
    // bar's hiding would set (and walking the layer for them is the reading thread's).
    bar.Hide = hide;
}

void TKX_PlanItemsWorker::ReadLevel(TKX_BarNode &bar, quint8 level)
{
    // The parent the section named is set by the reading thread: only it can take the bar out of
    // the group again.
    if (level == 0 && m_group->hasParent)
        return LeaveToReadingThread();
    // What SetLevel does to a bar made apart: no event while loading, no parent to leave.
    bar.Level = level;
}

void TKX_PlanItemsWorker::ReadAmount(TKX_BarNode &bar, double amount, bool settled)
{
    const double percent = bar.SettledPercent;
    const bool writes = settled || amount != bar.Costs;
    if (writes && (SetterValueNeedsReadingThread(bar, settled ? blkSettledAmount : blkCosts) ||
                   SetterValueNeedsReadingThread(bar, blkSettledPercent)))
        return LeaveToReadingThread();
    // What the setters do to a bar made apart: its values are brought up to date with the rest
    // of it, and no event fires while loading.
    if (settled)
        bar.TakeSettledAmount(amount);
    else
        bar.TakeTotalAmount(amount);
    KeepStoredPercent(bar, percent);
}

void TKX_PlanItemsWorker::ReadNextStart(TKX_BarNode &, TDateTime start)
{
    Record({ItemRecord::NextStart, false, 0, start});
}

void TKX_PlanItemsWorker::ReadParent(TKX_BarNode &, QStringView value, int)
{
    // The parent is a bar the reading thread has added; what it sets on this bar stands unless
    // a later key of the section sets it again. A second parent key is rare enough to leave the
    // section to the reading thread.
    m_group->fallback = m_group->fallback || m_group->hasParent;
    m_group->hasParent = true;
    m_group->keyedAfterParent = 0;
    Record({ItemRecord::Parent, value.trimmed().isEmpty(), Int(value), 0});
}

void TKX_PlanItemsWorker::ReadSerialKey(TKX_BarNode &, QStringView value)
{
    Record({ItemRecord::Serial, false, int(m_line - m_group->first), StrToFloatSafe(value.trimmed())});
}

void TKX_PlanItemsWorker::ReadActualDate(TKX_BarNode &bar, bool forecast, bool textForm, TDateTime date)
{
    const quint8 left = forecast ? 2 : 1;
    // Once a key of the date is left to the reading thread, the later ones follow it there.
    if (m_group->actualDatesLeft & left)
        return Record({ItemRecord::ActualDate, forecast, textForm ? 1 : 0, date});
    TDateTime &target = forecast ? bar.ForecastEnd : bar.ActualStart;
    if (ActualDateSettled(target, textForm, date))
        return;
    // The reading thread may widen the frame meanwhile: a date outside the frame the worker
    // knows of is left to it.
    if (!OutsideFrame(date, m_context.frameStart, m_context.frameEnd)) {
        target = date;
        return;
    }
    // The question is asked in the file's order: the section is read by the reading thread.
    if (m_context.asksFrame)
        return LeaveToReadingThread();
    Record({ItemRecord::ActualDate, forecast, textForm ? 1 : 0, date});
    m_group->actualDatesLeft |= left;
}

void TKX_PlanItemsWorker::ReadCoordination(TKX_BarNode &bar, const QString &text)
{
    // A coordination bar gathers the bars of the layer read before it: the reading thread reads
    // its section. So it does one whose coordination value would take the document's default
    // font or is formatted text.
    if (bar.Kind == bkCoordination || (!text.isEmpty() && SetterValueNeedsReadingThread(bar, blkCoordination)))
        return LeaveToReadingThread();
    StoreCoordinationApart(bar, text);
}

void TKX_PlanItemsWorker::ReadRowHeight(TKX_BarNode &, int height)
{
    Record({ItemRecord::RowHeight, false, height, 0});
}
