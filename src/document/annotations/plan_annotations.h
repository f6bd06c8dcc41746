#pragma once

#include <memory>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_GraphicList;
class TKX_LabelLinkList;
class TKX_LabelList;
class TKX_ShapeList;

// The annotations of a plan, owned by its document: the shapes, the labels with their leader
// lines, the second label and leader-line lists that hold the copies the document keeps and
// restores around editing, and the pictures placed on the printed pages.
class TKX_PlanAnnotations
{
public:
    explicit TKX_PlanAnnotations(TKX_BarDocument *document);
    ~TKX_PlanAnnotations();
    TKX_PlanAnnotations(const TKX_PlanAnnotations &) = delete;
    TKX_PlanAnnotations &operator=(const TKX_PlanAnnotations &) = delete;

    TKX_ShapeList &Shapes() const { return *m_shapes; }
    TKX_LabelList &Labels() const { return *m_labels; }
    TKX_LabelLinkList &LabelLinks() const { return *m_labelLinks; }
    TKX_LabelList &KeptLabels() const { return *m_keptLabels; }
    TKX_LabelLinkList &KeptLabelLinks() const { return *m_keptLabelLinks; }
    TKX_GraphicList &Pictures() const { return *m_pictures; }

    // Frees every annotation (the leader lines first, so that no bar points to a freed one).
    void Clear();

    // Labels tied to the bar by leader lines (LabelPosition 0) follow its new start, keeping
    // their distance in days.
    void MoveLinkedLabels(TKX_BarNode &bar);
    // After the bar was moved to another row: such labels keep their distance in rows.
    void FollowBarRow(TKX_BarNode &bar);

private:
    // Leader-line lists first: a label that goes deletes its lines from their list.
    std::unique_ptr<TKX_LabelLinkList> m_labelLinks;
    std::unique_ptr<TKX_LabelLinkList> m_keptLabelLinks;
    std::unique_ptr<TKX_LabelList> m_labels;
    std::unique_ptr<TKX_LabelList> m_keptLabels;
    std::unique_ptr<TKX_ShapeList> m_shapes;
    std::unique_ptr<TKX_GraphicList> m_pictures;
};

// The document's operations on its annotations as a whole. Replace the kept copy by copies of the
// current labels and leader lines, and back; both run muted.
void KeepLabels(TKX_BarDocument &document);
void RestoreLabels(TKX_BarDocument &document);
// Shift the shapes, or the labels that no leader line ties to a bar, by whole days (the
// whole-plan moves); true when every item was shifted.
bool ShiftShapes(TKX_ShapeList &shapes, int days);
bool ShiftLabels(TKX_LabelList &labels, int days);
