#include "document/plan/counterpart_services.h"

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
