/*
 * Owns the labels, creates them from a click or from stored values, and finds them again by
 * position, serial or index. Both ways of creating give the new label the highest index as its
 * ZCoord, so it starts above labels that still have theirs from creation. A click also brings a
 * unique serial and the OnCreateLabel event, which can take the label back out. Adding and
 * deleting go through one vector of owning pointers, so a label pointer is good until that label
 * is deleted.
 */
#include "document/annotations/label_list.h"

#include "calendar/day_list.h"
#include "document/annotations/annotation_events.h"
#include "document/annotations/label.h"
#include "document/plan/bar_document.h"
#include "foundation/clock.h"

#include <unordered_set>

TKX_LabelList::TKX_LabelList(TKX_BarDocument *document, TKX_LabelLinkList *links)
    : m_document(document), m_links(links)
{
}

TKX_LabelList::~TKX_LabelList()
{
    Clear();
}

TDateTime TKX_LabelList::UniqueSerial(TDateTime serial) const
{
    std::unordered_set<double> taken;
    for (const auto &label : m_items)
        taken.insert(label->SerialNo);
    // The step grows with each attempt: if serial s is taken, s + 0.000005 is tried, then s +
    // 0.000015, then s + 0.00003. As a date in days, the first step is a little under half a
    // second.
    for (int attempt = 1; taken.count(serial) > 0; ++attempt)
        serial += 0.000005 * attempt;
    return serial;
}

TKX_Label *TKX_LabelList::AddLabel(int width, int row, TDateTime date, int height, int offset)
{
    auto label = std::make_unique<TKX_Label>(this);
    TKX_Label *raw = label.get();
    raw->SetBrushStyle(DefaultBrushStyle);
    raw->SetColor(DefaultColor);
    // Taken before the label joins the list, so that its own serial is not among those compared.
    raw->SerialNo = UniqueSerial(ClockNow());
    m_items.push_back(std::move(label));
    raw->SetDate(date);
    raw->SetWidth(width);
    raw->smDifY = offset;
    raw->SetRow(row);
    raw->SetHeight(height);
    raw->SetVisible(true);
    // The label is already in the list, so its index is Count() - 1; AddLabelWithValues sets the
    // ZCoord before appending and uses Count() for the same result.
    raw->SetZCoord(Count() - 1);
    if (!Quiet && m_document && m_document->OnCreateLabel) {
        QString text;
        QString subject;
        QString email;
        bool cancel = false;
        m_document->OnCreateLabel(text, subject, email, cancel);
        if (cancel) {
            // The index is looked up after the event, so a list changed by the handler does no
            // harm: a label no longer found gives -1 and DeleteLabel does nothing. A cancelled
            // label returns before the change notification.
            DeleteLabel(IndexOf(raw));
            return nullptr;
        }
    }
    // Only caption and email count here; a subject alone does not keep the blanks away.
    if (raw->Caption().trimmed().isEmpty() && raw->Email().trimmed().isEmpty()) {
        raw->SetCaption(QStringLiteral("    "));
        raw->AutoSize();
    }
    annotation_events::NotifyChange(m_document);
    return raw;
}

TKX_Label *TKX_LabelList::AddLabelWithValues(const QString &caption, int rowFrom, int rowTo,
                                             TDateTime dateFrom, TDateTime dateTo, bool visible,
                                             TKX_BrushStyle brushStyle, TColor color)
{
    auto label = std::make_unique<TKX_Label>(this);
    TKX_Label *raw = label.get();
    raw->SetCaption(caption);
    // Rows and dates go straight into the fields, as stored. SerialNo is not set here, unlike in
    // AddLabel.
    raw->RowFrom = rowFrom;
    raw->RowTo = rowTo;
    raw->DateFrom = dateFrom;
    raw->DateTo = dateTo;
    raw->SetVisible(visible);
    raw->SetBrushStyle(brushStyle);
    raw->SetColor(color == -1 ? DefaultColor : color);
    raw->LabelPosition = 0;
    raw->SetZCoord(Count());
    m_items.push_back(std::move(label));
    if (!Quiet)
        annotation_events::FireLabelListChanged(m_document);
    return raw;
}

TKX_Label *TKX_LabelList::AddExisting(std::unique_ptr<TKX_Label> label)
{
    if (!label)
        return nullptr;
    label->SetList(this);
    m_items.push_back(std::move(label));
    annotation_events::NotifyChange(m_document);
    return m_items.back().get();
}

void TKX_LabelList::DeleteLabel(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_items.erase(m_items.begin() + index);
}

void TKX_LabelList::Clear()
{
    while (!m_items.empty())
        m_items.pop_back();
}

TKX_Label *TKX_LabelList::FindLabelAt(int /*x*/, int y, TDateTime date) const
{
    TKX_Label *hit = nullptr;
    for (const auto &item : m_items) {
        TKX_Label *label = item.get();
        if (!label->Visible())
            continue;
        // Box is read below, so it has to be brought up to date first; the hidden labels skipped
        // above are spared the work.
        label->UpdateGeometry();
        if (label->RowFrom <= 0 || label->Box.Bottom <= 0)
            continue;
        // Across, the hit is decided by the date and not by x; all four limits count as inside.
        if (label->DateFrom <= date && date <= label->DateTo && label->Box.Top <= y &&
            y <= label->Box.Bottom && (!hit || label->ZCoord() > hit->ZCoord()))
            hit = label;
    }
    return hit;
}

TKX_Label *TKX_LabelList::FindBySerial(TDateTime serial) const
{
    // Compares doubles exactly, so the serial must be the stored value itself and not one worked
    // out again. With duplicates the first label wins.
    for (const auto &label : m_items)
        if (label->SerialNo == serial)
            return label.get();
    return nullptr;
}

TKX_Label *TKX_LabelList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[index].get();
}

int TKX_LabelList::IndexOf(const TKX_Label *label) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[i].get() == label)
            return i;
    return -1;
}
