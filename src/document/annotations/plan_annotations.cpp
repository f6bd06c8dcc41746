#include "document/annotations/plan_annotations.h"

#include "document/annotations/graphic_list.h"
#include "document/annotations/label.h"
#include "document/annotations/label_link.h"
#include "document/annotations/label_link_list.h"
#include "document/annotations/label_list.h"
#include "document/annotations/shape.h"
#include "document/annotations/shape_list.h"
#include "document/bars/bar_node.h"
#include "document/plan/bar_document.h"

#include <vector>

TKX_PlanAnnotations::TKX_PlanAnnotations(TKX_BarDocument *document)
    : m_labelLinks(std::make_unique<TKX_LabelLinkList>(document)),
      m_keptLabelLinks(std::make_unique<TKX_LabelLinkList>(document)),
      m_labels(std::make_unique<TKX_LabelList>(document, m_labelLinks.get())),
      m_keptLabels(std::make_unique<TKX_LabelList>(document, m_keptLabelLinks.get())),
      m_shapes(std::make_unique<TKX_ShapeList>(document)),
      m_pictures(std::make_unique<TKX_GraphicList>(document))
{
}

TKX_PlanAnnotations::~TKX_PlanAnnotations()
{
    Clear();
}

void TKX_PlanAnnotations::Clear()
{
    m_labelLinks->Clear();
    m_keptLabelLinks->Clear();
    m_labels->Clear();
    m_keptLabels->Clear();
    m_shapes->Clear();
    m_pictures->Clear();
}

void TKX_PlanAnnotations::MoveLinkedLabels(TKX_BarNode &bar)
{
    // Moving a label may rewrite waiting times, never the bar's list: iterate a copy all the same.
    const std::vector<TKX_LabelLink *> links = bar.LabelLinks();
    for (TKX_LabelLink *link : links) {
        TKX_Label *label = link->Label();
        if (!label || label->LabelPosition != 0)
            continue;
        label->FollowedBar = &bar;
        label->SetDate(bar.StartDate + link->WaitingTime());
        label->FollowedBar = nullptr;
    }
}

void TKX_PlanAnnotations::FollowBarRow(TKX_BarNode &bar)
{
    for (TKX_LabelLink *link : bar.LabelLinks()) {
        TKX_Label *label = link->Label();
        if (label && label->LabelPosition == 0 && bar.Row > link->WaitingRow())
            label->RowFrom = bar.Row - link->WaitingRow();
    }
}

// ---- the annotations as a whole ------------------------------------------------------------------

namespace
{

// Replaces the labels and leader lines of the target lists by copies of the source's. The
// copies of the lines find their ends again by serial when they go into the current lists;
// the kept copies keep only the serials.
void CopyLabels(TKX_LabelList &source, TKX_LabelLinkList &sourceLinks, TKX_LabelList &target,
                TKX_LabelLinkList &targetLinks, bool withEnds)
{
    targetLinks.Clear();
    target.Clear();
    for (int i = 0; i < source.Count(); ++i) {
        auto copy = std::make_unique<TKX_Label>(&target);
        copy->CopyFrom(*source.GetItem(i));
        target.AddExisting(std::move(copy));
    }
    for (int i = 0; i < sourceLinks.Count(); ++i) {
        TKX_LabelLink *link = targetLinks.AddExisting(std::make_unique<TKX_LabelLink>(&targetLinks));
        link->Assign(*sourceLinks.GetItem(i), withEnds);
        link->ExtraLines = sourceLinks.GetItem(i)->ExtraLines;
    }
}

// Copies the current labels and leader lines to the kept lists (keep), or back, with the
// document muted.
void CopyLabelsMuted(TKX_BarDocument &document, bool keep)
{
    const bool wasUpdating = document.IsUpdating();
    document.SetUpdating(true);
    TKX_PlanAnnotations &annotations = document.Annotations();
    if (keep)
        CopyLabels(annotations.Labels(), annotations.LabelLinks(), annotations.KeptLabels(),
                   annotations.KeptLabelLinks(), false);
    else
        CopyLabels(annotations.KeptLabels(), annotations.KeptLabelLinks(), annotations.Labels(),
                   annotations.LabelLinks(), true);
    document.SetUpdating(wasUpdating);
}

} // namespace

void KeepLabels(TKX_BarDocument &document)
{
    CopyLabelsMuted(document, true);
}

void RestoreLabels(TKX_BarDocument &document)
{
    CopyLabelsMuted(document, false);
}

bool ShiftShapes(TKX_ShapeList &shapes, int days)
{
    for (int i = 0; i < shapes.Count(); ++i) {
        TKX_Shape *shape = shapes.GetItem(i);
        const TDateTime from = shape->DateFrom();
        const TDateTime to = shape->DateTo();
        shape->SetDateTo(to + days);
        shape->SetDateFrom(from + days);
    }
    return true;
}

bool ShiftLabels(TKX_LabelList &labels, int days)
{
    // Labels tied to bars move with their bars.
    for (int i = 0; i < labels.Count(); ++i) {
        TKX_Label *label = labels.GetItem(i);
        if (!label->Links().empty())
            continue;
        label->DateFrom += days;
        if (label->DateTo > 0)
            label->DateTo += days;
    }
    return true;
}
