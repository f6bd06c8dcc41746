#include "document/annotations/plan_annotations.h"

#include "document/annotations/graphic_list.h"
#include "document/annotations/label.h"
#include "document/annotations/label_link.h"
#include "document/annotations/label_link_list.h"
#include "document/annotations/label_list.h"
#include "document/annotations/shape_list.h"
#include "document/bars/bar_node.h"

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
