#pragma once

#include "document/bars/bar_node.h"
#include "document/bars/bar_node_items.h"
#include "document/bars/note_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/calendar_layer.h"
#include "document/plan/calendar_layer_items.h"
#include "document/plan/plan_header.h"
#include "document/scheduling/link_node.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>

// What a plan that editing made holds: every link keeps its waiting time (the successor's side
// lies at least that far after the predecessor's), every group spans exactly its children.
namespace planconsistency
{

// What a plan holds outside its target/actual layer.
struct Census {
    int bars = 0;
    int links = 0;
    int groups = 0;
    int milestones = 0;
    int notes = 0;
};

inline Census Count(const TKX_BarDocument &document)
{
    Census census;
    for (const auto &layer : document.Layers()) {
        // The target/actual layer's bars are not stored: they follow from the others.
        if (layer->Category == latSollIstLayer)
            continue;
        for (const auto &bar : layer->Bars()) {
            ++census.bars;
            census.links += int(bar->OutLinks.size());
            census.groups += bar->Kind == bkGroup ? 1 : 0;
            census.milestones += bar->Kind == bkMilestone ? 1 : 0;
            census.notes += bar->NoteList().Count();
        }
    }
    return census;
}

// "row 12 -> row 14 (type 0, wait 1, free gap -2)" for each link that does not hold.
inline QStringList BrokenLinks(const TKX_BarDocument &document)
{
    QStringList broken;
    for (const auto &layer : document.Layers())
        for (const auto &bar : layer->Bars())
            for (const TKX_LinkNode *link : bar->OutLinks)
                if (const int gap = link->GetFreeGap(); gap < link->WaitTime)
                    broken << QStringLiteral("layer %1 row %2 -> row %3 (type %4, wait %5, free gap %6)")
                                  .arg(layer->Index())
                                  .arg(link->FromBar->Row)
                                  .arg(link->ToBar->Row)
                                  .arg(int(link->LinkType))
                                  .arg(link->WaitTime)
                                  .arg(gap);
    return broken;
}

// "row 8" for each group whose dates are not the earliest start and latest end of its
// children (or that has none).
inline QStringList GroupsNotSpanning(const TKX_BarDocument &document)
{
    QStringList wrong;
    for (const auto &layer : document.Layers()) {
        struct Span {
            TDateTime start = 0;
            TDateTime end = 0;
        };
        QHash<const TKX_BarNode *, Span> spans;
        for (const auto &child : layer->Bars()) {
            if (!child->ParentBar)
                continue;
            Span &span = spans[child->ParentBar];
            span.start = span.start == 0 ? child->StartDate : std::min(span.start, child->StartDate);
            span.end = std::max(span.end, child->EndDate);
        }
        for (const auto &group : layer->Bars()) {
            if (group->Kind != bkGroup)
                continue;
            const Span span = spans.value(group.get());
            if (span.start == 0 || span.start != group->StartDate || span.end != group->EndDate)
                wrong << QStringLiteral("layer %1 row %2").arg(layer->Index()).arg(group->Row);
        }
    }
    return wrong;
}

// A document with a plan header attached, as a plan window holds one while it loads and saves.
struct PlanWithHeader {
    explicit PlanWithHeader(const QString &dataFolder)
    {
        document.SetDataFolder(dataFolder);
        document.SetPlanHeader(&header);
    }
    ~PlanWithHeader() { document.SetPlanHeader(nullptr); }
    PlanWithHeader(const PlanWithHeader &) = delete;
    PlanWithHeader &operator=(const PlanWithHeader &) = delete;

    TKX_PlanHeader header;
    TKX_BarDocument document;
};

} // namespace planconsistency
