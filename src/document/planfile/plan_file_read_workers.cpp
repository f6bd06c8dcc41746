#include "document/planfile/plan_file.h"
#include "document/planfile/plan_file_reading.h"

// Bar sections and link records read on other threads.

using namespace PlanFileReading;

// ---- bar sections on several threads -------------------------------------------------------------

// The worker threads and the runs of bar sections or link records handed to them, in batches
// of whole sections or records. The reading thread hands out batches a little ahead of where it
// reads and takes the groups of a batch once its worker is done with it. Lines of a batch stay at
// hand (the reader releases only lines before where it reads): a batch holds spans of the
// stream's blocks, which its worker reads while the reading thread goes on.
class TKX_PlanFile::ReadingWorkers
{
public:
    struct Batch {
        enum Kind : quint8 { Items, Links };
        Kind kind = Items;
        std::size_t first = 0;
        std::size_t end = 0;
        std::size_t headers = 0; // the section headers among the lines: at most one group each
        std::vector<std::span<const QStringView>> lines;
        std::vector<QStringView> copied; // the lines, where they are copied
        std::vector<ItemGroup> groups;
        std::vector<ItemRecord> records;
        std::vector<LinkRecord> links;
        qint64 bytes = 0; // of a batch of link records
        std::size_t cursor = 0;
        bool done = false;
        std::size_t worker = 0; // the one that read it
    };

    ReadingWorkers(TKX_PlanFile &reader, const Lines &lines, int workers)
        : m_lines(lines), m_batchLines(std::size_t(reader.m_batchLines))
    {
        const quint64 textFormats = TKX_ValueServices::FormatsStamp();
        for (int i = 0; i < workers; ++i) {
            auto apart = std::make_unique<TKX_PlanFile>(reader.m_document);
            apart->m_apart = true;
            apart->m_textFormats = textFormats;
            apart->m_version = reader.m_version;
            apart->m_dateFormat = reader.m_dateFormat;
            // The frame only grows while the bars are read: a date inside it now stays inside.
            apart->m_frameStart = reader.m_document.ProjectStart();
            apart->m_frameEnd = reader.m_document.ProjectEnd();
            apart->m_undoMode = reader.m_undoMode;
            apart->m_headerDone = true;
            apart->m_rowsSized = true;
            m_readers.push_back(std::move(apart));
        }
        m_spent.resize(m_readers.size());
        try {
            for (std::size_t i = 0; i < m_readers.size(); ++i)
                m_threads.emplace_back(&ReadingWorkers::Work, this, i);
        } catch (const std::system_error &) {
        }
        m_ahead = m_threads.size() * 3;
    }
    ~ReadingWorkers()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_stop = true;
        }
        m_work.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }
    ReadingWorkers(const ReadingWorkers &) = delete;
    ReadingWorkers &operator=(const ReadingWorkers &) = delete;

    bool Running() const { return !m_threads.empty(); }

    // The group made for the section whose header is at the line (null when none was), once
    // its batch is read. A bar section begins a run when no batch is out.
    ItemGroup *GroupAt(std::size_t line)
    {
        SpendBefore(line);
        if (m_batches.empty()) {
            if (HeaderKindOf(m_lines[line], m_name) != HeaderKind::Item)
                return nullptr;
            OpenRun(Batch::Items, line);
        }
        if (m_batches.empty() || line < m_batches.front()->first)
            return nullptr;
        Batch &batch = *m_batches.front();
        Wait(batch);
        while (batch.cursor < batch.groups.size() && batch.groups[batch.cursor].first < line)
            ++batch.cursor;
        if (batch.cursor == batch.groups.size() || batch.groups[batch.cursor].first != line)
            return nullptr;
        ItemGroup &group = batch.groups[batch.cursor++];
        if (group.ownerIndex >= 0)
            group.owner = &batch.groups[size_t(group.ownerIndex)];
        group.records = batch.records.data();
        return &group;
    }

    // The batch of link records that begins at the line, once it is read; null at a section
    // header or the end of the text. A link record's line begins a run when no batch is out.
    const Batch *LinksAt(std::size_t line)
    {
        SpendBefore(line);
        if (m_batches.empty()) {
            if (!m_lines.Has(line) || m_lines[line].startsWith(QLatin1Char('[')))
                return nullptr;
            OpenRun(Batch::Links, line);
        }
        if (m_batches.empty() || m_batches.front()->first != line || m_batches.front()->kind != Batch::Links)
            return nullptr;
        Wait(*m_batches.front());
        return m_batches.front().get();
    }

private:
    void SpendBefore(std::size_t line)
    {
        while (!m_batches.empty() && m_batches.front()->end <= line) {
            Wait(*m_batches.front());
            Spend(std::move(m_batches.front()));
            m_batches.pop_front();
        }
        DispatchAhead();
    }

    void OpenRun(Batch::Kind kind, std::size_t line)
    {
        m_runKind = kind;
        m_dispatchedEnd = line;
        m_runOpen = true;
        DispatchAhead();
    }

    // Batches are handed out ahead of the reading thread so that the workers never run dry.
    // Beyond one for each worker, a batch is handed out only when its lines are decoded already:
    // the reading thread does not wait for the decoding to hand out work the workers do not need
    // yet, while batches it could take over are done.
    void DispatchAhead()
    {
        while (m_runOpen && m_batches.size() < m_ahead &&
               (m_batches.size() < m_threads.size() || m_lines.HasAtHand(m_dispatchedEnd + 2 * m_batchLines)))
            Dispatch();
    }

    // A batch the reading thread is done with goes back to the worker that read it, which
    // frees it before it takes the next one: its blocks come from that worker's heap, and
    // freeing them here would wait for the heap while the worker allocates from it. Bars left
    // unadded are freed here: a bar's freeing may look at its layer.
    void Spend(std::unique_ptr<Batch> batch)
    {
        for (ItemGroup &group : batch->groups)
            group.bar.reset();
        std::lock_guard<std::mutex> guard(m_mutex);
        m_spent[batch->worker].push_back(std::move(batch));
    }

    // Where the next batch of the run ends: a run of bar sections is cut at a bar section after
    // the batch size in lines and ends at a section other than bar, bar-text or note sections,
    // whose reading may change what the workers read with; a run of link records is cut after
    // the record that runs over the batch size and ends at any section header. Only the section
    // headers are looked at, and the lines where a cut falls.
    // headers: the headers between the first line and the end.
    std::size_t CutNext(std::size_t from, std::size_t &headers)
    {
        if (m_runKind == Batch::Items) {
            for (std::size_t header = from;; ++headers) {
                std::uint64_t head = 0;
                header = m_lines.NextBracketLine(header + 1, std::numeric_limits<std::size_t>::max(), &head);
                if (!m_lines.Has(header)) {
                    m_runOpen = false;
                    return header;
                }
                // Told by the head where it can: the header's text is then not touched here.
                const std::optional<HeaderKind> told = HeaderKindOfHead(head);
                const HeaderKind kind = told ? *told : HeaderKindOf(m_lines[header], m_name);
                if (kind == HeaderKind::Other) {
                    m_runOpen = false;
                    return header;
                }
                if (kind == HeaderKind::Item && header - from >= m_batchLines)
                    return header;
            }
        }
        std::size_t line = m_lines.NextBracketLine(from, from + m_batchLines);
        if (line < from + m_batchLines) {
            m_runOpen = false; // a section header or the end of the text
            return line;
        }
        for (; m_lines.Has(line); ++line) {
            const QStringView text = m_lines[line];
            if (text.startsWith(QLatin1Char('[')))
                break;
            if (EndsLinkRecord(text))
                return line + 1;
        }
        m_runOpen = false;
        return line;
    }

    void Dispatch()
    {
        const std::size_t from = m_dispatchedEnd;
        std::size_t headers = 0;
        const std::size_t end = CutNext(from, headers);
        m_dispatchedEnd = end;
        if (end <= from) {
            m_runOpen = false;
            return;
        }
        auto batch = std::make_unique<Batch>();
        batch->kind = m_runKind;
        batch->first = from;
        batch->end = end;
        batch->headers = headers + 1; // and the one it begins with
        // Where the reading thread decodes the blocks itself, it would soon write into blocks
        // whose lines a worker has just read: a batch then takes a copy of its lines instead.
        const bool copy = !m_lines.DecodesAhead();
        if (copy)
            batch->copied.reserve(end - from);
        for (std::size_t line = from; line < end;) {
            const std::span<const QStringView> span = m_lines.LinesFrom(line);
            const std::size_t taken = std::min(span.size(), end - line);
            if (taken == 0)
                break; // not at hand: cannot be, the lines up to the end were looked at
            if (copy)
                batch->copied.insert(batch->copied.end(), span.begin(), span.begin() + qsizetype(taken));
            else
                batch->lines.push_back(span.first(taken));
            line += taken;
        }
        if (copy)
            batch->lines.emplace_back(batch->copied);
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_todo.push_back(batch.get());
        }
        m_work.notify_one();
        m_batches.push_back(std::move(batch));
    }

    void Wait(Batch &batch)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&batch] { return batch.done; });
    }

    void Work(std::size_t index)
    {
        TKX_PlanFile *reader = m_readers[index].get();
        std::vector<std::unique_ptr<Batch>> spent;
        while (true) {
            spent.clear();
            Batch *batch = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                spent.swap(m_spent[index]);
                m_work.wait(lock, [this] { return m_stop || !m_todo.empty(); });
                if (m_stop)
                    return;
                batch = m_todo.front();
                m_todo.pop_front();
            }
            spent.clear();
            batch->worker = index;
            if (batch->kind == Batch::Links)
                ReadLinkRecordsApart(batch->lines, batch->links, batch->bytes);
            else {
                batch->groups.reserve(batch->headers);
                // Every value of the batch takes a font: its holders are counted once per batch.
                const TKX_ValueFontHolderBatch fontHolders;
                reader->ReadItemsApart(batch->lines, batch->first, batch->groups, batch->records);
                // The reading thread frees the bars it does not take while this one goes on.
                DropValueThreadShares();
            }
            {
                std::lock_guard<std::mutex> guard(m_mutex);
                batch->done = true;
            }
            m_done.notify_all();
        }
    }

    const Lines &m_lines;
    const std::size_t m_batchLines;
    std::vector<std::unique_ptr<TKX_PlanFile>> m_readers;
    std::vector<std::thread> m_threads;
    std::size_t m_ahead = 0;
    // The reading thread's.
    std::deque<std::unique_ptr<Batch>> m_batches;
    std::size_t m_dispatchedEnd = 0;
    bool m_runOpen = false;
    Batch::Kind m_runKind = Batch::Items;
    QString m_name;
    // Shared.
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<Batch *> m_todo;
    std::vector<std::vector<std::unique_ptr<Batch>>> m_spent; // by worker
    bool m_stop = false;
};

bool TKX_PlanFile::StartWorkers(const Lines &lines)
{
    if (m_workers)
        return true;
    if (!m_headerDone || !m_rowsSized || m_version != QLatin1String("3.0"))
        return false;
    const int machine = std::clamp(QThread::idealThreadCount(), 1, 8);
    const int fitting = lines.SourceBytes() < kBytesForAllThreads ? std::min(machine - 1, 3) : machine - 1;
    const int workers = m_readingThreads > 0 ? std::min(m_readingThreads, 8) : std::max(1, fitting);
    auto made = std::make_shared<ReadingWorkers>(*this, lines, workers);
    if (!made->Running()) {
        m_readApart = false;
        return false;
    }
    m_workers = std::move(made);
    return true;
}

bool TKX_PlanFile::TakePrepared(const Lines &lines, std::size_t line, int &next)
{
    // Right after [Projektkopf] the header is completed first (StartSection).
    if (m_section == Section::Header)
        return false;
    if (!m_workers) {
        if (!m_headerDone || !m_rowsSized || m_version != QLatin1String("3.0") ||
            HeaderKindOf(lines[line], m_sectionName) != HeaderKind::Item || !StartWorkers(lines))
            return false;
    }
    ItemGroup *group = m_workers->GroupAt(line);
    if (!group || !AdoptGroup(*group, lines))
        return false;
    next = int(group->end);
    return true;
}

bool TKX_PlanFile::TakeLinkRecords(const Lines &lines, int &next)
{
    if (!StartWorkers(lines))
        return false;
    std::size_t line = std::size_t(next);
    const ReadingWorkers::Batch *batch = m_workers->LinksAt(line);
    if (!batch)
        return false;
    for (; batch; batch = m_workers->LinksAt(line)) {
        m_bytes += batch->bytes;
        for (const LinkRecord &record : batch->links)
            MakeLink(record);
        m_linksReadApart += qsizetype(batch->links.size());
        line = batch->end;
        lines.Release(line);
    }
    next = int(std::min<std::size_t>(line, std::numeric_limits<int>::max()));
    return true;
}

bool TKX_PlanFile::AdoptGroup(ItemGroup &group, const Lines &lines)
{
    if (group.fallback)
        return false;
    // What StartSection does for the header.
    const auto startSection = [this, &group](Section section) {
        m_bytes += group.headerBytes;
        m_document.DoWhileLoad(m_bytes);
        m_bytes += group.bytes - group.headerBytes;
        m_section = section;
        m_bar = nullptr;
        m_newBarInSection = false;
        m_oldBarText.reset();
        group.adopted = true;
    };
    if (group.owner) {
        // The bar-text section of the bar just added (or of none when its section made none).
        if (!group.owner->adopted)
            return false;
        startSection(Section::BarText);
        m_sideBar = group.owner->added;
        return true;
    }
    // The worker made a new bar: the reading thread would have gone on with a bar the row has.
    TKX_CalendarLayer *layer = m_document.Layers().GetItem(group.layer);
    TKX_CalendarRow *rowObject = layer ? layer->GetRow(group.row) : nullptr;
    if (rowObject && rowObject->HasBars())
        return false;
    startSection(Section::Item);
    m_itemRow = group.row;
    m_itemLayer = group.layer;
    if (!group.bar)
        return true;
    // The first serial the section names, unless it asks for the clock's, is taken as the bar
    // is added: it is the one the bar ends up with whenever it is free, and the clock's serial
    // is then not registered only to be given up again.
    const ItemRecord *records = group.records + group.firstRecord;
    const ItemRecord *recordsEnd = group.records + group.endRecord;
    const ItemRecord *serial = std::find_if(records, recordsEnd, [](const ItemRecord &record) {
        return record.kind == ItemRecord::Serial;
    });
    if (serial != recordsEnd && serial->value == 0)
        serial = recordsEnd;
    TKX_BarNode *bar = layer->Bars().AddBarMadeApart(std::move(group.bar), serial != recordsEnd ? serial->value : 0);
    group.fresh.Swap(*bar);
    bar->SetRow(group.row);
    group.fresh.Swap(*bar);
    PendingSlotOf(*bar) = group.pending;
    m_pendingBar = nullptr;
    m_pendingOfBar = nullptr;
    for (const ItemRecord *record = records; record != recordsEnd; ++record) {
        if (record != serial)
            ReplayRecord(group, *bar, *record, lines);
        else if (bar->Serial() != record->value) // the serial's text is looked up only then
            NoteSerial(*bar, record->value, SerialText(group, *record, lines));
    }
    for (const auto &[kind, ref] : group.refs)
        (kind == 0 ? m_counterpartRows : kind == 1 ? m_siGeParents : m_unterlageParents).push_back(ref);
    m_bar = bar;
    group.added = bar;
    ++m_barsReadApart;
    return true;
}

QStringView TKX_PlanFile::SerialText(const ItemGroup &group, const ItemRecord &record, const Lines &lines)
{
    return SplitAtEquals(lines[group.first + std::size_t(record.number)]).value;
}

void TKX_PlanFile::ReplayRecord(const ItemGroup &group, TKX_BarNode &bar, const ItemRecord &record,
                                const Lines &lines)
{
    switch (record.kind) {
    case ItemRecord::Frame:
        // A worker records a date outside the frame only where the document does not ask about
        // it: the bar stays.
        CheckFrame(bar, record.value, record.flag, record.number, false);
        break;
    case ItemRecord::NextStart:
        bar.GetLayer()->NextStart = record.value;
        break;
    case ItemRecord::RowHeight:
        bar.GetLayer()->GetRow(group.row)->SetHeight(record.number);
        break;
    case ItemRecord::Serial:
        ReadSerial(bar, record.value, SerialText(group, record, lines));
        break;
    case ItemRecord::Parent:
        if (record.flag)
            bar.ParentBar = nullptr;
        else
            TakeParent(bar, MainBarOf(group.layer, record.number), group.keyedAfterParent);
        break;
    case ItemRecord::FoldRow:
        FoldRowOf(bar);
        break;
    case ItemRecord::ActualDate:
        ReadActualDate(bar, record.flag, record.number != 0, record.value);
        break;
    }
}

void TKX_PlanFile::TakeParent(TKX_BarNode &bar, TKX_BarNode *parent, quint8 keyedAfter)
{
    if (parent && parent != &bar) {
        bar.ParentBar = parent;
        if (!(keyedAfter & ItemGroup::kLevel))
            bar.Level = quint8(std::min(parent->GetNestingLevel() + 1, 255));
        if (!(keyedAfter & ItemGroup::kExpand))
            bar.Expand = true;
        if (!(keyedAfter & ItemGroup::kHide))
            bar.Hide = false;
        parent->Visible = true;
        // The pieces of an interrupted bar are bars of its row, each with a section of its own.
        if (parent->Kind == bkTimeSpace)
            parent->Segments().ListBar(&bar);
    } else if (!bar.ParentBar && !(keyedAfter & ItemGroup::kLevel)) {
        bar.Level = 0;
    }
}

void TKX_PlanFile::RecordApart(ItemRecord record)
{
    m_records->push_back(record);
}

bool TKX_PlanFile::NeedsReadingThread(const TKX_CalendarField &field, QStringView value) const
{
    // A formatted value of a column that sets the bar's dates or numbers is turned into plain
    // text through Qt's text document, which stays on the reading thread.
    if (!SetsBarData(field.GetFieldType()))
        return false;
    const QStringView trimmed = value.trimmed();
    return field.DataType() == 6 || field.GetDataType() == 6 || NeedsDecoding(trimmed) ||
           IsFormattedValue(trimmed);
}

void TKX_PlanFile::CloseGroupApart()
{
    if (!m_group)
        return;
    if (TKX_BarNode *bar = m_group->bar.get()) {
        const auto it = m_pendingElsewhere.find(bar);
        if (it != m_pendingElsewhere.end()) {
            m_group->pending = *it;
            m_pendingElsewhere.erase(it);
        }
        // Its values are brought up to date here instead of on the reading thread.
        if (!m_group->fallback)
            TKX_ValueServices::UpdateBarFieldTextsApart(*bar, m_textFormats);
    }
    m_pendingBar = nullptr;
    m_pendingOfBar = nullptr;
    for (const RowRef &ref : m_counterpartRows)
        m_group->refs.emplace_back(0, ref);
    for (const RowRef &ref : m_siGeParents)
        m_group->refs.emplace_back(1, ref);
    for (const RowRef &ref : m_unterlageParents)
        m_group->refs.emplace_back(2, ref);
    m_counterpartRows.clear();
    m_siGeParents.clear();
    m_unterlageParents.clear();
    m_group->endRecord = m_records->size();
    m_group = nullptr;
    m_bar = nullptr;
    m_sideBar = nullptr;
    m_section = Section::None;
}

void TKX_PlanFile::ReadItemsApart(LineSpans lines, std::size_t first, std::vector<ItemGroup> &groups,
                                  std::vector<ItemRecord> &records)
{
    m_records = &records;
    // The groups are made in the order of the file; the last bar section's group may take the
    // bar-text section of its bar that follows it (after its note sections, which the reading
    // thread reads: a note takes its serial from the clock).
    int lastItem = -1;
    std::size_t index = first;
    for (const std::span<const QStringView> span : lines) {
        for (const QStringView line : span) {
            const std::size_t at = index++;
            if (line.startsWith(QLatin1Char('['))) {
                if (m_group)
                    m_group->end = at;
                CloseGroupApart();
                const HeaderKind kind = HeaderKindOf(line, m_sectionName);
                if (kind == HeaderKind::Item) {
                    lastItem = int(groups.size());
                    m_group = &groups.emplace_back();
                    m_group->row = SectionNumber(0, m_sectionName);
                    m_group->layer = std::max(0, SectionNumber(1, m_sectionName));
                    m_itemRow = m_group->row;
                    m_itemLayer = m_group->layer;
                    m_section = Section::Item;
                } else if (kind == HeaderKind::BarText && lastItem >= 0) {
                    // The bar SideSectionBar finds for the section is the owner's bar.
                    int layerIndex = SectionNumber(1, m_sectionName);
                    if (layerIndex < 0 || layerIndex >= m_document.Layers().Count())
                        layerIndex = 0;
                    const ItemGroup &owner = groups[size_t(lastItem)];
                    if (layerIndex == owner.layer && SectionNumber(0, m_sectionName) == owner.row) {
                        TKX_BarNode *target = owner.bar.get();
                        const bool fallback = owner.fallback;
                        m_group = &groups.emplace_back();
                        m_group->ownerIndex = lastItem;
                        m_group->fallback = fallback;
                        m_sideBar = target;
                        m_section = Section::BarText;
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
            m_apartLine = at;
            if (m_section == Section::Item)
                ReadItemKey(key, value);
            else if (m_sideBar)
                m_sideBar->BarTexts().ReadKey(key, value);
        }
    }
    if (m_group)
        m_group->end = index;
    CloseGroupApart();
}

