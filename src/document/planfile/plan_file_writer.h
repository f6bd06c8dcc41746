#pragma once

#include "document/planfile/plan_file_format.h"
#include "foundation/types.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_CalendarLayer;
class TKX_CalendarRow;
class TKX_LinkNode;
class TKX_PlanBytes;
class TKX_WorkPool;
namespace plan_slices
{
struct LayerSlice;
}

// Writes a plan as the line-oriented plan file (the sections TKX_PlanFileReader reads): version 3.0,
// or 2.0 (active layer only, no annotations) when asked. One object serves one write.
class TKX_PlanFileWriter
{
    // The clipboard writes the sections of the copied rows alone, as the plan writes them; the
    // undo snapshots write the plan's slices as the plan writes them.
    friend class TKX_PlanClipboard;
    friend class TKX_PlanSnapshotWriter;

public:
    explicit TKX_PlanFileWriter(TKX_BarDocument &document) : m_document(document) {}
    TKX_PlanFileWriter(const TKX_PlanFileWriter &) = delete;
    TKX_PlanFileWriter &operator=(const TKX_PlanFileWriter &) = delete;

    // The whole plan as the file's bytes (Windows-1252, every line followed by CR LF), built in
    // one buffer; characters that Windows-1252 cannot hold are '?'. Version 2.0 when version20,
    // else 3.0. With steps given, the document's OnWhileLoad gets *steps counted up by one after
    // [System], after [Projektkopf], after each row of a layer written and after the link table,
    // and once more at the end.
    QByteArray WritePlanBytes(const QString &type, bool version20, qint64 *steps = nullptr);
    // The same bytes handed to `sink` slice by slice as they are made, the file never held
    // whole: a large plan's file goes to the disk while its later bars are written. Answers the
    // number of bytes.
    using Sink = std::function<void(const char *data, qsizetype size)>;
    qint64 WritePlanTo(const Sink &sink, const QString &type, bool version20, qint64 *steps = nullptr);
    // Writes the plan atomically (Windows-1252, CR LF) in the version the document's SaveAs20
    // names, without the questions, backup and lock of a save (TKX_PlanStorage); a failure keeps
    // the old file and answers false with the reason in *error.
    bool SaveToFile(const QString &fileName, QString *error = nullptr);
    // The pool whose threads write the bars of a large plan beside the caller, once the caller
    // has made them ready (the program's by default). The bytes are the same whoever wrote them;
    // on a pool without helpers the caller writes them all.
    void SetPool(TKX_WorkPool &pool) { m_pool = &pool; }
    // From this many slices on (bars, and layers and rows with settings of their own), the bars
    // are written on the pool's threads: below it the threads gain less than handing the work
    // over costs.
    static constexpr std::size_t kBarsForWritingThreads = 2000;

private:
    // The whole plan into `out`.
    void WritePlan(TKX_PlanBytes &out, const QString &type, bool version20, qint64 *steps);
    void WriteSystemSection(TKX_PlanBytes &out, const QString &type) const;
    // The bars' date range and largest row as the plan's head holds them; found anew unless given.
    struct HeaderFacts {
        TDateTime barStart = 0; // 0: no bar has a start
        TDateTime barEnd = 0;
        int maxBarRow = -1;
    };
    void WriteHeaderSection(TKX_PlanBytes &out, const HeaderFacts *facts = nullptr) const;
    void WriteColumnKeys(TKX_PlanBytes &out) const;
    // Out as for WritePreparedItemSection.
    template <class Out> void WriteLayerSection(Out &out, const TKX_CalendarLayer &layer) const;
    template <class Out> void WriteRowSection(Out &out, const TKX_CalendarRow &row, int layerIndex) const;
    // A bar's item section: the bar made ready for writing (PrepareBar), then written.
    void WriteItemSection(TKX_PlanBytes &out, TKX_BarNode &bar, int row, int layerIndex) const;
    // Makes what writing the bar's sections reads and would otherwise make on the way: the
    // texts of its column values, its serial, the order of its notes. Afterwards writing the
    // bar (WritePreparedItemSection, WriteBarSideSections) only reads it.
    void PrepareBar(TKX_BarNode &bar) const;
    // Out: the bytes (TKX_PlanBytes).
    template <class Out>
    void WritePreparedItemSection(Out &out, const TKX_BarNode &bar, int row, int layerIndex) const;
    // The bar's column values, one key each.
    template <class Out> void WriteColumnValues(Out &out, const TKX_BarNode &bar) const;
    // A slice of a snapshot (Slice: a gathered slice) into out: a layer's or row's section, or a
    // bar made ready (PrepareBar) with its side sections.
    void WriteSnapshotSlice(TKX_PlanBytes &out, const plan_slices::LayerSlice &slice) const;
    // Counts a step of the progress (when the write reports one).
    void Step();
    // Everything after the layers: the plan's side sections, the link table (written by
    // linkTable when given), the closing ones.
    using LinkTableWriter = std::function<void(TKX_PlanBytes &out)>;
    void WritePlanEnd(TKX_PlanBytes &out, const LinkTableWriter &linkTable = nullptr);
    // The layers' sections, their rows' and bars' ones.
    void WriteLayers(TKX_PlanBytes &out, qsizetype barCount);
    void WriteBarTextKeys20(TKX_PlanBytes &out, const TKX_BarNode &bar) const;
    void WriteBarSideSections(TKX_PlanBytes &out, const TKX_BarNode &bar, int row, int layerIndex) const;
    // withKept: with the sections kept from before the link table.
    void WritePlanSideSections(TKX_PlanBytes &out, bool withKept) const;
    // Calls write(layer, link) for each link the link table holds, in its order, until write
    // answers false; false when it did.
    template <class Write>
    bool ForWrittenLinks(Write &&write) const;
    // The same for a caller beyond this file.
    bool ForEachWrittenLink(const std::function<bool(const TKX_CalendarLayer &, const TKX_LinkNode &)> &write) const;
    // The link table holds a link.
    bool WritesLinks() const;
    void WriteLinkTable(TKX_PlanBytes &out) const;
    // The link table's record of that number (Out as for WritePreparedItemSection).
    template <class Out>
    void WriteLinkRecord(Out &out, int n, const TKX_CalendarLayer &layer, const TKX_LinkNode &link) const;
    // withKept: the sections kept from after the link table close the file.
    void WriteClosingSideSections(TKX_PlanBytes &out, bool withKept) const;
    QString DateText(TDateTime value) const;
    QString TimeText(TDateTime value) const;
    // "key=" and the same texts as a line of the bytes; the usual patterns without a string.
    void DateLine(TKX_PlanBytes &out, const char *key, TDateTime value) const;
    void TimeLine(TKX_PlanBytes &out, const char *key, TDateTime value) const;

    TKX_BarDocument &m_document;
    bool m_writing20 = false;
    qint64 *m_steps = nullptr; // the save's step counter while it reports its progress
    TKX_WorkPool *m_pool = nullptr; // null: the program's
};
