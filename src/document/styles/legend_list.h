#pragma once

#include "document/styles/legend_item.h"

#include <QStringList>

#include <memory>
#include <vector>

class TKX_BarDocument;

// The legend of a plan: its entries in order, each explaining one look of the plan's bars. The
// list owns its entries and keeps them in the plan file's "[Legende]" section.
class TLegendList
{
public:
    explicit TLegendList(TKX_BarDocument *document = nullptr);
    ~TLegendList();
    TLegendList(const TLegendList &) = delete;
    TLegendList &operator=(const TLegendList &) = delete;

    TKX_BarDocument *Document() const { return m_document; }
    void SetDocument(TKX_BarDocument *document) { m_document = document; }

    // The legend editor takes the activity texts as legend texts.
    bool UseBarnodeCaption = false;

    int Count() const { return int(m_items.size()); }
    // Null out of range.
    TLegendItem *GetItem(int index) const;
    // The entry last found or added; null when none.
    TLegendItem *Current() const { return m_current; }
    // Appends the entry and makes it the current one; -1 when an equal entry is in the list
    // already (the entry then stays with the caller).
    int AddItem(std::unique_ptr<TLegendItem> &item);
    // The first entry that looks like the given one (by the given entry's kind: colour and
    // pattern, colour and symbol, or the time-space shape) on the same layer; it becomes the
    // current entry. -1 when none.
    int IndexOfItem(const TLegendItem &item);
    void Clear();
    // Frees the entry at the index (nothing out of range); the current entry is cleared when it
    // was that one.
    void Remove(int index);
    // The entries of the old colour take the new one (a bar's colour changed).
    void Recolor(TColor oldColor, TColor newColor);

    // Appends the section to the plan file's lines: an empty line, "[Legende]", the flag, the
    // entries that have a text (numbered by their place in the list; a text's line breaks
    // become blanks) and an empty line.
    // Answers the I/O result, 0.
    int WriteSection(QStringList &lines) const;
    // Reads the section from the plan file's lines, starting at line (just after "[Legende]"),
    // up to an empty line or the end; line is left after the empty line. Entries equal to one
    // read before are dropped.
    void ReadSection(const QStringList &lines, int &line);

private:
    void AddRead(std::unique_ptr<TLegendItem> &item);

    TKX_BarDocument *m_document = nullptr;
    TLegendItem *m_current = nullptr;
    std::vector<std::unique_ptr<TLegendItem>> m_items;
};
