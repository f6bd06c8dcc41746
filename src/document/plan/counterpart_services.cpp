/*
 * Hands requests from bars on to the document, which ties counterparts itself, and to its legend
 * for colours and its annotations for labels. Nothing is stored here but a reference to the
 * document, so the document must outlive this object.
 */
#include "document/plan/counterpart_services.h"

#include "document/annotations/label_link_list.h"
#include "document/annotations/plan_annotations.h"
#include "document/plan/bar_document.h"
#include "document/styles/legend_list.h"

void TKX_CounterpartServices::LinkCounterparts(TKX_BarNode &bar)
{
    m_document.LinkCounterparts(&bar);
}

void TKX_CounterpartServices::TransferActualToSollIst(TKX_BarNode &bar)
{
    m_document.TransferActualToSollIst(&bar);
}

void TKX_CounterpartServices::RemoveSollIstCounterpart(TKX_BarNode &bar)
{
    m_document.RemoveSollIstCounterpart(&bar);
}

void TKX_CounterpartServices::RecolorLegend(TColor oldColor, TColor newColor)
{
    m_document.Legend().Recolor(oldColor, newColor);
}

void TKX_CounterpartServices::DeleteLabelLinksOfBar(TKX_BarNode &bar)
{
    // The links sit in a list of their own within the annotations, so the call goes one level
    // deeper.
    m_document.Annotations().LabelLinks().DeleteLinksOfBar(bar);
}

void TKX_CounterpartServices::MoveLinkedLabels(TKX_BarNode &bar)
{
    m_document.Annotations().MoveLinkedLabels(bar);
}

void TKX_CounterpartServices::LabelsFollowRow(TKX_BarNode &bar)
{
    m_document.Annotations().FollowBarRow(bar);
}
