#include "document/planfile/plan_file_writer.h"

#include "document/timespace/time_space_list.h"
#include "document/timespace/time_space_settings.h"

#include "calendar/day_list.h"
#include "calendar/working_day.h"
#include "document/annotations/graphic_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/bars/address_list.h"
#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/bar_text_list.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/bars/note_list.h"
#include "document/bars/value_services.h"
#include "document/charthost/activity_table.h"
#include "document/charthost/chart_host.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/calendar_row.h"
#include "document/plan/col_book_list.h"
#include "document/plan/plan_header.h"
#include "document/plan/row_book_list.h"
#include "document/planfile/annotation_sections.h"
#include "document/planfile/bar_section_fields.h"
#include "document/planfile/plan_bytes.h"
#include "document/planfile/plan_file_slices.h"
#include "document/planfile/plan_file_values.h"
#include "document/profiles/profil_def.h"
#include "document/profiles/profil_field.h"
#include "document/profiles/profil_types.h"
#include "document/scheduling/link_node.h"
#include "document/styles/legend_list.h"
#include "foundation/clock.h"
#include "foundation/conversion_helpers.h"
#include "foundation/date_format.h"
#include "foundation/date_helpers.h"
#include "foundation/file_lookup.h"
#include "foundation/font.h"
#include "foundation/locale_settings.h"
#include "foundation/number_format.h"
#include "foundation/password_scrambler.h"
#include "foundation/text_codec.h"
#include "foundation/text_file.h"
#include "platform/work_pool.h"

#include <QStringBuilder>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cstring>
#include <span>
#include <cmath>
#include <optional>
#include <string_view>
#include <thread>

namespace
{

// Lines are appended to one buffer of the file's bytes (Windows-1252), each with its CR LF: a
// plan has a million of them, and a string of its own per line would cost an allocation each.
template <class Out> void Line(Out &out, const char *key, QStringView value)
{
    out.Append(key);
    out.Append('=');
    out.AppendText(value);
    out.EndLine();
}

template <class Out> void EncodedLine(Out &out, const char *key, QStringView value)
{
    out.Append(key);
    out.Append('=');
    out.AppendLineText(value, kLineBreakBar);
    out.EndLine();
}

template <class Out> void Line(Out &out, const char *key, int value)
{
    out.Append(key);
    out.Append('=');
    out.AppendNumber(value);
    out.EndLine();
}

template <class Out> void Flag(Out &out, const char *key, bool value)
{
    out.Append(key);
    out.Append(value ? "=1\r\n" : "=0\r\n");
}

// A float's text as FloatToStr makes it, made once for a value written under several keys.
class FloatText
{
public:
    explicit FloatText(double value)
    {
        // Whole numbers below 1e15 are made without FloatToStr's detour over printf: most stored
        // floats (costs, amounts, whole day numbers) are whole.
        if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
            m_length = int(std::to_chars(m_text, m_text + sizeof m_text, qint64(value)).ptr - m_text);
            return;
        }
        const char16_t separator = LocaleSettings().DecimalSeparator.unicode();
        if (separator == 0 || separator >= 0x80)
            m_other = FloatToStr(value);
        else
            m_length = FloatToChars(value, m_text, char(separator));
    }
    void Write(TKX_PlanBytes &out, const char *key) const
    {
        if (m_length < 0) {
            Line(out, key, m_other);
            return;
        }
        out.Append(key);
        out.Append('=');
        out.Append(m_text, m_length);
        out.EndLine();
    }

private:
    char m_text[kFloatCharsSize];
    int m_length = -1;
    // The text with a decimal separator beyond ASCII.
    QString m_other;
};

void Float(TKX_PlanBytes &out, const char *key, double value)
{
    FloatText(value).Write(out, key);
}

template <class Out> void AllLines(Out &out, const QStringList &lines)
{
    out.AppendLines(lines);
}

// Column values not written: the link text and the two roles after it are computed; version
// 2.0 has no minute and time columns either.
bool IsWrittenLinkKind(int linkKind, bool version20)
{
    if (linkKind == 42 || linkKind == 43 || linkKind == 44)
        return false;
    return !(version20 &&
             (linkKind == blkDurationMinutes || linkKind == blkStartTime || linkKind == blkEndTime));
}

// A side list writes its section straight into the plan's bytes.
template <typename Write> void AppendSection(TKX_PlanBytes &out, Write write)
{
    TKX_TextFile file;
    file.OpenWriteTo([&out](const QString &line) {
        out.AppendText(line);
        out.EndLine();
    });
    write(file);
}

// Bar text positions as the version 2.0 bar keys store them: in 0, left 1, right 2; above and
// below, which the old keys had no code for, keep the codes of the bar-text section (4, 5).
int Position20(int position)
{
    switch (position) {
    case 1:
        return 1;
    case 2:
        return 0;
    case 3:
        return 2;
    case 4:
        return 4;
    case 5:
        return 5;
    default:
        return 3;
    }
}

} // namespace

namespace plan_slices
{

// What a link's record is made of besides its number: its values, its layer and its ends (the
// ends stand for their rows, which the plan's shape holds).
quint64 LinkMark(const TKX_LinkNode &link, int layerIndex)
{
    TKX_MarkKey key;
    key.Add(link.FromBar);
    key.Add(link.ToBar);
    key.Add(quint64(quint32(layerIndex)) << 32 | quint32(link.WaitTime));
    key.Add(quint64(quint32(link.BarConTypeFrom)) << 32 | quint32(link.BarConTypeTo));
    key.Add(quint64(quint32(link.BarConValueFrom)) << 32 | quint32(link.BarConValueTo));
    key.Add(quint64(quint32(link.DurationType)) << 32 | quint32(link.Color));
    key.Add(quint64(quint32(LinkTypeToFileCode(int(link.LinkType)))));
    return key.Value();
}

// The main bar of a row (the bar its slices begin with), a time-space bar marked in bit 0; 0
// without a row.
quintptr MainOfRow(const TKX_CalendarRow *row)
{
    const TKX_BarNode *main = row ? row->GetMainBar() : nullptr;
    return main ? reinterpret_cast<quintptr>(main) | (main->Kind == bkTimeSpace ? 1 : 0) : 0;
}


#ifndef NDEBUG
bool SameSlice(const LayerSlice &a, const LayerSlice &b)
{
    return a.layer == b.layer && a.row == b.row && a.bar == b.bar && a.rowNum == b.rowNum &&
           a.layerIndex == b.layerIndex;
}
#endif

void GatherSlices(TKX_BarDocument &document, bool writing20, qsizetype barCount, std::vector<LayerSlice> &slices,
                  std::vector<std::size_t> *rowEnds, TKX_MarkKey *rows, GatherBuffers *buffers, GatherFacts *facts,
                  TKX_WorkPool *pool, std::vector<quint64> *marks, BarMarkFunction markOf)
{
    GatherBuffers own;
    GatherBuffers &b = buffers ? *buffers : own;
    KeptLayout &kept = b.kept;
    // The layers written, and where each one's bars and parts begin in the buffers.
    struct GatherLayer {
        const TKX_CalendarLayer *layer;
        std::size_t firstBar;
        std::size_t bars;
        std::size_t firstPart;
        bool dated;
        int lastBarRow = -1;
        int lastUsed = 0;
    };
    std::vector<GatherLayer> layers;
    // Per part: its layer.
    std::vector<std::size_t> partLayer;
    const TKX_CalendarLayer *active = document.GetActiveLayer();
    const int documentRows = document.RowCount();
    const quint64 rowLayout = document.Layers().RowLayoutGeneration();
    std::size_t barTotal = 0;
    for (const auto &layerItem : document.Layers()) {
        const TKX_CalendarLayer &layer = *layerItem;
        if (writing20 && &layer != (active ? active : document.Layers().GetItem(0)))
            continue;
        const auto bars = size_t(layer.Bars().Count());
        layers.push_back({&layer, barTotal, bars, partLayer.size(), facts && document.DateRangeCovers(layer)});
        partLayer.insert(partLayer.end(), TKX_PoolParts::PartsOf(bars, kBarsPerGatherPart), layers.size() - 1);
        barTotal += bars;
    }
    // Whether the layout kept may still hold: the same layers with the same bars in the same
    // order (each layer's structure stamp) and rows of the same settings. Whether each bar still
    // stands in its row, with the same main bar, the parts tell as they read the bars.
    bool keptMayHold = buffers && !rowEnds && kept.valid && kept.slices == &slices && kept.document == &document &&
                       kept.writing20 == writing20 && kept.active == active && kept.rowLayout == rowLayout &&
                       kept.documentRows == documentRows && kept.layers.size() == layers.size() &&
                       kept.sliceOf.size() == barTotal && b.barOf.size() == barTotal;
    for (std::size_t l = 0; keptMayHold && l < layers.size(); ++l) {
        const TKX_CalendarLayer &layer = *layers[l].layer;
        const KeptLayout::Layer &was = kept.layers[l];
        keptMayHold = was.layer == &layer && was.index == layer.Index() &&
                      was.structure == layer.Bars().StructureStamp() && was.bars == layers[l].bars &&
                      was.rowCount == layer.GetRowCount() && was.category == layer.Category;
    }
    if (keptMayHold && marks) {
        // The marks are placed into the slices kept as the bars are read.
        marks->assign(slices.size(), 0);
    }
    // The parts write their links into the list of the gathering before while they fit the
    // room their links took then (a move changes no link's ends).
    bool linksInPlace = facts && b.linksOf == facts && b.linksFrom.size() == partLayer.size() + 1 &&
                        facts->links.size() == b.linksFrom.back() && facts->linkMarks.size() == b.linksFrom.back();
    if (facts) {
        facts->dates = TKX_BarDocument::DateRangeScan();
        facts->maxBarRow = -1;
        // The link list keeps its room from the gathering before.
        if (!linksInPlace) {
            facts->links.clear();
            facts->linkMarks.clear();
        }
    }
    // Each bar's row, read once (a plan's bars are far apart in memory), with what the plan's
    // head and link table take from the bar while it is at hand, and its mark. The plan's bars
    // are read in parts, on the pool's threads for a large plan, each part's results joined in
    // the parts' order. The key of the rows folds each part's key in: the same parts for the
    // same bars however many threads read them.
    b.barOf.resize(barTotal);
    b.rowOf.resize(barTotal);
    b.mainOf.resize(barTotal);
    if (marks)
        b.markOf.resize(barTotal);
    b.parts.resize(partLayer.size());
    const auto readPart = [&](std::size_t part) {
        const GatherLayer &in = layers[partLayer[part]];
        const TKX_CalendarLayer &layer = *in.layer;
        const int layerIndex = layer.Index();
        GatherPart &out = b.parts[part];
        out.lastRow = -1;
        out.dates = TKX_BarDocument::DateRangeScan();
        out.links.clear();
        out.linkMarks.clear();
        std::size_t linkAt = linksInPlace ? b.linksFrom[part] : 0;
        const std::size_t linkEnd = linksInPlace ? b.linksFrom[part + 1] : 0;
        bool asBefore = keptMayHold;
        TKX_MarkKey key;
        const std::size_t from = (part - in.firstPart) * kBarsPerGatherPart;
        const std::size_t to = std::min(in.bars, from + kBarsPerGatherPart);
        for (std::size_t i = from; i < to; ++i) {
            TKX_BarNode *bar = layer.Bars().GetItem(int(i));
            const int row = bar->Row;
            const std::size_t at = in.firstBar + i;
            // The row is read once for the bar's mark and its main bar.
            const TKX_CalendarRow *rowObject = layer.GetRow(row);
            const quintptr main = MainOfRow(rowObject);
            asBefore = asBefore && b.barOf[at] == bar && b.rowOf[at] == row && b.mainOf[at] == main;
            b.barOf[at] = bar;
            b.rowOf[at] = row;
            b.mainOf[at] = main;
            if (marks) {
                const int rowHeight = rowObject && row <= documentRows ? rowObject->Height() : 0;
                const quint64 mark = markOf(*bar, row, layerIndex, rowHeight);
                b.markOf[at] = mark;
                if (asBefore && kept.sliceOf[at] != KeptLayout::kNoSlice)
                    (*marks)[kept.sliceOf[at]] = mark;
            }
            out.lastRow = std::max(out.lastRow, row);
            key.Add(bar);
            key.Add(quint64(quint32(row)));
            if (facts) {
                if (in.dated)
                    out.dates.Add(*bar);
                for (const TKX_LinkNode *link : bar->OutLinks)
                    if (link->FromBar && link->ToBar) {
                        if (!linksInPlace) {
                            out.links.emplace_back(&layer, link);
                            out.linkMarks.push_back(LinkMark(*link, layerIndex));
                        } else if (linkAt < linkEnd) {
                            facts->links[linkAt] = {&layer, link};
                            facts->linkMarks[linkAt] = LinkMark(*link, layerIndex);
                        }
                        ++linkAt;
                    }
            }
        }
        out.rowsKey = key.Value();
        out.placedAsBefore = asBefore;
        out.linksFit = !linksInPlace || linkAt == linkEnd;
    };
    if (!pool || barTotal < TKX_PlanFileWriter::kBarsForWritingThreads || pool->Helpers() == 0) {
        for (std::size_t part = 0; part < partLayer.size(); ++part)
            readPart(part);
    } else {
        TKX_PoolParts::Run(*pool, partLayer.size(), [&readPart](std::size_t part, int) { readPart(part); });
    }

    if (linksInPlace && !std::all_of(b.parts.begin(), b.parts.end(), [](const GatherPart &part) { return part.linksFit; })) {
        // Links came or went: each part's links are gathered again, here, and joined below.
        linksInPlace = false;
        for (std::size_t p = 0; p < b.parts.size(); ++p) {
            const GatherLayer &in = layers[partLayer[p]];
            const int layerIndex = in.layer->Index();
            GatherPart &part = b.parts[p];
            part.links.clear();
            part.linkMarks.clear();
            const std::size_t from = in.firstBar + (p - in.firstPart) * kBarsPerGatherPart;
            for (std::size_t at = from; at < std::min(in.firstBar + in.bars, from + kBarsPerGatherPart); ++at)
                for (const TKX_LinkNode *link : b.barOf[at]->OutLinks)
                    if (link->FromBar && link->ToBar) {
                        part.links.emplace_back(in.layer, link);
                        part.linkMarks.push_back(LinkMark(*link, layerIndex));
                    }
        }
        facts->links.clear();
        facts->linkMarks.clear();
    }
    if (facts && !linksInPlace) {
        b.linksFrom.clear();
        b.linksOf = buffers ? facts : nullptr;
    }

    // The parts joined, layer after layer, and the rows each layer writes.
    for (GatherLayer &in : layers) {
        const TKX_CalendarLayer &layer = *in.layer;
        if (rows) {
            rows->Add(&layer);
            rows->Add(quint64(layer.Index()));
        }
        const std::size_t partEnd = in.firstPart + TKX_PoolParts::PartsOf(in.bars, kBarsPerGatherPart);
        for (std::size_t p = in.firstPart; p < partEnd; ++p) {
            const GatherPart &part = b.parts[p];
            in.lastBarRow = std::max(in.lastBarRow, part.lastRow);
            keptMayHold = keptMayHold && part.placedAsBefore;
            if (rows)
                rows->Add(part.rowsKey);
            if (facts) {
                facts->dates.Add(part.dates);
                if (!linksInPlace) {
                    b.linksFrom.push_back(facts->links.size());
                    facts->links.insert(facts->links.end(), part.links.begin(), part.links.end());
                    facts->linkMarks.insert(facts->linkMarks.end(), part.linkMarks.begin(), part.linkMarks.end());
                }
            }
        }
        if (facts)
            facts->maxBarRow = std::max(facts->maxBarRow, in.lastBarRow);
        // The rows up to the last one the layer uses: a bar that stands beyond the layer's
        // rows is written too (and the row count saved covers it), never dropped.
        in.lastUsed = std::max(0, document.GetLastUsedRow(layer, in.lastBarRow));
        if (!writing20)
            for (int row = layer.GetRowCount(); row > in.lastUsed; --row)
                if (layer.GetRow(row)->OwnSettings()) {
                    in.lastUsed = row;
                    break;
                }
    }
    if (facts && !linksInPlace)
        b.linksFrom.push_back(facts->links.size());
    for (std::size_t l = 0; keptMayHold && l < layers.size(); ++l)
        keptMayHold = kept.layers[l].lastUsed == layers[l].lastUsed;

    if (keptMayHold) {
        // The slices stand as they were; the marks of main bars read apart are read here.
        if (marks)
            for (const std::size_t at : kept.mainsApart) {
                const LayerSlice &slice = slices[at];
                (*marks)[at] = markOf(*slice.bar, slice.rowNum, slice.layerIndex, RowHeightOf(*slice.bar));
            }
#ifndef NDEBUG
        // Where assertions are on, the slices kept are checked against the slices gathered anew.
        std::vector<LayerSlice> anew;
        std::vector<quint64> anewMarks;
        GatherSlices(document, writing20, barCount, anew, nullptr, nullptr, nullptr, nullptr, nullptr,
                     marks ? &anewMarks : nullptr, markOf);
        if (anew.size() != slices.size() || !std::equal(anew.begin(), anew.end(), slices.begin(), SameSlice) ||
            (marks && anewMarks != *marks))
            qFatal("Gathering: the slices kept differ from the slices gathered anew");
#endif
        return;
    }

    slices.clear();
    slices.reserve(size_t(barCount) + document.Layers().Count());
    if (marks) {
        marks->clear();
        marks->reserve(size_t(barCount) + document.Layers().Count());
    }
    kept.valid = false;
    const bool keeping = buffers && !rowEnds;
    if (keeping)
        kept.sliceOf.assign(barTotal, KeptLayout::kNoSlice);
    kept.mainsApart.clear();
    kept.layers.clear();
    for (const GatherLayer &in : layers) {
        const TKX_CalendarLayer &layer = *in.layer;
        const int layerIndex = layer.Index();
        if (!writing20) {
            slices.push_back({&layer, nullptr, nullptr, 0, layerIndex});
            if (marks)
                marks->push_back(0);
        }
        const int lastUsed = in.lastUsed;
        const int barsInLayer = int(in.bars);
        const int *rowOf = b.rowOf.data() + in.firstBar;
        TKX_BarNode *const *barOf = b.barOf.data() + in.firstBar;
        const int rowCount = layer.GetRowCount();
        if (keeping)
            kept.layers.push_back({&layer, layerIndex, layer.Bars().StructureStamp(), in.bars, rowCount, lastUsed,
                                   layer.Category});
        // The bars of each row in collection order, gathered once into one list sorted by row
        // (rowStart[row] .. rowStart[row + 1]): a plan has a row for nearly every bar.
        const std::size_t rowSlots = size_t(std::max(rowCount, lastUsed)) + 2;
        b.rowStart.assign(rowSlots + 1, 0);
        for (int i = 0; i < barsInLayer; ++i) {
            const int row = rowOf[i];
            if (row >= 1 && row <= lastUsed)
                ++b.rowStart[size_t(row) + 1];
        }
        for (std::size_t row = 1; row <= rowSlots; ++row)
            b.rowStart[row] += b.rowStart[row - 1];
        b.byRow.resize(b.rowStart[rowSlots]);
        b.indexByRow.resize(b.rowStart[rowSlots]);
        b.next.assign(b.rowStart.begin(), b.rowStart.end() - 1);
        for (std::size_t i = 0; i < size_t(barsInLayer); ++i)
            if (rowOf[i] >= 1 && rowOf[i] <= lastUsed) {
                const std::size_t at = b.next[size_t(rowOf[i])]++;
                b.byRow[at] = barOf[i];
                b.indexByRow[at] = in.firstBar + i;
            }
        const auto barsOfRow = [&b](int row) {
            return std::span<TKX_BarNode *const>(b.byRow.data() + b.rowStart[size_t(row)],
                                                 b.rowStart[size_t(row) + 1] - b.rowStart[size_t(row)]);
        };
        // A bar's slice, with its mark read as the bars were read.
        const auto addBar = [&](TKX_BarNode *bar, int row, std::size_t index) {
            if (keeping)
                kept.sliceOf[index] = quint32(slices.size());
            slices.push_back({nullptr, nullptr, bar, row, layerIndex});
            if (marks)
                marks->push_back(b.markOf[index]);
        };
        for (int row = 1; row <= lastUsed; ++row) {
            // A row is written once the slices gathered before the next one are.
            if (rowEnds && row > 1)
                rowEnds->push_back(slices.size());
            const TKX_CalendarRow *rowObject = layer.GetRow(row);
            if (!writing20 && rowObject && rowObject->OwnSettings()) {
                slices.push_back({nullptr, rowObject, nullptr, row, layerIndex});
                if (marks)
                    marks->push_back(0);
            }
            if (layer.Category == latSollIstLayer || barsOfRow(row).empty())
                continue;
            // Version 3.0 writes one bar per row, except rows of a time-space bar, which hold
            // one per segment; version 2.0 every bar of the row, each under its own header.
            TKX_BarNode *main = rowObject ? rowObject->GetMainBar() : nullptr;
            // The main bar's kind is read only for a row that holds another bar (most rows
            // hold one).
            const auto allBars = [writing20, main] { return writing20 || (main && main->Kind == bkTimeSpace); };
            // The main bar (multi or time-space bar) first.
            const std::size_t rowBegin = b.rowStart[size_t(row)];
            const auto rowBars = barsOfRow(row);
            if (main) {
                const auto at = std::find(rowBars.begin(), rowBars.end(), main);
                if (at != rowBars.end()) {
                    addBar(main, row, b.indexByRow[rowBegin + std::size_t(at - rowBars.begin())]);
                } else {
                    // Not one of the row's own bars: its mark is read apart.
                    kept.mainsApart.push_back(slices.size());
                    slices.push_back({nullptr, nullptr, main, row, layerIndex});
                    if (marks)
                        marks->push_back(markOf(*main, row, layerIndex, RowHeightOf(*main)));
                }
            }
            for (std::size_t k = 0; k < rowBars.size(); ++k) {
                TKX_BarNode *bar = rowBars[k];
                if (main && (bar == main || !allBars()))
                    continue;
                addBar(bar, row, b.indexByRow[rowBegin + k]);
                if (!allBars())
                    break;
            }
        }
        if (rowEnds && lastUsed > 0)
            rowEnds->push_back(slices.size());
    }
    if (keeping) {
        kept.valid = true;
        kept.slices = &slices;
        kept.document = &document;
        kept.active = active;
        kept.writing20 = writing20;
        kept.rowLayout = rowLayout;
        kept.documentRows = documentRows;
    }
}

qsizetype BarCount(const TKX_BarDocument &document)
{
    qsizetype bars = 0;
    for (const auto &layerItem : document.Layers())
        bars += layerItem->Bars().Count();
    return bars;
}

quint64 RowHeightOf(const TKX_BarNode &bar)
{
    return bar.Row != 0 ? bar.GetLayer()->GetRowHeight(bar.Row) : 0;
}

} // namespace plan_slices

using namespace plan_slices;

QString TKX_PlanFileWriter::DateText(TDateTime value) const
{
    // Version 2.0 files name no date format: their readers take "dd.mm.yyyy".
    if (value <= 0)
        return QString();
    return FormatDateTime(m_writing20 ? QStringLiteral("dd.mm.yyyy") : m_document.SaveShortDateFormat, value);
}

QString TKX_PlanFileWriter::TimeText(TDateTime value) const
{
    return TimeToShortText(value);
}

namespace
{

void TwoDigits(char *to, int value)
{
    to[0] = char('0' + value / 10 % 10);
    to[1] = char('0' + value % 10);
}

} // namespace

void TKX_PlanFileWriter::DateLine(TKX_PlanBytes &out, const char *key, TDateTime value) const
{
    out.Append(key);
    out.Append('=');
    // Only 0 means no date: a day before 30 December 1899 is a date too.
    if (value == 0) {
        out.EndLine();
        return;
    }
    // A plan has several dates per bar: the usual pattern is written from the date's parts.
    int year = 0;
    int month = 0;
    int day = 0;
    if ((m_writing20 || m_document.SaveShortDateFormat == u"dd.mm.yyyy") &&
        DecodeDate(value, year, month, day) && year >= 1000 && year <= 9999) {
        char text[10];
        TwoDigits(text, day);
        text[2] = '.';
        TwoDigits(text + 3, month);
        text[5] = '.';
        TwoDigits(text + 6, year / 100);
        TwoDigits(text + 8, year % 100);
        out.Append(text, 10);
    } else {
        out.AppendText(DateText(value));
    }
    out.EndLine();
}

void TKX_PlanFileWriter::TimeLine(TKX_PlanBytes &out, const char *key, TDateTime value) const
{
    out.Append(key);
    out.Append('=');
    if (LocaleSettings().ShortTimeFormat == u"hh:nn") {
        int hour = 0;
        int minute = 0;
        int second = 0;
        int msec = 0;
        DecodeTime(value, hour, minute, second, msec);
        char text[5];
        TwoDigits(text, hour);
        text[2] = ':';
        TwoDigits(text + 3, minute);
        out.Append(text, 5);
    } else {
        out.AppendText(TimeText(value));
    }
    out.EndLine();
}

bool TKX_PlanFileWriter::SaveToFile(const QString &fileName, QString *error)
{
    return WriteFileAtomic(fileName, WritePlanBytes(QString::fromLatin1(kPlanType), m_document.SaveAs20),
                           error);
}

namespace
{

// The buffer that gathers the small slices of a plan written to a sink: the bars' parts, written
// by the pool's threads, go to the sink as they are.
constexpr qsizetype kSinkBufferBytes = 512 * 1024;

} // namespace

QByteArray TKX_PlanFileWriter::WritePlanBytes(const QString &type, bool version20, qint64 *steps)
{
    // Room for the whole file at once.
    TKX_PlanBytes out(BarCount(m_document) * kBytesPerBar + 16384);
    WritePlan(out, type, version20, steps);
    return out.Take();
}

qint64 TKX_PlanFileWriter::WritePlanTo(const Sink &sink, const QString &type, bool version20, qint64 *steps)
{
    TKX_PlanBytes out(kSinkBufferBytes, sink);
    WritePlan(out, type, version20, steps);
    out.Flush();
    return out.Written();
}

void TKX_PlanFileWriter::WritePlan(TKX_PlanBytes &out, const QString &type, bool version20, qint64 *steps)
{
    m_writing20 = version20;
    m_steps = steps;
    const qsizetype barCount = BarCount(m_document);
    WriteSystemSection(out, type);
    Step();
    WriteHeaderSection(out);
    Step();
    WriteLayers(out, barCount);
    WritePlanEnd(out);
    if (m_steps)
        m_document.DoWhileLoad(*m_steps);
    m_steps = nullptr;
}


void TKX_PlanFileWriter::WriteSnapshotSlice(TKX_PlanBytes &out, const plan_slices::LayerSlice &slice) const
{
    if (slice.layer) {
        WriteLayerSection(out, *slice.layer);
    } else if (slice.row) {
        WriteRowSection(out, *slice.row, slice.layerIndex);
    } else {
        WritePreparedItemSection(out, *slice.bar, slice.rowNum, slice.layerIndex);
        WriteBarSideSections(out, *slice.bar, slice.rowNum, slice.layerIndex);
    }
}

void TKX_PlanFileWriter::Step()
{
    if (m_steps)
        m_document.DoWhileLoad(++*m_steps);
}

void TKX_PlanFileWriter::WritePlanEnd(TKX_PlanBytes &out, const LinkTableWriter &linkTable)
{
    const auto writeLinks = [this, &out, &linkTable] {
        if (linkTable)
            linkTable(out);
        else
            WriteLinkTable(out);
    };
    // Without links no link table tells the sections kept before it from those kept after it,
    // and a section kept before the legend would take the empty lines that stand in for the link
    // table and begin the legend: the kept sections then close the file, followed by the link
    // table's empty line, and read back as they were written from the first save on.
    const bool keptLast = !m_writing20 && !WritesLinks() &&
                          !(m_document.KeptSectionsBeforeLinks.isEmpty() && m_document.KeptSectionsAtEnd.isEmpty());
    if (!m_writing20)
        WritePlanSideSections(out, !keptLast);
    if (!keptLast)
        writeLinks();
    Step();
    WriteClosingSideSections(out, !keptLast);
    if (keptLast) {
        AllLines(out, m_document.KeptSectionsBeforeLinks);
        AllLines(out, m_document.KeptSectionsAtEnd);
        writeLinks();
    }
}

void TKX_PlanFileWriter::WriteLayers(TKX_PlanBytes &out, qsizetype barCount)
{
    // The slices in the file's order: each layer's section, then its rows' own settings and
    // bars. For the progress: per row written, the number of slices written by its end.
    std::vector<LayerSlice> slices;
    std::vector<std::size_t> rowEnds;
    GatherSlices(m_document, m_writing20, barCount, slices, m_steps ? &rowEnds : nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr, nullptr);
    const auto write = [this](TKX_PlanBytes &to, const LayerSlice &slice) {
        if (slice.layer)
            WriteLayerSection(to, *slice.layer);
        else if (slice.row)
            WriteRowSection(to, *slice.row, slice.layerIndex);
        else {
            WritePreparedItemSection(to, *slice.bar, slice.rowNum, slice.layerIndex);
            WriteBarSideSections(to, *slice.bar, slice.rowNum, slice.layerIndex);
        }
    };
    std::size_t rowsReported = 0;
    const auto reportRows = [&](std::size_t slicesWritten) {
        for (; rowsReported < rowEnds.size() && rowEnds[rowsReported] <= slicesWritten; ++rowsReported)
            m_document.DoWhileLoad(++*m_steps);
    };
    TKX_WorkPool &pool = m_pool ? *m_pool : TKX_WorkPool::Shared();
    if (slices.size() < kBarsForWritingThreads || pool.Helpers() == 0) {
        // One thread writes the bars, each made ready as it comes.
        for (std::size_t i = 0; i < slices.size(); ++i) {
            if (slices[i].bar)
                PrepareBar(*slices[i].bar);
            write(out, slices[i]);
            reportRows(i + 1);
        }
        reportRows(slices.size());
        return;
    }
    // A large plan (a richly written one of 100,000 bars is 300 MB) is written a stretch of
    // slices at a time: the caller makes the stretch's bars ready, which changes them, then the
    // pool's threads and the caller write its slices in parts, each part into bytes of its own,
    // which the caller appends in the file's order. Writing a ready bar only reads it, so the
    // bytes are those one thread writes.
    constexpr std::size_t kSlicesPerStretch = 8192;
    constexpr std::size_t kSlicesPerBlock = 128;
    std::vector<std::unique_ptr<TKX_PlanBytes>> partBytes;
    for (std::size_t begin = 0; begin < slices.size(); begin += kSlicesPerStretch) {
        const std::size_t end = std::min(slices.size(), begin + kSlicesPerStretch);
        for (std::size_t i = begin; i < end; ++i)
            if (slices[i].bar)
                PrepareBar(*slices[i].bar);
        const std::size_t parts = TKX_PoolParts::PartsOf(end - begin, kSlicesPerBlock);
        partBytes.resize(parts);
        TKX_PoolParts::Run(pool, parts, [&](std::size_t part, int) {
            auto bytes = std::make_unique<TKX_PlanBytes>(256 * 1024);
            const std::size_t from = begin + part * kSlicesPerBlock;
            for (std::size_t i = from; i < std::min(end, from + kSlicesPerBlock); ++i)
                write(*bytes, slices[i]);
            partBytes[part] = std::move(bytes);
        });
        for (std::size_t part = 0; part < parts; ++part) {
            out.Append(*partBytes[part]);
            partBytes[part].reset();
        }
        reportRows(end);
    }
    reportRows(slices.size());
}

void TKX_PlanFileWriter::WriteSystemSection(TKX_PlanBytes &out, const QString &type) const
{
    out.Append("[System]\r\n");
    Line(out, "Type", type);
    Line(out, "Version", m_writing20 ? QStringView(u"2.0") : QStringView(u"3.0"));
    Line(out, "Computer", OneLineText(m_document.ComputerName));
    if (!m_document.PasswordText.isEmpty())
        Line(out, "Passwort", ScramblePassword(PasswordInUpperCase(m_document.PasswordText)));
    out.EndLine();
}

void TKX_PlanFileWriter::WriteHeaderSection(TKX_PlanBytes &out, const HeaderFacts *facts) const
{
    const TKX_BarDocument &d = m_document;
    const TKX_DayList *days = d.DayList();
    const bool hasDays = days && !days->IsEmpty();
    const TDateTime start =
        d.ProjectStart() != 0 ? d.ProjectStart() : (hasDays ? days->GetStartDateTime() : 0);
    const TDateTime end = d.ProjectEnd() != 0 ? d.ProjectEnd() : (hasDays ? days->GetEndDateTime() : 0);
    TDateTime barStart = 0;
    TDateTime barEnd = 0;
    if (facts) {
        barStart = facts->barStart;
        barEnd = facts->barEnd;
    } else if (!m_writing20) {
        const auto barRange = d.GetBarDateRange();
        barStart = barRange ? barRange->Start : 0;
        barEnd = barRange ? barRange->End : 0;
    } else if (const TKX_CalendarLayer *active = d.GetActiveLayer()) {
        // Version 2.0 holds the active layer only, and so does its bar range.
        for (const auto &bar : active->Bars()) {
            if (bar->Kind == bkUndated || bar->StartDate <= 0)
                continue;
            barStart = barStart == 0 ? bar->StartDate : std::min(barStart, bar->StartDate);
            barEnd = std::max(barEnd, bar->EndDate);
        }
    }

    out.Append("[Projektkopf]\r\n");
    Flag(out, "ProjektAktiv", d.ProjectActive);
    EncodedLine(out, "Projekt", d.Title);
    if (!m_writing20)
        Line(out, "SHORTDATEFORMAT", d.SaveShortDateFormat);
    Float(out, "DTDatumVon", start);
    DateLine(out, "DatumVon", start);
    Float(out, "DTDatumBis", end);
    DateLine(out, "DatumBis", end);
    Line(out, "Kalender", StoredFileName(d.CalendarFile()));
    if (m_writing20)
        Float(out, "TagesBreite", std::nearbyint(d.DayWidth)); // whole, also beyond an int
    else
        Float(out, "TagesBreite", d.DayWidth);
    EncodedLine(out, "ProfilName", d.ProfileName);
    Line(out, "ProfilDatei", StoredFileName(d.ProfileFile).toUpper());
    Flag(out, "ShowPuffer", d.ShowBuffer);
    Flag(out, "ShowIst", d.ShowActual);
    Flag(out, "ShowMBText", d.ShowMultiBarTexts);
    if (d.Chart().Table().HasTable())
        Flag(out, "ShowTreeView", d.Chart().Table().TreeView());
    Float(out, "DTProjektVon", barStart);
    DateLine(out, "ProjektVon", barStart);
    Float(out, "DTProjektBis", barEnd);
    DateLine(out, "ProjektBis", barEnd);
    WriteColumnKeys(out);
    if (!m_writing20) {
        Line(out, "SETTINGFILE", StoredFileName(d.SettingFile));
        EncodedLine(out, "PROJLEADER", d.ProjectLeader);
        EncodedLine(out, "COMMENT", d.Comment);
        // The bars read back only into rows the count covers.
        Line(out, "ZEILENZEHLER", std::max(d.RowCount(), facts ? facts->maxBarRow : d.GetMaxBarRow()));
    }
    Line(out, "SplitterPos", d.SplitterPos);
    if (!m_writing20) {
        const TKX_CalendarLayer *active = d.GetActiveLayer();
        Line(out, "ACTIVELAYER", active ? active->Index() : 0);
        // The plan's own working times are those its header keeps; without a header, those the
        // plan read carried, as they were read (the calendar's days follow them at every read).
        const TKX_PlanHeader *header = d.PlanHeader();
        for (int weekday = 1; weekday <= 7; ++weekday) {
            const std::optional<QString> &read = d.OwnWorkingTimeTexts[size_t(weekday - 1)];
            if (!header && !read)
                continue;
            out.AppendKey("ARBEITSZEIT", weekday);
            out.AppendText(header ? WorkingTimesText(header->WorkingDay(weekday)) : *read);
            out.EndLine();
        }
    }
    out.EndLine();
}

void TKX_PlanFileWriter::WriteColumnKeys(TKX_PlanBytes &out) const
{
    // The width of every column as the table shows it (or as the column stores it), then the
    // expanded flag of every column by its number.
    TKX_BarDocument &d = m_document;
    TKX_ProfilDef &profile = d.Profile();
    const TKX_ActivityTable &table = d.Chart().Table();
    for (int i = 0; i < profile.Count(); ++i) {
        TKX_ProfilField &column = *profile.GetField(i);
        const int shown = table.HasTable() ? table.TableColumnWidth(column) : -1;
        const int width = shown >= 0 ? shown : TKX_ValueServices::GetColumnWidth(d, column);
        out.Append("Breite");
        out.AppendText(column.IntName());
        out.Append('=');
        out.AppendNumber(width);
        out.EndLine();
    }
    const int next = profile.GetNextColumnNumber();
    for (int n = 1; n < next; ++n)
        if (const TKX_ProfilField *column =
                profile.FindByIntName(QLatin1String("Spalte") % QString::number(n))) {
            out.Append("ExpandSpalte");
            out.AppendNumber(n);
            out.Append(column->Expanded() ? "=1\r\n" : "=0\r\n");
        }
}

template <class Out> void TKX_PlanFileWriter::WriteLayerSection(Out &out, const TKX_CalendarLayer &layer) const
{
    out.Append("[Layer");
    out.AppendNumber(layer.Index());
    out.Append("]\r\n");
    Line(out, "OrderOfPaint", int(layer.OrderOfPaint()));
    EncodedLine(out, "Name", layer.Name);
    Line(out, "ImageIndex", layer.ImageIndex);
    Flag(out, "ShowMBText", layer.ShowMultiText());
    Flag(out, "ShowBuffer", layer.ShowBuffer());
    Flag(out, "CollectMove", layer.CollectMove);
    Line(out, "StdBarColor", layer.ColStandardbalken);
    Line(out, "ColBarColor", layer.ColSammelbalken);
    Line(out, "MulBarColor", layer.ColMultibalken);
    Line(out, "MilBarColor", layer.ColMeilenstein);
    Line(out, "VerknColor", layer.ColVerknuepfung);
    Line(out, "StdTextResPos", layer.StdTextResPos);
    Line(out, "BarPaintMode", layer.BarPaintMode);
    Line(out, "Parent", layer.ParentID);
    Line(out, "Category", int(layer.Category));
    Flag(out, "Visible", layer.Visible());
    Line(out, "Color", layer.Color());
    Line(out, "LayerNum", layer.LayerNum());
    Line(out, "ActBarHeight", layer.ActBarHeight());
    Line(out, "ActRowHeight", layer.ActRowHeight());
    Line(out, "PasBarHeight", layer.PasBarHeight());
    Line(out, "PasRowHeight", layer.PasRowHeight());
    Flag(out, "Enabled", layer.Enabled);
    EncodedLine(out, "Caption", layer.Caption);
    Flag(out, "ISShade", layer.ISShade);
    Float(out, "LastEditDate", layer.LastEditDate);
    AllLines(out, layer.ForeignKeys);
    out.EndLine();
}

template <class Out>
void TKX_PlanFileWriter::WriteRowSection(Out &out, const TKX_CalendarRow &row, int layerIndex) const
{
    out.Append("[CalRow");
    out.AppendNumber(row.RowNum());
    out.Append('_');
    out.AppendNumber(layerIndex);
    out.Append("]\r\n");
    Line(out, "OrderOfPaint", int(row.OrderOfPaint()));
    Flag(out, "OwnSettings", row.OwnSettings());
    Flag(out, "Visible", row.Visible());
    Line(out, "Color", row.Color());
    Line(out, "Height", row.Height());
    AllLines(out, row.ForeignKeys);
}

void TKX_PlanFileWriter::WriteItemSection(TKX_PlanBytes &out, TKX_BarNode &bar, int row, int layerIndex) const
{
    PrepareBar(bar);
    WritePreparedItemSection(out, bar, row, layerIndex);
}

void TKX_PlanFileWriter::PrepareBar(TKX_BarNode &bar) const
{
    // The core values go into their columns, so that every column shows what is stored, and
    // what is still to be made of the values' texts is made.
    TKX_ValueServices::UpdateBarFieldTexts(bar);
    TKX_ValueServices::MakePendingTexts(bar);
    if (bar.Serial() == 0)
        bar.MakeSerial(ClockNow());
    bar.NoteList().SortForWriting();
}

namespace
{

// The float texts of a bar's start and end, each written under two keys: made once each.
class FloatTexts
{
public:
    const FloatText &Of(double value)
    {
        for (Slot &slot : m_slots)
            if (slot.text && std::bit_cast<quint64>(slot.value) == std::bit_cast<quint64>(value))
                return *slot.text;
        Slot &slot = m_slots[m_next++ % 2];
        slot.value = value;
        slot.text.emplace(value);
        return *slot.text;
    }

private:
    struct Slot {
        double value = 0;
        std::optional<FloatText> text;
    };
    Slot m_slots[2];
    int m_next = 0;
};

} // namespace

template <class Out>
void TKX_PlanFileWriter::WritePreparedItemSection(Out &out, const TKX_BarNode &bar, int row, int layerIndex) const
{
    using bar_section::Form;
    const bool v3 = !m_writing20;
    const bool dated = bar.Kind != bkUndated;
    FloatTexts floats;
    // Every entry of the bar's fields, in the order written.
    bar_section::ForEachField([&](const auto &field) {
        if (!bar_section::Written(field.when, dated, v3))
            return;
        constexpr Form form = std::remove_cvref_t<decltype(field)>::form;
        [[maybe_unused]] const auto &value = field.get(bar);
        if constexpr (form == Form::Header) {
            out.Append("[Item");
            out.AppendNumber(row);
            if (v3) {
                out.Append('_');
                out.AppendNumber(layerIndex);
            }
            out.Append("]\r\nInit=1\r\n");
        } else if constexpr (form == Form::Columns) {
            WriteColumnValues(out, value.bar);
        } else if constexpr (form == Form::Int) {
            Line(out, field.key, value);
        } else if constexpr (form == Form::Flag) {
            Flag(out, field.key, value);
        } else if constexpr (form == Form::Float) {
            Float(out, field.key, value);
        } else if constexpr (form == Form::FloatIfSet) {
            if (value != 0)
                Float(out, field.key, value);
        } else if constexpr (form == Form::Text) {
            EncodedLine(out, field.key, value);
        } else if constexpr (form == Form::Day || form == Form::DayIfSet) {
            if (form == Form::DayIfSet && value <= 0)
                return;
            if (v3)
                floats.Of(value).Write(out, field.dtKey);
            DateLine(out, field.key, value);
        } else if constexpr (form == Form::Time) {
            floats.Of(value).Write(out, field.dtKey);
            TimeLine(out, field.key, value);
        } else if constexpr (form == Form::RowOf) {
            if (value)
                Line(out, field.key, value->Row);
        } else if constexpr (form == Form::RowHeight) {
            if (value != 0)
                Line(out, field.key, bar.GetLayer()->GetRowHeight(value));
        } else if constexpr (form == Form::Counterparts) {
            for (const TKX_BarNode *counterpart : value) {
                Line(out, "BalkenKinderRow", counterpart->Row);
                Line(out, "BalkenKinderLayer", counterpart->GetLayerIndex());
            }
        } else if constexpr (form == Form::Activity) {
            if (value.bar.FieldByLink(blkActivity))
                EncodedLine(out, field.key, value.bar.GetActivityPlainText());
        } else if constexpr (form == Form::BarTexts20) {
            WriteBarTextKeys20(out, value.bar);
        } else if constexpr (form == Form::Lines) {
            AllLines(out, value);
        } else {
            static_assert(form == Form::InColumns);
        }
    });
    out.EndLine();
}

template <class Out> void TKX_PlanFileWriter::WriteColumnValues(Out &out, const TKX_BarNode &bar) const
{
    const TKX_CalendarFieldList &values = bar.FieldValues();
    for (int i = 0; i < values.Count(); ++i) {
        const TKX_CalendarField &value = *values.At(i);
        if (value.IntName().isEmpty() || !IsWrittenLinkKind(value.GetFieldType(), m_writing20))
            continue;
        // Version 2.0 holds no formatted text: its plain text stands in.
        QString stored = value.FileText();
        // A value emptied of its text keeps its font tag; a tag alone reads back as no value, and
        // is written so, so that the plan reads back as it is. A tag read with the value is
        // written back as read.
        if (!value.KeptTag() && stored.startsWith(u"{FONT") && stored.lastIndexOf(u"{FONT") == 0)
            stored.clear();
        const QString &text = m_writing20 && BeginsWithRtfHeader(stored) ? value.PlainText() : stored;
        out.AppendText(value.IntName());
        out.Append('=');
        out.AppendLineText(text, kLineBreakBar);
        out.EndLine();
    }
}

void TKX_PlanFileWriter::WriteBarTextKeys20(TKX_PlanBytes &out, const TKX_BarNode &bar) const
{
    // One triple per bar text that has a value: the value of its column when the bar has that
    // column, else the text's own value.
    const TKX_BarTextList &texts = bar.BarTexts();
    for (int i = 0; i < texts.Count(); ++i) {
        const TKX_BarText &text = *texts.GetBarText(i);
        QString value = text.Value();
        if (!text.FieldName().isEmpty())
            if (const TKX_CalendarField *field = bar.FieldValues().FindByName(text.FieldName()))
                value = field->PlainText();
        if (value.isEmpty())
            continue;
        EncodedLine(out, "BalkenText", value);
        Line(out, "BalkenSchrift", FontToText(text.Font()));
        Line(out, "BalkenSchriftPos", Position20(text.Position()));
    }
}

void TKX_PlanFileWriter::WriteBarSideSections(TKX_PlanBytes &out, const TKX_BarNode &bar, int, int) const
{
    // The bar's notes ([NOTIZ<row>_<layer>], both versions), then its bar texts
    // ([BARTEXT<row>_<layer>], version 3.0; 2.0 keeps them in the bar's section).
    bar.NoteList().WriteSection(out);
    if (!m_writing20)
        bar.BarTexts().WriteSection(out);
}

void TKX_PlanFileWriter::WritePlanSideSections(TKX_PlanBytes &out, bool withKept) const
{
    // After the rows of the last layer: [ColBook<n>], [RowBook<n>], [Shape<n>], [Label<n>],
    // [LLabelLink<n>] and [AddressItems].
    const TKX_BarDocument &d = m_document;
    AppendSection(out, [&d](TKX_TextFile &file) {
        for (int i = 0; i < d.ColBookMarks().Count(); ++i)
            d.ColBookMarks().WriteSection(file, i);
        for (int i = 0; i < d.RowBookMarks().Count(); ++i)
            d.RowBookMarks().WriteSection(file, i);
    });
    QStringList annotations;
    TKX_AnnotationSections(m_document).WriteSections(annotations);
    AllLines(out, annotations);
    // A time-space plan's items and the diagram's settings kept with it.
    if (!m_writing20 && d.GetPlanType() == kTimeSpacePlanType) {
        QStringList timeSpace;
        d.TimeSpaceItems().WriteSection(timeSpace);
        if (d.TimeSpaceItems().Settings().Present)
            d.TimeSpaceItems().Settings().WriteSection(timeSpace);
        AllLines(out, timeSpace);
    }
    // The sections this program keeps without reading them.
    if (withKept)
        AllLines(out, d.KeptSectionsBeforeLinks);
    // A search text without items is written too, so that it comes back.
    if (d.AddressList().Count() > 0 || !d.AddressList().SearchString.isEmpty())
        AppendSection(out, [&d](TKX_TextFile &file) { d.AddressList().WriteSection(file); });
}

template <class Write>
bool TKX_PlanFileWriter::ForWrittenLinks(Write &&write) const
{
    const TKX_CalendarLayer *active = m_document.GetActiveLayer();
    for (const auto &layerItem : m_document.Layers()) {
        const TKX_CalendarLayer &layer = *layerItem;
        // Version 2.0 holds the links of the active layer only.
        if (m_writing20 && &layer != (active ? active : m_document.Layers().GetItem(0)))
            continue;
        for (int i = 0; i < layer.Bars().Count(); ++i) {
            for (const TKX_LinkNode *link : layer.Bars().GetItem(i)->OutLinks) {
                if (link->FromBar && link->ToBar && !write(layer, *link))
                    return false;
            }
        }
    }
    return true;
}

bool TKX_PlanFileWriter::ForEachWrittenLink(
    const std::function<bool(const TKX_CalendarLayer &, const TKX_LinkNode &)> &write) const
{
    return ForWrittenLinks(write);
}

bool TKX_PlanFileWriter::WritesLinks() const
{
    return !ForWrittenLinks([](const TKX_CalendarLayer &, const TKX_LinkNode &) { return false; });
}

template <class Out>
void TKX_PlanFileWriter::WriteLinkRecord(Out &out, int n, const TKX_CalendarLayer &layer, const TKX_LinkNode &link) const
{
    // The record's number is the same in each of its keys: its digits are made once.
    char number[16];
    const qsizetype numberLength = std::to_chars(number, number + sizeof number, n).ptr - number;
    const auto key = [&out, &number, numberLength](std::string_view name, int value) {
        char line[64];
        char *at = std::copy(name.begin(), name.end(), line);
        at = std::copy(number, number + numberLength, at);
        *at++ = '=';
        at = std::to_chars(at, line + sizeof line - 2, value).ptr;
        *at++ = '\r';
        *at++ = '\n';
        out.Append(line, at - line);
    };
    key("LinkVon", link.FromBar->Row);
    key("LinkNach", link.ToBar->Row);
    key("LinkWert", link.WaitTime);
    if (!m_writing20) {
        key("BarConTypeFrom", link.BarConTypeFrom);
        key("BarConTypeTo", link.BarConTypeTo);
        key("BarConValueFrom", link.BarConValueFrom);
        key("BarConValueTo", link.BarConValueTo);
        key("LINKDAUERTYPE", int(link.DurationType));
        key("LinkLayer", layer.Index());
    }
    key("LinkColor", link.Color);
    key("LinkTyp", LinkTypeToFileCode(int(link.LinkType)));
}

void TKX_PlanFileWriter::WriteLinkTable(TKX_PlanBytes &out) const
{
    int n = 0;
    ForWrittenLinks([this, &out, &n](const TKX_CalendarLayer &layer, const TKX_LinkNode &link) {
        if (n == 0)
            out.Append("[LinkTabelle]\r\n");
        WriteLinkRecord(out, n++, layer, link);
        return true;
    });
    out.EndLine();
}

void TKX_PlanFileWriter::WriteClosingSideSections(TKX_PlanBytes &out, bool withKept) const
{
    // After the link table: the legend, then the pictures.
    QStringList lines;
    if (m_document.Legend().Count() > 0)
        m_document.Legend().WriteSection(lines);
    if (m_document.Annotations().Pictures().Count() > 0)
        m_document.Annotations().Pictures().WriteSection(lines);
    AllLines(out, lines);
    if (!m_writing20 && withKept)
        AllLines(out, m_document.KeptSectionsAtEnd);
}

// The clipboard writes rows' sections as the plan writes them.
template void TKX_PlanFileWriter::WriteRowSection<TKX_PlanBytes>(TKX_PlanBytes &, const TKX_CalendarRow &, int) const;
template void TKX_PlanFileWriter::WritePreparedItemSection<TKX_PlanBytes>(TKX_PlanBytes &, const TKX_BarNode &, int,
                                                                          int) const;
template void TKX_PlanFileWriter::WriteLinkRecord<TKX_PlanBytes>(TKX_PlanBytes &, int, const TKX_CalendarLayer &,
                                                                 const TKX_LinkNode &) const;
