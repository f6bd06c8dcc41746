#pragma once

#include "document/plan/bar_document.h"

#include <QtGlobal>

#include <bit>
#include <cstddef>
#include <utility>
#include <vector>

class TKX_BarNode;
class TKX_CalendarLayer;
class TKX_CalendarRow;
class TKX_LinkNode;
class TKX_WorkPool;

// The slices of the layers' part of a plan file (each layer's section, its rows' own settings,
// its bars with their side sections) in the file's order, as the plan writer gathers them: the
// whole-file write writes them, and the undo snapshots keep each bar's bytes by its slice.
namespace plan_slices
{

// Room for a bar with its side sections in the file. Plain generated plans take about 2,500
// bytes a bar, plans with formatted cells, a note and a bar text on every bar about 2,950, and
// notes or formatted texts of some length more, for which the buffer grows (the system remaps a
// large buffer's pages rather than copying them). The room of a plan of 10,000 such bars stays
// within what the writer keeps for its next write.
constexpr qsizetype kBytesPerBar = 3200;

// A slice of the layers' part of the file: a layer's section, a row's own settings, or a bar
// with its side sections.
struct LayerSlice {
    const TKX_CalendarLayer *layer = nullptr;
    const TKX_CalendarRow *row = nullptr;
    TKX_BarNode *bar = nullptr;
    int rowNum = 0;
    int layerIndex = 0;
};


// Folds values into a key of what they are: cheap enough for a few dozen values per bar of a
// large plan, and two different inputs giving the same key are as unlikely as with the input hash.
class TKX_MarkKey
{
public:
    void Add(quint64 value)
    {
        m_state = (std::rotl(m_state ^ value, 29) + 0x9E3779B97F4A7C15ULL) * 0xBF58476D1CE4E5B9ULL;
    }
    void Add(double value) { Add(std::bit_cast<quint64>(value)); }
    void Add(const void *pointer) { Add(quint64(reinterpret_cast<quintptr>(pointer))); }
    quint64 Value() const
    {
        const quint64 z = (m_state ^ (m_state >> 31)) * 0x94D049BB133111EBULL;
        return (z ^ (z >> 29)) | 1; // never 0, which marks a slice hashed every time
    }

private:
    quint64 m_state = 0x452821E638D01377ULL;
};

using WrittenLinks = std::vector<std::pair<const TKX_CalendarLayer *, const TKX_LinkNode *>>;

// What one part of a layer's bars gives a gathering.
struct GatherPart {
    int lastRow = -1;
    TKX_BarDocument::DateRangeScan dates;
    WrittenLinks links;
    std::vector<quint64> linkMarks;
    quint64 rowsKey = 0;
    // Every bar of the part stands where it stood at the gathering before, in the same row with
    // the same main bar (the slices' layout of then may hold).
    bool placedAsBefore = false;
    // Its links, written straight into the gathering's list, took the room they took before.
    bool linksFit = true;
};

// The slices' layout a gathering built, with what it was built from beyond the bars' own rows:
// while all of it stands, the next gathering keeps the slices and only places the bars' new
// marks (a move of dates changes no row, and the rows of a large plan cost more to order than
// its bars to read).
struct KeptLayout {
    struct Layer {
        const TKX_CalendarLayer *layer = nullptr;
        int index = 0;
        quint64 structure = 0;
        std::size_t bars = 0;
        int rowCount = 0;
        int lastUsed = 0;
        TKX_LayerType category = latWorkingLayer;
    };
    static constexpr quint32 kNoSlice = quint32(-1);

    bool valid = false;
    const std::vector<LayerSlice> *slices = nullptr;
    const TKX_BarDocument *document = nullptr;
    const TKX_CalendarLayer *active = nullptr;
    bool writing20 = false;
    // The rows' settings, heights and number (the layers' row layout generation) and the plan's rows.
    quint64 rowLayout = 0;
    int documentRows = 0;
    std::vector<Layer> layers;
    // Per bar read (as GatherBuffers::barOf): its slice, kNoSlice for a bar not written (four
    // bytes a bar: a plan has bars by the hundred thousand).
    std::vector<quint32> sliceOf;
    // The slices of main bars that do not stand among their row's own bars: their marks are
    // read apart.
    std::vector<std::size_t> mainsApart;
};

struct GatherFacts;

// The buffers a gathering fills; kept by a snapshot's cache from one write to the next.
struct GatherBuffers {
    std::vector<std::size_t> rowStart;
    // Every layer's bars (layer after layer), their rows, the main bar of their rows (MainOfRow)
    // and, when asked for, their marks.
    std::vector<TKX_BarNode *> barOf;
    std::vector<int> rowOf;
    std::vector<quintptr> mainOf;
    std::vector<quint64> markOf;
    // One layer's bars sorted by row, with their places in barOf.
    std::vector<TKX_BarNode *> byRow;
    std::vector<std::size_t> indexByRow;
    std::vector<std::size_t> next;
    std::vector<GatherPart> parts;
    KeptLayout kept;
    // Where each part's links began in the list of links of the gathering before (and their
    // end), and that list: while each part has as many links as then, the parts write their
    // links straight into it.
    std::vector<std::size_t> linksFrom;
    const GatherFacts *linksOf = nullptr;
};

// A layer's bars are read in parts of this many, on the pool's threads for a large plan.
constexpr std::size_t kBarsPerGatherPart = 1024;

// What the plan's head and link table take from every bar, found while the bars are gathered:
// a large plan's bars are far apart in memory, and each pass over them costs milliseconds.
struct GatherFacts {
    TKX_BarDocument::DateRangeScan dates;
    int maxBarRow = -1;
    // The links the link table holds, in its order, and their marks (LinkMark).
    WrittenLinks links;
    std::vector<quint64> linkMarks;
};

// The mark of a bar's slice, given its row, layer and row height (the undo snapshots').
using BarMarkFunction = quint64 (*)(const TKX_BarNode &bar, int row, int layerIndex, int rowHeight);

// What a link's record is made of besides its number (LinkMark), and the main bar of a row.
quint64 LinkMark(const TKX_LinkNode &link, int layerIndex);
quintptr MainOfRow(const TKX_CalendarRow *row);
qsizetype BarCount(const TKX_BarDocument &document);
// The height of the bar's row as its section writes it (0 without a row).
quint64 RowHeightOf(const TKX_BarNode &bar);

// The slices of the layers' part of the file in the file's order: each layer's section, then its
// rows' own settings and bars. rowEnds (when given): per row, the number of slices up to its end.
// rows (when given): a key of every bar's row and layer, including bars not written (their rows
// stand in the sections of the bars that refer to them). facts (when given, version 3.0 only):
// the bars' date range, largest row and links. pool (when given): reads the bars of a large
// plan on its threads. marks (when given, with markOf): per slice, the mark of its bar (0 for
// the other slices), read with the bar's row. buffers (when given) keep the slices' layout for
// the next gathering (KeptLayout).
void GatherSlices(TKX_BarDocument &document, bool writing20, qsizetype barCount, std::vector<LayerSlice> &slices,
                  std::vector<std::size_t> *rowEnds, TKX_MarkKey *rows, GatherBuffers *buffers, GatherFacts *facts,
                  TKX_WorkPool *pool, std::vector<quint64> *marks, BarMarkFunction markOf);

} // namespace plan_slices
