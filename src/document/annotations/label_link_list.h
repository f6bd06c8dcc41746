#pragma once

#include "foundation/types.h"

#include <memory>
#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_Label;
class TKX_LabelLink;

// The leader lines of a plan (or the copies the document keeps); owns them.
class TKX_LabelLinkList
{
public:
    explicit TKX_LabelLinkList(TKX_BarDocument *document);
    ~TKX_LabelLinkList();
    TKX_LabelLinkList(const TKX_LabelLinkList &) = delete;
    TKX_LabelLinkList &operator=(const TKX_LabelLinkList &) = delete;

    TKX_BarDocument *GetDocument() const { return m_document; }

    // Creates a line, registers it at the ends given and appends it; with both ends the line
    // keeps the label's distance from the bar in days and rows. The chart repaints.
    TKX_LabelLink *AddLink(TKX_Label *label, TKX_BarNode *bar, double barLinkStart, TColor color, int conType,
                           int lineDist, int barConType);
    // Appends a line object (the kept copies) and runs the change notification.
    TKX_LabelLink *AddExisting(std::unique_ptr<TKX_LabelLink> link);

    TKX_LabelLink *GetItem(int index) const;
    int Count() const { return int(m_items.size()); }
    int IndexOf(const TKX_LabelLink *link) const;
    // Unregisters the line at the index from its ends and frees it.
    void DeleteAt(int index);
    void DeleteLink(const TKX_LabelLink *link);
    // Deletes every line that ends at the bar / starts at the label (one pass over the list).
    void DeleteLinksOfBar(const TKX_BarNode &bar);
    void DeleteLinksOfLabel(const TKX_Label &label);
    // Deletes the lines that lack a label or a bar (after a plan was read).
    void DeleteUnbound();
    // Deletes all lines, the last first.
    void Clear();

private:
    template <typename Pred> void DeleteWhere(Pred pred);

    TKX_BarDocument *m_document;
    std::vector<std::unique_ptr<TKX_LabelLink>> m_items;
};
