/*
 * Owns the leader lines and frees them, whether one at a time, by the end they share or all at
 * once. A new line gets its list, its values and then its label and bar before it joins the
 * vector. Pointers handed out stay valid until their line is deleted, because a growing vector
 * moves the owning pointers and not the lines.
 */
#include "document/annotations/label_link_list.h"

#include "document/annotations/annotation_events.h"
#include "document/annotations/label.h"
#include "document/annotations/label_link.h"
#include "document/bars/bar_node.h"

#include <algorithm>

TKX_LabelLinkList::TKX_LabelLinkList(TKX_BarDocument *document) : m_document(document) {}

TKX_LabelLinkList::~TKX_LabelLinkList()
{
    // Done explicitly because a vector's own destructor promises no order, while Clear frees the
    // last line first.
    Clear();
}

TKX_LabelLink *TKX_LabelLinkList::AddLink(TKX_Label *label, TKX_BarNode *bar, double barLinkStart,
                                          TColor color, int conType, int lineDist, int barConType)
{
    auto link = std::make_unique<TKX_LabelLink>(this);
    TKX_LabelLink *raw = link.get();
    raw->SetBarLinkStart(barLinkStart);
    raw->Color = color;
    raw->ConType = conType;
    raw->LineDist = lineDist;
    raw->BarConType = barConType;
    raw->SetLabel(label);
    raw->SetBar(bar);
    m_items.push_back(std::move(link));
    if (label && bar) {
        // The two distances count in opposite directions: a label from day 103 and a bar from day
        // 100 give 3 days, while a bar in row 7 and a label in row 5 give 2 rows. With one end
        // missing, neither is set here.
        raw->SetWaitingTime(label->DateFrom - bar->StartDate);
        raw->SetWaitingRow(bar->Row - label->RowFrom);
    }
    annotation_events::RepaintChart(m_document);
    return raw;
}

TKX_LabelLink *TKX_LabelLinkList::AddExisting(std::unique_ptr<TKX_LabelLink> link)
{
    if (!link)
        return nullptr;
    link->SetList(this);
    m_items.push_back(std::move(link));
    annotation_events::NotifyChange(m_document);
    return m_items.back().get();
}

TKX_LabelLink *TKX_LabelLinkList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[index].get();
}

int TKX_LabelLinkList::IndexOf(const TKX_LabelLink *link) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[i].get() == link)
            return i;
    return -1;
}

void TKX_LabelLinkList::DeleteAt(int index)
{
    if (index < 0 || index >= Count())
        return;
    // The line leaves its ends as it goes.
    m_items.erase(m_items.begin() + index);
}

void TKX_LabelLinkList::DeleteLink(const TKX_LabelLink *link)
{
    // A line that is not in this list gives -1, which DeleteAt ignores.
    DeleteAt(IndexOf(link));
}

template <typename Pred> void TKX_LabelLinkList::DeleteWhere(Pred pred)
{
    // Taken out first and freed afterwards, so that a line that leaves its label or bar never
    // meets a half-changed list.
    std::vector<std::unique_ptr<TKX_LabelLink>> gone;
    // The stable variant keeps the remaining lines in their order, so their indices only close up.
    auto keep =
        std::stable_partition(m_items.begin(), m_items.end(),
                              [&pred](const std::unique_ptr<TKX_LabelLink> &link) { return !pred(*link); });
    std::move(keep, m_items.end(), std::back_inserter(gone));
    // These slots hold null pointers after the move, so nothing is freed here; the lines die with
    // the local vector on return.
    m_items.erase(keep, m_items.end());
}

void TKX_LabelLinkList::DeleteLinksOfBar(const TKX_BarNode &bar)
{
    // Relies on lines being registered at their bar, and spares a pass over the whole list for a
    // bar without any.
    if (bar.LabelLinks().empty())
        return;
    DeleteWhere([&bar](const TKX_LabelLink &link) { return link.Bar() == &bar; });
}

void TKX_LabelLinkList::DeleteLinksOfLabel(const TKX_Label &label)
{
    if (label.Links().empty())
        return;
    DeleteWhere([&label](const TKX_LabelLink &link) { return link.Label() == &label; });
}

void TKX_LabelLinkList::DeleteUnbound()
{
    DeleteWhere([](const TKX_LabelLink &link) { return !link.Label() || !link.Bar(); });
}

void TKX_LabelLinkList::Clear()
{
    while (!m_items.empty())
        m_items.pop_back();
}
