#pragma once

#include "document/planfile/plan_file_writer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

class TKX_BarDocument;
class TKX_WorkPool;

// What the snapshot writer keeps of the last snapshot it wrote of a plan for the next one: the
// bytes of each part of consecutive slices (layers', rows' and bars' sections, records of the link
// table) with the mark of what each bar's slice was made of. A part whose slices come out the
// same again keeps the bytes kept (shared), so that a snapshot after a small change writes only
// the slices that changed.
class TKX_PlanSnapshotCache
{
public:
    TKX_PlanSnapshotCache();
    ~TKX_PlanSnapshotCache();
    // A copy holds the same bytes; the buffers a write fills are its own.
    TKX_PlanSnapshotCache(const TKX_PlanSnapshotCache &other);
    TKX_PlanSnapshotCache &operator=(const TKX_PlanSnapshotCache &other);
    void Clear();
    std::size_t Blocks() const { return m_blocks.size(); }
    // The slices of a snapshot go in blocks of this many consecutive slices (a plan has a
    // hundred thousand bars, and a block each would scatter them over the heap). A block of bars
    // written richly stays below the size from which the C library gives a block a mapping of
    // its own, whose every page is faulted in afresh each time a block is made anew.
    static constexpr std::size_t kSlicesPerBlock = 32;

    // The buffers each write fills anew (the slices gathered, their marks, the links), kept
    // for the next write: a large plan's are some megabytes. Opaque beyond the writer.
    struct Scratch;

private:
    friend class TKX_PlanSnapshotWriter;
    Scratch &Buffers();
    // Bytes made with other settings than these are dropped.
    void TakeSettings(quint64 settings)
    {
        if (settings != m_settings) {
            Clear();
            m_settings = settings;
        }
    }
    struct Slice {
        quint64 inputs = 0;
        QByteArray bytes;
    };
    // A bar's side sections in its slice: the key of what they were written of (SideMark, row
    // and layer; 0 for none known) and where they begin in the slice.
    struct Side {
        quint64 key = 0;
        quint32 at = 0;
    };
    // Consecutive slices of the layers' part of the file, with the mark of each bar's slice (what
    // the bar and its place were when it was written; 0 for a layer's or row's slice, which is
    // written every time) and where each slice's bytes end.
    struct Block {
        std::vector<quint64> marks;
        std::vector<quint32> ends;
        // Per slice when known (else none).
        std::vector<Side> sides;
        QByteArray bytes;
    };
    std::vector<Block> m_blocks;
    // The link table's blocks of records.
    std::vector<Slice> m_links;
    quint64 m_settings = 0;
    std::unique_ptr<Scratch> m_scratch;
    // What bars' sections take from beyond the bar (other bars' rows, row heights, the columns,
    // the formats): the marks hold while it stays the same.
    quint64 m_shape = 0;
};

// Writes the undo snapshot of a plan in slices that joined make the plan file (version 3.0,
// under the snapshot's type) the plan writer writes, keeping in a cache what the next snapshot
// takes again: a bar whose mark (made of the fields its section is written of) is the one its
// slice was written with is taken as it was. One object serves one write.
class TKX_PlanSnapshotWriter
{
public:
    explicit TKX_PlanSnapshotWriter(TKX_BarDocument &document) : m_document(document), m_writer(document) {}
    TKX_PlanSnapshotWriter(const TKX_PlanSnapshotWriter &) = delete;
    TKX_PlanSnapshotWriter &operator=(const TKX_PlanSnapshotWriter &) = delete;

    // The plan's bytes in slices that joined make the file: the plan's head, each layer's,
    // row's and bar's sections, the rest. The bars' slices are those the cache kept where they
    // are made of the same as before; the cache then holds this plan.
    QList<QByteArray> WritePlanChunks(const QString &type, TKX_PlanSnapshotCache &cache);
    // Makes the cache hold the next `parts` parts of bars' slices it does not hold yet, as the
    // next WritePlanChunks would make them, so that the first snapshot after the plan was read
    // from its file need not write every bar at once. Answers whether the cache holds them all.
    bool FillSnapshotCache(TKX_PlanSnapshotCache &cache, std::size_t parts);
    // The pool whose threads write the bars of a large snapshot (the program's by default).
    void SetPool(TKX_WorkPool &pool)
    {
        m_pool = &pool;
        m_writer.SetPool(pool);
    }

private:
    // Sets the writer up for a snapshot and gathers the plan's slices into the cache's buffers;
    // gives the shape of what was gathered. With the marks: each slice's bar's mark as well.
    quint64 StartSnapshotWrite(TKX_PlanSnapshotCache &cache, TKX_WorkPool &pool, bool withMarks);
    // Makes the link table's blocks of records, taking those the cache kept where their records
    // are made of the same; the cache then keeps these. Each block's bytes go to chunks (when given).
    void KeepLinkBlocks(TKX_PlanSnapshotCache &cache, QList<QByteArray> *chunks) const;

    TKX_BarDocument &m_document;
    TKX_PlanFileWriter m_writer;
    TKX_WorkPool *m_pool = nullptr; // null: the program's
};
