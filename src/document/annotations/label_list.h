#pragma once

#include "foundation/brush_style.h"
#include "foundation/types.h"

#include <QString>

#include <memory>
#include <vector>

class TKX_BarDocument;
class TKX_Label;
class TKX_LabelLinkList;

// The labels of a plan (or the copies the document keeps); owns them. Each label list goes
// with the leader-line list that holds its labels' lines.
class TKX_LabelList
{
public:
    TKX_LabelList(TKX_BarDocument *document, TKX_LabelLinkList *links);
    ~TKX_LabelList();
    TKX_LabelList(const TKX_LabelList &) = delete;
    TKX_LabelList &operator=(const TKX_LabelList &) = delete;

    TKX_BarDocument *GetDocument() const { return m_document; }
    TKX_LabelLinkList *LinkList() const { return m_links; }
    // Colour and fill of new labels (the document sets a light yellow, solid).
    TColor DefaultColor = 0xE6FFFF;
    TKX_BrushStyle DefaultBrushStyle = bsSolid;
    // Suppresses OnCreateLabel and OnLabelListChanged while the list is filled in bulk.
    bool Quiet = false;

    // Places a new label where the user clicked: its serial is "now" made unique in the list,
    // OnCreateLabel lets the user edit it (Cancel deletes it); a label left without text gets
    // four blanks and is sized to them. Answers the label, null when cancelled.
    TKX_Label *AddLabel(int width, int row, TDateTime date, int height, int offset);
    // A label with stored values (reading a file): colour -1 the default, LabelPosition 0,
    // ZCoord its index; OnLabelListChanged unless quiet.
    TKX_Label *AddLabelWithValues(const QString &caption, int rowFrom, int rowTo, TDateTime dateFrom,
                                  TDateTime dateTo, bool visible, TKX_BrushStyle brushStyle, TColor color);
    // Appends a label object (the kept copies) and runs the change notification.
    TKX_Label *AddExisting(std::unique_ptr<TKX_Label> label);
    // Frees the label at the index (with its leader lines).
    void DeleteLabel(int index);
    // Frees all labels, the last first.
    void Clear();

    // The visible label under a chart position (y in pixels, the date under x): the highest
    // ZCoord wins, the earlier one on a tie; null when none.
    TKX_Label *FindLabelAt(int x, int y, TDateTime date) const;
    TKX_Label *FindBySerial(TDateTime serial) const;
    TKX_Label *GetItem(int index) const;
    int Count() const { return int(m_items.size()); }
    int IndexOf(const TKX_Label *label) const;

private:
    TDateTime UniqueSerial(TDateTime serial) const;

    TKX_BarDocument *m_document;
    TKX_LabelLinkList *m_links;
    std::vector<std::unique_ptr<TKX_Label>> m_items;
};
