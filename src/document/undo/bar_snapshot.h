#pragma once

#include <vector>

class TKX_BarDocument;
class TKX_BarNode;

// The copy of a plan's bars and links that a dialog editing the live plan takes before it opens
// (bar properties, progress feedback), so that Cancel can put the plan back. The copy lives in
// the layers' snapshot collections and the scheduler's snapshot links; the stamp is the
// document's change count when the copy was taken.
//
// Bars come back by their serial (unique within a layer) and links by the serials of their
// ends, never by row or list position: a dialog that moved a bar to another row, deleted one or
// added one still restores exactly the bars that were copied. References between bars (parent,
// coordination, health-and-safety and Unterlage parents) are carried over through the copy.
class TKX_BarSnapshot
{
public:
    // Copies the bars of every layer and the links. The target/actual layer is copied too: the
    // actual values a dialog sets make, change and remove its bars, and Cancel is to give them
    // back exactly.
    void SaveSnapshot(TKX_BarDocument &document);
    // Puts the copied bars and links back, frees the bars added since, recreates the bars
    // deleted since. Nothing when the change count still equals the stamp.
    void RestoreSnapshot(TKX_BarDocument &document);
    // Makes the next RestoreSnapshot restore even when the change count has not moved.
    void MarkSnapshotStale(const TKX_BarDocument *document);
    // Frees the copied links (the dialog was confirmed).
    static void ClearSnapshotLinks(TKX_BarDocument &document);
    int Stamp() const { return m_stamp; }

private:
    // The ends of the copied links: layer index and serial of each end, in the order of the
    // scheduler's snapshot links (which keep no bar pointers, so that freeing either side first
    // is safe).
    struct LinkEnds {
        int FromLayer = 0;
        double FromSerial = 0;
        int ToLayer = 0;
        double ToSerial = 0;
    };
    std::vector<LinkEnds> m_linkEnds;
    // The copies of the bars with a time-space item, in the items' drawing order.
    std::vector<const TKX_BarNode *> m_itemOrder;
    int m_stamp = -1;
};
