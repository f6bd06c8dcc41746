#include "calendar/day_list.h"
#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_reading.h"
#include "document/planfile/plan_items_worker.h"
#include "platform/work_pool.h"

// Bar sections and link records read on other threads.

using namespace PlanFileReading;

// ---- bar sections on several threads -------------------------------------------------------------

// The workers, jobs on the program's pool, and the runs of bar sections or link records handed to
// them, in batches of whole sections or records. The reading thread hands out batches a little
// ahead of where it reads and takes the groups of a batch once its worker is done with it; a
// batch it needs while no worker runs is read by the reading thread itself, so the read never
// waits for a thread the pool could not start. Lines of a batch stay
// at hand (the reader releases only lines before where it reads): a batch holds spans of the
// stream's blocks, which its worker reads while the reading thread goes on. Before it hands out
// a run of bar sections, the reading thread makes the context the workers read them with.
class TKX_PlanFileReader::ReadingWorkers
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
        bool taken = false; // by a worker or the reading thread
        bool done = false;
        std::size_t worker = 0; // the one that read it
    };

    ReadingWorkers(const TKX_PlanFileReader &reader, const Lines &lines, int workers)
        : m_reader(reader), m_lines(lines), m_batchLines(std::size_t(reader.m_batchLines)),
          m_shared(std::make_shared<Shared>()), m_readingThread(std::this_thread::get_id())
    {
        // One more for the reading thread, for the batches it reads itself.
        for (int i = 0; i <= workers; ++i)
            m_readers.push_back(std::make_unique<TKX_PlanItemsWorker>(m_context));
        m_spent.resize(m_readers.size());
        TKX_WorkPool &pool = TKX_WorkPool::Shared();
        for (std::size_t i = 0; i < std::size_t(workers); ++i)
            pool.Start([shared = m_shared, this, i] { Work(*shared, i); });
        m_threads = std::size_t(workers);
        m_ahead = m_threads * 3;
    }
    // Waits for the workers that began; one the pool starts after this has ended finds the
    // shared state stopped and does nothing.
    ~ReadingWorkers()
    {
        Shared &shared = *m_shared;
        std::unique_lock<std::mutex> lock(shared.mutex);
        shared.stop = true;
        shared.work.notify_all();
        shared.done.wait(lock, [&shared] { return shared.active == 0; });
    }
    ReadingWorkers(const ReadingWorkers &) = delete;
    ReadingWorkers &operator=(const ReadingWorkers &) = delete;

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
        // No batch is out: the workers do not read the context while it is made.
        if (kind == Batch::Items)
            m_reader.MakeItemsContext(m_context);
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
               (m_batches.size() < m_threads || m_lines.HasAtHand(m_dispatchedEnd + 2 * m_batchLines)))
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
        // Its copy of the lines serves a batch handed out later, here where it was made.
        if (batch->copied.capacity() > 0) {
            batch->lines.clear();
            batch->copied.clear();
            m_freeCopies.push_back(std::move(batch->copied));
        }
        if (batch->worker == m_threads)
            return; // read by the reading thread
        std::lock_guard<std::mutex> guard(m_shared->mutex);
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
        if (copy) {
            // The copy of a batch spent already: a fresh one would meet the first touch of each
            // of its pages again, for every batch of a large plan.
            if (!m_freeCopies.empty()) {
                batch->copied = std::move(m_freeCopies.back());
                m_freeCopies.pop_back();
            }
            batch->copied.reserve(end - from);
        }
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
            std::lock_guard<std::mutex> guard(m_shared->mutex);
            m_shared->todo.push_back(batch.get());
        }
        m_shared->work.notify_one();
        m_batches.push_back(std::move(batch));
    }

    // Waits for the batch; one that no worker has begun while none runs (the pool has not
    // started them yet, or could not) the reading thread reads itself.
    void Wait(Batch &batch)
    {
        Shared &shared = *m_shared;
        std::unique_lock<std::mutex> lock(shared.mutex);
        if (!batch.taken && shared.active == 0) {
            batch.taken = true;
            shared.todo.erase(std::find(shared.todo.begin(), shared.todo.end(), &batch));
            lock.unlock();
            Read(batch, m_threads);
            batch.done = true;
            return;
        }
        shared.done.wait(lock, [&batch] { return batch.done; });
    }

    void Read(Batch &batch, std::size_t index)
    {
        batch.worker = index;
        if (batch.kind == Batch::Links) {
            ReadLinkRecords(batch.lines, batch.links, batch.bytes);
            return;
        }
        batch.groups.reserve(batch.headers);
        // Every value of the batch takes a font: its holders are counted once per batch.
        const TKX_ValueFontHolderBatch fontHolders;
        m_readers[index]->ReadItems(batch.lines, batch.first, batch.groups, batch.records);
        // The reading thread frees the bars it does not take while this one goes on.
        DropValueThreadShares();
    }

    // What the shared state is guarded by, and what a worker the pool starts late finds.
    struct Shared {
        std::mutex mutex;
        std::condition_variable work;
        std::condition_variable done;
        std::deque<Batch *> todo;
        bool stop = false;
        int active = 0; // workers that began and have not ended
    };

    void Work(Shared &shared, std::size_t index)
    {
        std::unique_lock<std::mutex> lock(shared.mutex);
        // A job the pool runs in place (while it ends its threads) would wait for itself.
        if (shared.stop || std::this_thread::get_id() == m_readingThread)
            return;
        ++shared.active;
        std::vector<std::unique_ptr<Batch>> spent;
        while (true) {
            spent.swap(m_spent[index]);
            if (!spent.empty()) {
                lock.unlock();
                spent.clear();
                lock.lock();
                continue;
            }
            shared.work.wait(lock, [&shared] { return shared.stop || !shared.todo.empty(); });
            if (shared.stop)
                break;
            Batch *batch = shared.todo.front();
            shared.todo.pop_front();
            batch->taken = true;
            lock.unlock();
            Read(*batch, index);
            lock.lock();
            batch->done = true;
            shared.done.notify_all();
        }
        --shared.active;
        shared.done.notify_all();
    }

    const TKX_PlanFileReader &m_reader;
    const Lines &m_lines;
    const std::size_t m_batchLines;
    TKX_PlanItemsContext m_context;
    // The workers' readers, and last the reading thread's.
    std::vector<std::unique_ptr<TKX_PlanItemsWorker>> m_readers;
    const std::shared_ptr<Shared> m_shared;
    const std::thread::id m_readingThread;
    std::size_t m_threads = 0;
    std::size_t m_ahead = 0;
    // The reading thread's.
    std::deque<std::unique_ptr<Batch>> m_batches;
    std::vector<std::vector<QStringView>> m_freeCopies; // the lines' copies of batches spent
    std::size_t m_dispatchedEnd = 0;
    bool m_runOpen = false;
    Batch::Kind m_runKind = Batch::Items;
    QString m_name;
    // Guarded by the shared state's mutex.
    std::vector<std::vector<std::unique_ptr<Batch>>> m_spent; // by worker
};

bool TKX_PlanFileReader::StartWorkers(const Lines &lines)
{
    if (m_workers)
        return true;
    if (!m_headerDone || !m_rowsSized || m_version != QLatin1String("3.0"))
        return false;
    const int machine = std::clamp(QThread::idealThreadCount(), 1, 8);
    const int fitting = lines.SourceBytes() < kBytesForAllThreads ? std::min(machine - 1, 3) : machine - 1;
    const int workers = m_readingThreads > 0 ? std::min(m_readingThreads, 8) : std::max(1, fitting);
    m_workers = std::make_shared<ReadingWorkers>(*this, lines, workers);
    return true;
}

void TKX_PlanFileReader::MakeItemsContext(TKX_PlanItemsContext &context) const
{
    const TKX_BarDocument &d = m_document;
    context.layers.clear();
    for (const auto &layer : d.Layers())
        context.layers.push_back({layer->GetRowCount(), layer->Category == latSollIstLayer,
                                  layer->ColStandardbalken, &layer->Bars(), layer->Bars().NewBarDefaults()});
    context.frameStart = d.ProjectStart();
    context.frameEnd = d.ProjectEnd();
    context.asksFrame = d.FrameQuestion && !m_undoMode;
    context.showBuffer = d.ShowBuffer;
    context.autoWorkingStarts = d.AutoWorkingStarts;
    context.currency = d.Currency;
    context.dateFormat = m_dateFormat;
    context.days = d.DayList() ? d.DayList()->ReadOnlyCopy() : nullptr;
    context.textFormats = TKX_ValueServices::FormatsStamp();
}

bool TKX_PlanFileReader::TakePrepared(const Lines &lines, std::size_t line, int &next)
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

bool TKX_PlanFileReader::TakeLinkRecords(const Lines &lines, int &next)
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

bool TKX_PlanFileReader::AdoptGroup(ItemGroup &group, const Lines &lines)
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
        (kind == 0 ? m_refs.counterparts : kind == 1 ? m_refs.siGeParents : m_refs.unterlageParents).push_back(ref);
    m_bar = bar;
    group.added = bar;
    ++m_barsReadApart;
    return true;
}

QStringView TKX_PlanFileReader::SerialText(const ItemGroup &group, const ItemRecord &record, const Lines &lines)
{
    return SplitAtEquals(lines[group.first + std::size_t(record.number)]).value;
}

void TKX_PlanFileReader::ReplayRecord(const ItemGroup &group, TKX_BarNode &bar, const ItemRecord &record,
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

namespace
{

// The bar is the given one or one of the groups it belongs to.
bool StandsBelow(const TKX_BarNode *from, const TKX_BarNode &bar)
{
    for (const TKX_BarNode *node = from; node; node = node->ParentBar)
        if (node == &bar)
            return true;
    return false;
}

} // namespace

void TKX_PlanFileReader::TakeParent(TKX_BarNode &bar, TKX_BarNode *parent, quint8 keyedAfter)
{
    // A bar is not made a member of its own member: a damaged file can name two bars as each
    // other's group, and what climbs from a bar to its groups (the checks of a link the file
    // makes before its end) would go round that circle for ever.
    if (StandsBelow(parent, bar))
        parent = nullptr;
    if (parent) {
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
