// The document's operations on its annotations as a whole: keeping and restoring the labels
// around editing, and shifting shapes and labels with the whole plan.

#include "document/plan/bar_document.h"

#include "document/annotations/label.h"
#include "document/annotations/label_link.h"
#include "document/annotations/label_link_list.h"
#include "document/annotations/label_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/annotations/shape.h"
#include "document/annotations/shape_list.h"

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

} // namespace

void TKX_BarDocument::KeepLabels()
{
    const bool wasUpdating = IsUpdating();
    SetUpdating(true);
    TKX_PlanAnnotations &annotations = Annotations();
    CopyLabels(annotations.Labels(), annotations.LabelLinks(), annotations.KeptLabels(),
               annotations.KeptLabelLinks(), false);
    SetUpdating(wasUpdating);
}

void TKX_BarDocument::RestoreLabels()
{
    const bool wasUpdating = IsUpdating();
    SetUpdating(true);
    TKX_PlanAnnotations &annotations = Annotations();
    CopyLabels(annotations.KeptLabels(), annotations.KeptLabelLinks(), annotations.Labels(),
               annotations.LabelLinks(), true);
    SetUpdating(wasUpdating);
}

bool TKX_BarDocument::ShiftShapes(TKX_ShapeList &shapes, int days)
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

bool TKX_BarDocument::ShiftLabels(TKX_LabelList &labels, int days)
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
