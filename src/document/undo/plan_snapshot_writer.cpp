#include "document/undo/plan_snapshot_writer.h"

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/value_services.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/planfile/bar_section_fields.h"
#include "document/planfile/plan_bytes.h"
#include "document/planfile/plan_file_slices.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/scheduling/link_node.h"
#include "foundation/locale_settings.h"
#include "platform/work_pool.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <string_view>
#include <thread>

using namespace plan_slices;

// A hash of the settings bytes are written with: texts by their characters, numbers by their bits.
class TKX_PlanInputHash
{
public:
    void AppendText(QStringView text)
    {
        Mix(quint64(text.size()) << 2 | 1);
        Mix(qHash(text, 0x2545F491u));
    }
    void AppendNumber(qint64 value) { Mix(quint64(value) ^ 0x3C6EF372FE94F82BULL); }
    quint64 Value() const { return m_state; }

private:
    void Mix(quint64 value)
    {
        // splitmix64 of the state with the value folded in
        quint64 z = (m_state ^ value) + 0x9E3779B97F4A7C15ULL;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        m_state = z ^ (z >> 31);
    }

    quint64 m_state = 0x6A09E667F3BCC908ULL;
};

namespace
{

// The settings every bar's bytes are written with: the date and number formats.
quint64 WritingSettingsKey(const TKX_BarDocument &document)
{
    const TKX_LocaleSettings &locale = LocaleSettings();
    TKX_PlanInputHash key;
    key.AppendText(document.SaveShortDateFormat);
    for (const QChar c : {locale.DateSeparator, locale.TimeSeparator, locale.DecimalSeparator, locale.ThousandSeparator})
        key.AppendNumber(c.unicode());
    for (const QString *text : {&locale.ShortDateFormat, &locale.LongDateFormat, &locale.ShortTimeFormat,
                                &locale.LongTimeFormat, &locale.TimeAMString, &locale.TimePMString})
        key.AppendText(*text);
    for (const auto *names : {&locale.ShortMonthNames, &locale.LongMonthNames})
        for (const QString &name : *names)
            key.AppendText(name);
    for (const auto *names : {&locale.ShortDayNames, &locale.LongDayNames})
        for (const QString &name : *names)
            key.AppendText(name);
    key.AppendNumber(locale.TwoDigitYearCenturyWindow);
    return key.Value();
}

// What a bar's slice is made of: the bar (its place in the plan's slices) and the value of every
// field its section is written of (the table the section is written from), with the height of its
// row. Equal to the mark of the slice written before (and the plan's shape unchanged) the slice
// is made of the same again.

// The values of a bar's fields folded into its mark. Whole numbers go in two to a word and
// flags in one word of their own, each at its place in the table: the mark is made for every
// bar of a large plan at every undo step.
class FieldMark
{
public:
    void Add(quint64 value) { m_key.Add(value); }
    void Add(const void *pointer) { m_key.Add(pointer); }
    void Whole(quint32 value)
    {
        if (m_halfFull) {
            m_key.Add(m_half << 32 | value);
            m_halfFull = false;
        } else {
            m_half = value;
            m_halfFull = true;
        }
    }
    void Flag(bool value)
    {
        m_flags = m_flags << 1 | quint64(value);
        ++m_flagCount;
    }
    quint64 Value()
    {
        if (m_halfFull)
            m_key.Add(m_half << 32 | 0x9E3779B9u);
        m_key.Add(m_flags << 8 | m_flagCount);
        return m_key.Value();
    }

private:
    TKX_MarkKey m_key;
    quint64 m_half = 0;
    bool m_halfFull = false;
    quint64 m_flags = 0;
    quint64 m_flagCount = 0;
};

void AddFieldValue(FieldMark &key, int value)
{
    key.Whole(quint32(value));
}
void AddFieldValue(FieldMark &key, bool value)
{
    key.Flag(value);
}
void AddFieldValue(FieldMark &key, double value)
{
    key.Add(std::bit_cast<quint64>(value));
}
void AddFieldValue(FieldMark &key, const QString &value)
{
    key.Add(quint64(qHash(value, 0x3F84D5B5u)) ^ quint64(value.size()) << 40);
}
void AddFieldValue(FieldMark &key, const QStringList &lines)
{
    key.Whole(quint32(lines.size()));
    for (const QString &line : lines)
        AddFieldValue(key, line);
}
// Another bar (a parent, a counterpart): its row and layer stand in the plan's shape.
void AddFieldValue(FieldMark &key, const TKX_BarNode *bar)
{
    key.Add(static_cast<const void *>(bar));
}
void AddFieldValue(FieldMark &key, const std::vector<TKX_BarNode *> &bars)
{
    key.Whole(quint32(bars.size()));
    for (const TKX_BarNode *bar : bars)
        AddFieldValue(key, bar);
}
// What is written of the bar's column values (and its bar texts): every change of them moves the
// bar's content mark.
void AddFieldValue(FieldMark &key, const bar_section::OfColumns &columns)
{
    key.Add(columns.bar.ContentMark());
}

// The mark of the bar's slice with the height of the bar's row, read by the caller.
quint64 BarMarkWithRowHeight(const TKX_BarNode &bar, int row, int layerIndex, int rowHeight)
{
    using bar_section::Form;
    FieldMark key;
    key.Add(&bar);
    bar_section::ForEachField([&](const auto &field) {
        constexpr Form form = std::remove_cvref_t<decltype(field)>::form;
        if constexpr (form == Form::Header) {
            key.Add((quint64(quint32(row)) << 32) | quint32(layerIndex));
        } else {
            const auto &value = field.get(bar);
            AddFieldValue(key, value);
            if constexpr (form == Form::RowHeight) {
                if (value != 0)
                    key.Whole(quint32(rowHeight));
            }
        }
    });
    return key.Value();
}

// What a bar's side sections (notes, bar texts) are made of: the bar's side mark, its row and
// layer. Never 0.
quint64 SideKey(const TKX_BarNode &bar, int row, int layerIndex)
{
    TKX_MarkKey key;
    key.Add(&bar);
    key.Add(bar.SideMark());
    key.Add((quint64(quint32(row)) << 32) | quint32(layerIndex));
    key.Add(quint64(quint32(bar.Row)));
    return key.Value();
}

// What every bar's section takes from beyond its bar besides the rows: the formats its core
// values' texts are made in and the columns its values are written under.
void AddValueShape(TKX_MarkKey &key, const TKX_BarDocument &document)
{
    key.Add(TKX_ValueServices::FormatsStamp());
    key.Add(quint64(quint32(document.RowCount())));
    const TKX_ProfilDef &profile = document.Profile();
    key.Add(&profile);
    for (int i = 0; i < profile.Count(); ++i) {
        const TKX_ProfilField &column = *profile.GetField(i);
        key.Add(quint64(qHash(column.IntName(), 7u)) ^ quint64(qHash(column.Name(), 11u)) << 1);
        key.Add(quint64(quint32(column.Link())) << 32 | quint32(column.DataType()));
        key.Add(quint64(quint32(column.Length())) << 32 | quint32(column.Decimals()));
    }
}

quint64 BarMark(const TKX_BarNode &bar, int row, int layerIndex)
{
    return BarMarkWithRowHeight(bar, row, layerIndex, int(RowHeightOf(bar)));
}

} // namespace

struct TKX_PlanSnapshotCache::Scratch {
    std::vector<LayerSlice> slices;
    GatherBuffers gather;
    GatherFacts facts;
    std::vector<quint64> marks;
    std::vector<char> same;
    // The parts of a snapshot made anew; the slices written anew, the first of each part's
    // among them (and their count last); the bytes of each run of them written together and
    // where each one's bytes end in its run's.
    std::vector<std::size_t> todo;
    std::vector<std::size_t> changed;
    std::vector<std::size_t> firstChanged;
    std::vector<QByteArray> runBytes;
    std::vector<quint32> changedEnds;
    // Per slice written anew: its side sections' key and where they begin in it.
    std::vector<TKX_PlanSnapshotCache::Side> changedSides;
    std::vector<quint64> linkInputs;
};

TKX_PlanSnapshotCache::TKX_PlanSnapshotCache() = default;
TKX_PlanSnapshotCache::~TKX_PlanSnapshotCache() = default;

TKX_PlanSnapshotCache::TKX_PlanSnapshotCache(const TKX_PlanSnapshotCache &other)
    : m_blocks(other.m_blocks), m_links(other.m_links), m_settings(other.m_settings), m_shape(other.m_shape)
{
}

TKX_PlanSnapshotCache &TKX_PlanSnapshotCache::operator=(const TKX_PlanSnapshotCache &other)
{
    m_blocks = other.m_blocks;
    m_links = other.m_links;
    m_settings = other.m_settings;
    m_shape = other.m_shape;
    return *this;
}

void TKX_PlanSnapshotCache::Clear()
{
    m_blocks.clear();
    m_links.clear();
    m_settings = 0;
    m_shape = 0;
    m_scratch.reset();
}

TKX_PlanSnapshotCache::Scratch &TKX_PlanSnapshotCache::Buffers()
{
    if (!m_scratch)
        m_scratch = std::make_unique<Scratch>();
    return *m_scratch;
}

namespace
{

// The slices of a snapshot (as the plan's file holds them) into the buffers, with the facts of
// the plan's head and link table, answering the plan's shape: what the bars' sections take from
// beyond their bars.
quint64 GatherSnapshotSlices(TKX_BarDocument &document, TKX_PlanSnapshotCache::Scratch &scratch, TKX_WorkPool &pool,
                             bool withMarks)
{
    TKX_MarkKey shape;
    GatherSlices(document, false, BarCount(document), scratch.slices, nullptr, &shape, &scratch.gather,
                 &scratch.facts, &pool, withMarks ? &scratch.marks : nullptr, withMarks ? BarMarkWithRowHeight : nullptr);
    AddValueShape(shape, document);
    return shape.Value();
}

// The slices of a snapshot go in parts of consecutive slices, each part's bytes in one block: a
// part whose slices are all made of the same as before keeps its block.
constexpr std::size_t kSlicesPerBlock = TKX_PlanSnapshotCache::kSlicesPerBlock;
// From this many slices made anew on (a bar's take some microseconds), their parts are made on
// the pool's threads: below it waking the threads costs more than they gain.
constexpr std::size_t kSlicesMadeOnThreads = 32;
// The slices written anew go to the threads in runs of this many: fine enough to spread a few
// hundred bars over every thread, coarse enough that handing a run over costs little beside it.
constexpr std::size_t kChangedSlicesPerRun = 4;
// The buffers of at most this many runs, together of at most this size, are kept from one
// snapshot to the next.
constexpr std::size_t kKeptRuns = 128;
constexpr qsizetype kKeptRunBytes = 2 * 1024 * 1024;

// How many of the slices to write anew are ready to be written, told by the thread that makes
// their bars ready to the threads that write them. The next are ready within microseconds: a
// writer that finds its slices not ready yet gives way a few times before it sleeps, and the
// thread that makes them ready wakes sleepers only.
class ReadySlices
{
public:
    void Publish(std::size_t count)
    {
        m_count.store(count);
        if (m_sleepers.load() > 0)
            m_count.notify_all();
    }
    void WaitFor(std::size_t count)
    {
        constexpr int kYields = 64;
        for (int yields = 0; m_count.load() < count; ++yields) {
            if (yields < kYields) {
                std::this_thread::yield();
                continue;
            }
            m_sleepers.fetch_add(1);
            if (const std::size_t seen = m_count.load(); seen < count)
                m_count.wait(seen);
            m_sleepers.fetch_sub(1);
        }
    }

private:
    std::atomic<std::size_t> m_count{0};
    std::atomic<int> m_sleepers{0};
};

// Calls work(part) for each part, on the pool's threads when worth it.
void RunSnapshotParts(TKX_WorkPool &pool, bool large, std::size_t parts, const std::function<void(std::size_t)> &work)
{
    if (!large || pool.Helpers() == 0) {
        for (std::size_t part = 0; part < parts; ++part)
            work(part);
    } else {
        TKX_PoolParts::Run(pool, parts, [&work](std::size_t part, int) { work(part); });
    }
}

} // namespace

namespace
{

// The bytes of slice k of a block, by where its slices end.
std::string_view SliceBytes(const QByteArray &bytes, const std::vector<quint32> &ends, std::size_t k)
{
    const quint32 begin = k == 0 ? 0 : ends[k - 1];
    return {bytes.constData() + begin, std::size_t(ends[k] - begin)};
}

} // namespace

quint64 TKX_PlanSnapshotWriter::StartSnapshotWrite(TKX_PlanSnapshotCache &cache, TKX_WorkPool &pool, bool withMarks)
{
    m_writer.m_writing20 = false;
    m_writer.m_steps = nullptr;
    cache.TakeSettings(WritingSettingsKey(m_document));
    return GatherSnapshotSlices(m_document, cache.Buffers(), pool, withMarks);
}

QList<QByteArray> TKX_PlanSnapshotWriter::WritePlanChunks(const QString &type, TKX_PlanSnapshotCache &cache)
{
    TKX_WorkPool &pool = m_pool ? *m_pool : TKX_WorkPool::Shared();
    // The bars are gathered first: the plan's head takes their date range and largest row from it.
    const quint64 shape = StartSnapshotWrite(cache, pool, true);
    TKX_PlanSnapshotCache::Scratch &scratch = cache.Buffers();
    const std::vector<LayerSlice> &slices = scratch.slices;
    const bool marksHold = shape == cache.m_shape;
    cache.m_shape = shape;

    QList<QByteArray> chunks;
    TKX_PlanBytes head(64 * 1024);
    m_writer.WriteSystemSection(head, type);
    const auto barRange = scratch.facts.dates.Result();
    const TKX_PlanFileWriter::HeaderFacts facts{barRange ? barRange->Start : 0, barRange ? barRange->End : 0, scratch.facts.maxBarRow};
#ifndef NDEBUG
    // Where assertions are on, the facts gathered are checked against the plan's own answers.
    const auto ownRange = m_document.GetBarDateRange();
    if (facts.barStart != (ownRange ? ownRange->Start : 0) || facts.barEnd != (ownRange ? ownRange->End : 0) ||
        facts.maxBarRow != m_document.GetMaxBarRow())
        qFatal("Undo snapshot: the bars' date range or largest row gathered differs from the plan's");
#endif
    m_writer.WriteHeaderSection(head, &facts);
    chunks.append(head.Take());

    const std::size_t parts = TKX_PoolParts::PartsOf(slices.size(), kSlicesPerBlock);
    // Each part's block is the one kept for it until the part is made anew (none kept: empty).
    cache.m_blocks.resize(parts);
    const auto sliceRange = [&slices](std::size_t part) {
        const std::size_t from = part * kSlicesPerBlock;
        return std::pair(from, std::min(slices.size(), from + kSlicesPerBlock));
    };

    // Every bar's mark, read as the bars were gathered. A bar whose mark is the one its slice
    // was written with is taken as it was: not made ready, not written.
    std::vector<quint64> &marks = scratch.marks;
    std::vector<char> &same = scratch.same;
    same.assign(slices.size(), 0);
    if (marksHold)
        for (std::size_t part = 0; part < parts; ++part) {
            const auto [from, to] = sliceRange(part);
            const std::vector<quint64> &kept = cache.m_blocks[part].marks;
            for (std::size_t i = from; i < std::min(to, from + kept.size()); ++i)
                same[i] = slices[i].bar && kept[i - from] == marks[i];
        }
    // The others are made anew: the parts whose every slice is taken as it was keep their
    // blocks as they stand (most parts after a small change), nothing of them copied. The slices
    // of the others that changed are written once each, on the pool's threads in small runs
    // when they are many (a move changes a few hundred bars in a handful of parts: runs, not
    // parts, keep every thread busy); the thread that writes a part's last run puts the part's
    // block together.
    std::vector<std::size_t> &todo = scratch.todo;
    std::vector<std::size_t> &changed = scratch.changed;
    std::vector<std::size_t> &firstChanged = scratch.firstChanged;
    todo.clear();
    changed.clear();
    firstChanged.clear();
    for (std::size_t part = 0; part < parts; ++part) {
        const auto [from, to] = sliceRange(part);
        const std::size_t before = changed.size();
        for (std::size_t i = from; i < to; ++i)
            if (!same[i])
                changed.push_back(i);
        if (changed.size() > before) {
            todo.push_back(part);
            firstChanged.push_back(before);
        }
    }
    firstChanged.push_back(changed.size());
    const bool threads = todo.size() > 1 && changed.size() >= kSlicesMadeOnThreads && pool.Helpers() > 0;
    const std::size_t perRun = threads ? kChangedSlicesPerRun : std::max<std::size_t>(changed.size(), 1);
    const std::size_t runs = TKX_PoolParts::PartsOf(changed.size(), perRun);
    std::vector<QByteArray> &runBytes = scratch.runBytes;
    std::vector<quint32> &changedEnds = scratch.changedEnds;
    // The runs' buffers of the last write are written into again (their pages in place).
    if (runBytes.size() < runs)
        runBytes.resize(runs);
    changedEnds.resize(changed.size());
    std::vector<TKX_PlanSnapshotCache::Side> &changedSides = scratch.changedSides;
    changedSides.assign(changed.size(), {});
    // Per part made anew: the runs still to write of its changed slices.
    const auto waiting = std::make_unique<std::atomic<std::size_t>[]>(todo.size());
    for (std::size_t t = 0; t < todo.size(); ++t)
        waiting[t] = (firstChanged[t + 1] - 1) / perRun - firstChanged[t] / perRun + 1;
    const auto changedBytes = [&](std::size_t c) {
        const std::size_t run = c / perRun;
        const quint32 begin = c % perRun == 0 ? 0 : changedEnds[c - 1];
        return std::string_view(runBytes[run].constData() + begin, std::size_t(changedEnds[c] - begin));
    };
    const auto makePart = [&](std::size_t t) {
        // Plain names, not a structured binding: the lambda below takes them.
        const std::size_t from = sliceRange(todo[t]).first;
        const std::size_t to = sliceRange(todo[t]).second;
        TKX_PlanSnapshotCache::Block &kept = cache.m_blocks[todo[t]];
        const bool keptWhole = kept.ends.size() == to - from;
        bool asKept = keptWhole;
        for (std::size_t c = firstChanged[t]; asKept && c < firstChanged[t + 1]; ++c)
            asKept = changedBytes(c) == SliceBytes(kept.bytes, kept.ends, changed[c] - from);
        if (!asKept) {
            // The block is made at its size at once: the slices kept and those written anew.
            // Slice i's bytes, c the next of the part's changed slices.
            const auto sliceAt = [&, end = firstChanged[t + 1]](std::size_t i, std::size_t &c) {
                return c < end && changed[c] == i ? changedBytes(c++) : SliceBytes(kept.bytes, kept.ends, i - from);
            };
            std::vector<quint32> ends(to - from);
            quint32 size = 0;
            for (std::size_t i = from, c = firstChanged[t]; i < to; ++i)
                ends[i - from] = size += quint32(sliceAt(i, c).size());
            QByteArray bytes(qsizetype(size), Qt::Uninitialized);
            char *at = bytes.data();
            for (std::size_t i = from, c = firstChanged[t]; i < to; ++i) {
                const std::string_view slice = sliceAt(i, c);
                std::memcpy(at, slice.data(), slice.size());
                at += slice.size();
            }
            kept.bytes = std::move(bytes);
            kept.ends = std::move(ends);
        }
        std::vector<TKX_PlanSnapshotCache::Side> sides(to - from);
        for (std::size_t i = from, c = firstChanged[t]; i < to; ++i) {
            if (c < firstChanged[t + 1] && changed[c] == i)
                sides[i - from] = changedSides[c++];
            else if (kept.sides.size() == to - from)
                sides[i - from] = kept.sides[i - from];
        }
        kept.sides = std::move(sides);
        kept.marks.assign(marks.begin() + std::ptrdiff_t(from), marks.begin() + std::ptrdiff_t(to));
    };
    // A changed bar's side sections (notes, bar texts) are taken from its slice written before
    // when they are made of the same (a moved bar's are).
    const auto keptSides = [&](std::size_t i, quint64 key) -> std::string_view {
        const TKX_PlanSnapshotCache::Block &kept = cache.m_blocks[i / kSlicesPerBlock];
        const std::size_t k = i % kSlicesPerBlock;
        if (!marksHold || kept.sides.size() != kept.ends.size() || k >= kept.sides.size() || kept.sides[k].key != key)
            return {};
        return SliceBytes(kept.bytes, kept.ends, k).substr(kept.sides[k].at);
    };
    // The bars of the changed slices are made ready as for any write (which changes them), on
    // the caller's thread, their marks read again after it; meanwhile the pool's threads write
    // the runs whose bars are ready.
    ReadySlices ready;
    const auto writeRun = [&](std::size_t run, int runner) {
        const std::size_t first = run * perRun;
        const std::size_t last = std::min(changed.size(), first + perRun);
        if (runner != 0)
            ready.WaitFor(last);
        TKX_PlanBytes bytes(std::move(runBytes[run]), qsizetype(last - first) * kBytesPerBar);
        for (std::size_t c = first; c < last; ++c) {
            const LayerSlice &slice = slices[changed[c]];
            if (!slice.bar) {
                m_writer.WriteSnapshotSlice(bytes, slice);
            } else {
                const qint64 begin = c == first ? 0 : changedEnds[c - 1];
                m_writer.WritePreparedItemSection(bytes, *slice.bar, slice.rowNum, slice.layerIndex);
                const quint64 key = SideKey(*slice.bar, slice.rowNum, slice.layerIndex);
                changedSides[c] = {key, quint32(bytes.Written() - begin)};
                if (const std::string_view side = keptSides(changed[c], key); !side.empty()) {
#ifndef NDEBUG
                    // Where assertions are on, the sections kept are checked against the bar.
                    TKX_PlanBytes check(kBytesPerBar);
                    m_writer.WriteBarSideSections(check, *slice.bar, slice.rowNum, slice.layerIndex);
                    const QByteArray written = check.Take();
                    if (std::string_view(written.constData(), std::size_t(written.size())) != side)
                        qFatal("Undo snapshot: the notes or bar texts of slice %zu (row %d, layer %d) changed "
                               "without their mark",
                               changed[c], slice.rowNum, slice.layerIndex);
#endif
                    bytes.Append(side.data(), qsizetype(side.size()));
                } else {
                    m_writer.WriteBarSideSections(bytes, *slice.bar, slice.rowNum, slice.layerIndex);
                }
            }
            changedEnds[c] = quint32(bytes.Written());
        }
        runBytes[run] = bytes.Take();
        // The parts whose last run this was are put together here.
        auto t = std::size_t(std::upper_bound(firstChanged.begin(), firstChanged.end() - 1, first) -
                             firstChanged.begin()) - 1;
        for (; t < todo.size() && firstChanged[t] < last; ++t)
            if (waiting[t].fetch_sub(1, std::memory_order_acq_rel) == 1)
                makePart(t);
    };
    const auto prepareAll = [&] {
        for (std::size_t c = 0; c < changed.size(); ++c) {
            const LayerSlice &slice = slices[changed[c]];
            if (slice.bar) {
                m_writer.PrepareBar(*slice.bar);
                marks[changed[c]] = BarMark(*slice.bar, slice.rowNum, slice.layerIndex);
            }
            if ((c + 1) % perRun == 0 || c + 1 == changed.size())
                ready.Publish(c + 1);
        }
    };
    if (threads) {
        TKX_PoolParts writing(pool, runs, writeRun);
        prepareAll();
        writing.Finish();
    } else {
        prepareAll();
        for (std::size_t run = 0; run < runs; ++run)
            writeRun(run, 0);
    }
    // The buffers of as many runs as a move of a large tree of bars writes are kept for the next
    // write; those of a larger change go.
    if (runBytes.size() > kKeptRuns)
        runBytes.resize(kKeptRuns);
    qsizetype keptBytes = 0;
    for (QByteArray &bytes : runBytes) {
        if (keptBytes + bytes.capacity() > kKeptRunBytes)
            bytes = QByteArray();
        keptBytes += bytes.capacity();
    }
#ifndef NDEBUG
    // Where assertions are on, every bar taken as it was is made ready and written as well: a
    // change that left a bar's mark as it was fails here, with the slice, instead of giving an
    // undo step that silently restores something else.
    for (std::size_t i = 0; i < slices.size(); ++i) {
        if (!same[i])
            continue;
        const LayerSlice &slice = slices[i];
        m_writer.PrepareBar(*slice.bar);
        TKX_PlanBytes check(kBytesPerBar);
        m_writer.WriteSnapshotSlice(check, slice);
        const QByteArray written = check.Take();
        TKX_PlanSnapshotCache::Block &block = cache.m_blocks[i / kSlicesPerBlock];
        if (std::string_view(written.constData(), std::size_t(written.size())) !=
            SliceBytes(block.bytes, block.ends, i % kSlicesPerBlock))
            qFatal("Undo snapshot: the bar of slice %zu (row %d, layer %d) changed without its mark", i,
                   slice.rowNum, slice.layerIndex);
        block.marks[i % kSlicesPerBlock] = BarMark(*slice.bar, slice.rowNum, slice.layerIndex);
    }
#endif
    chunks.reserve(qsizetype(parts) + 64);
    for (const TKX_PlanSnapshotCache::Block &part : cache.m_blocks)
        chunks.append(part.bytes);

    // The link table in blocks of records, each kept with the hash of its records.
    const auto linkTable = [this, &chunks, &cache](TKX_PlanBytes &out) {
        if (m_writer.WritesLinks())
            out.Append("[LinkTabelle]\r\n");
        chunks.append(out.Take());
        KeepLinkBlocks(cache, &chunks);
        out.EndLine();
    };
    TKX_PlanBytes end(64 * 1024);
    m_writer.WritePlanEnd(end, linkTable);
    chunks.append(end.Take());
    return chunks;
}

void TKX_PlanSnapshotWriter::KeepLinkBlocks(TKX_PlanSnapshotCache &cache, QList<QByteArray> *chunks) const
{
    // The links as the bars were gathered for this snapshot.
    TKX_PlanSnapshotCache::Scratch &scratch = cache.Buffers();
    const WrittenLinks &links = scratch.facts.links;
#ifndef NDEBUG
    // Where assertions are on, they are checked against the link table's own order.
    std::size_t at = 0;
    m_writer.ForEachWrittenLink([&links, &at](const TKX_CalendarLayer &layer, const TKX_LinkNode &link) {
        if (at >= links.size() || links[at].first != &layer || links[at].second != &link)
            qFatal("Undo snapshot: the links gathered differ from the link table's at %zu", at);
        ++at;
        return true;
    });
    if (at != links.size())
        qFatal("Undo snapshot: more links gathered than the link table holds");
#endif
    constexpr std::size_t kLinksPerBlock = 256;
    const std::size_t count = (links.size() + kLinksPerBlock - 1) / kLinksPerBlock;
    // Each block's key, folded from its links' marks read as the bars were gathered; a block
    // whose key is the one kept keeps its records.
    const std::vector<quint64> &linkMarks = scratch.facts.linkMarks;
    std::vector<quint64> &inputs = scratch.linkInputs;
    inputs.assign(count, 0);
    for (std::size_t b = 0; b < count; ++b) {
        const std::size_t from = b * kLinksPerBlock;
        const std::size_t to = std::min(links.size(), from + kLinksPerBlock);
        TKX_MarkKey key;
        key.Add(cache.m_shape);
        key.Add(quint64(from));
        for (std::size_t i = from; i < to; ++i)
            key.Add(linkMarks[i]);
        inputs[b] = key.Value();
    }
    const std::size_t keptCount = cache.m_links.size();
    cache.m_links.resize(count);
    for (std::size_t b = 0; b < count; ++b) {
        const std::size_t from = b * kLinksPerBlock;
        const std::size_t to = std::min(links.size(), from + kLinksPerBlock);
        TKX_PlanSnapshotCache::Slice &block = cache.m_links[b];
        if (b < keptCount && block.inputs == inputs[b]) {
#ifndef NDEBUG
            // Where assertions are on, the records kept are checked against the links.
            TKX_PlanBytes check(qsizetype(kLinksPerBlock) * 256);
            for (std::size_t i = from; i < to; ++i)
                m_writer.WriteLinkRecord(check, int(i), *links[i].first, *links[i].second);
            if (check.Take() != block.bytes)
                qFatal("Undo snapshot: the links of block %zu changed without their key", b);
#endif
        } else {
            TKX_PlanBytes bytes(qsizetype(kLinksPerBlock) * 256);
            for (std::size_t i = from; i < to; ++i)
                m_writer.WriteLinkRecord(bytes, int(i), *links[i].first, *links[i].second);
            block.inputs = inputs[b];
            block.bytes = bytes.Take();
            block.bytes.squeeze();
        }
        if (chunks)
            chunks->append(block.bytes);
    }
}

bool TKX_PlanSnapshotWriter::FillSnapshotCache(TKX_PlanSnapshotCache &cache, std::size_t parts)
{
    TKX_WorkPool &pool = m_pool ? *m_pool : TKX_WorkPool::Shared();
    const quint64 shape = StartSnapshotWrite(cache, pool, false);
    const std::vector<LayerSlice> &slices = cache.Buffers().slices;
    if (shape != cache.m_shape) {
        cache.m_blocks.clear();
        cache.m_shape = shape;
    }
    const std::size_t total = TKX_PoolParts::PartsOf(slices.size(), kSlicesPerBlock);
    cache.m_blocks.resize(total);
    // The next parts not kept yet (a snapshot taken since keeps them all). Whether a part kept
    // still holds is for the snapshot to tell by the marks.
    std::vector<std::size_t> todo;
    for (std::size_t part = 0; part < total && todo.size() < parts; ++part) {
        const std::size_t from = part * kSlicesPerBlock;
        if (cache.m_blocks[part].marks.size() != std::min(slices.size(), from + kSlicesPerBlock) - from)
            todo.push_back(part);
    }
    std::vector<quint64> marks(slices.size(), 0);
    for (const std::size_t part : todo) {
        const std::size_t from = part * kSlicesPerBlock;
        for (std::size_t i = from; i < std::min(slices.size(), from + kSlicesPerBlock); ++i) {
            const LayerSlice &slice = slices[i];
            if (slice.bar) {
                m_writer.PrepareBar(*slice.bar);
                marks[i] = BarMark(*slice.bar, slice.rowNum, slice.layerIndex);
            }
        }
    }
    RunSnapshotParts(pool, todo.size() * kSlicesPerBlock >= TKX_PlanFileWriter::kBarsForWritingThreads, todo.size(),
                     [&](std::size_t k) {
                         const std::size_t from = todo[k] * kSlicesPerBlock;
                         const std::size_t to = std::min(slices.size(), from + kSlicesPerBlock);
                         TKX_PlanSnapshotCache::Block block;
                         block.marks.assign(marks.begin() + std::ptrdiff_t(from), marks.begin() + std::ptrdiff_t(to));
                         block.ends.resize(to - from);
                         TKX_PlanBytes bytes(qsizetype(to - from) * kBytesPerBar);
                         for (std::size_t i = from; i < to; ++i) {
                             m_writer.WriteSnapshotSlice(bytes, slices[i]);
                             block.ends[i - from] = quint32(bytes.Written());
                         }
                         block.bytes = bytes.Take();
                         block.bytes.squeeze();
                         cache.m_blocks[todo[k]] = std::move(block);
                     });
    for (std::size_t part = todo.empty() ? 0 : todo.back() + 1; part < total; ++part) {
        const std::size_t from = part * kSlicesPerBlock;
        if (cache.m_blocks[part].marks.size() != std::min(slices.size(), from + kSlicesPerBlock) - from)
            return false;
    }
    // The link table's records with the last part.
    KeepLinkBlocks(cache, nullptr);
    return true;
}

