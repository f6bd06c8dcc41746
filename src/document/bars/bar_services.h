#pragma once

#include "foundation/types.h"

class TKX_BarNode;

// What the bars need from the document's counterpart, label and legend lists. The document
// implements it as those lists come; the null services stand in for a plan without them.
class TKX_BarServices
{
public:
    virtual ~TKX_BarServices() = default;
    // Makes the bar and the main bars of its row on the other layers counterparts.
    virtual void LinkCounterparts(TKX_BarNode &bar) = 0;
    // Copies the bar's actual values to its counterpart on the target/actual layer.
    virtual void TransferActualToSollIst(TKX_BarNode &bar) = 0;
    virtual void RemoveSollIstCounterpart(TKX_BarNode &bar) = 0;
    // Deletes the leader lines that end at the bar.
    virtual void DeleteLabelLinksOfBar(TKX_BarNode &bar) = 0;
    // Lets the labels whose leader lines end at the bar follow its new start.
    virtual void MoveLinkedLabels(TKX_BarNode &bar) = 0;
    // Lets those labels keep their distance in rows after the bar's move ended.
    virtual void LabelsFollowRow(TKX_BarNode &bar) = 0;
    // Legend entries of the old colour take the new one.
    virtual void RecolorLegend(TColor oldColor, TColor newColor) = 0;
};

class TKX_NullBarServices : public TKX_BarServices
{
public:
    void LinkCounterparts(TKX_BarNode &) override {}
    void TransferActualToSollIst(TKX_BarNode &) override {}
    void RemoveSollIstCounterpart(TKX_BarNode &) override {}
    void DeleteLabelLinksOfBar(TKX_BarNode &) override {}
    void MoveLinkedLabels(TKX_BarNode &) override {}
    void LabelsFollowRow(TKX_BarNode &) override {}
    void RecolorLegend(TColor, TColor) override {}
};
