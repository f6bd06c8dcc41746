#pragma once

#include "document/bars/bar_services.h"

class TKX_BarDocument;

// The counterpart services of a document for its bars: tying counterparts and passing actual
// values to the target/actual layer, recolouring the legend, and the leader lines and labels
// that hang off bars.
class TKX_CounterpartServices : public TKX_BarServices
{
public:
    explicit TKX_CounterpartServices(TKX_BarDocument &document) : m_document(document) {}

    void LinkCounterparts(TKX_BarNode &bar) override;
    void TransferActualToSollIst(TKX_BarNode &bar) override;
    void RemoveSollIstCounterpart(TKX_BarNode &bar) override;
    void DeleteLabelLinksOfBar(TKX_BarNode &bar) override;
    void MoveLinkedLabels(TKX_BarNode &bar) override;
    void LabelsFollowRow(TKX_BarNode &bar) override;
    void RecolorLegend(TColor oldColor, TColor newColor) override;

private:
    TKX_BarDocument &m_document;
};
