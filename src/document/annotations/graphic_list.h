#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;
class TKX_BarDocument;
class TKX_FormularPictureList;
class TKX_GraphicItem;
class TKX_PageMetrics;

// The pictures of a plan (stored in its [Grafik] section), or the loaded logos of a print form
// for printing; owns them.
class TKX_GraphicList
{
public:
    explicit TKX_GraphicList(TKX_BarDocument *document = nullptr);
    ~TKX_GraphicList();
    TKX_GraphicList(const TKX_GraphicList &) = delete;
    TKX_GraphicList &operator=(const TKX_GraphicList &) = delete;

    TKX_BarDocument *GetDocument() const { return m_document; }

    TKX_GraphicItem *GetItem(int index) const;
    int Count() const { return int(m_items.size()); }
    // Appends the picture and marks the list changed.
    TKX_GraphicItem *AddItem(std::unique_ptr<TKX_GraphicItem> picture);
    // Frees the picture at the index (nothing for a bad index) and marks the list changed;
    // answers false.
    bool DeleteItem(int index);
    void Clear();
    // Appends a copy of every picture of the other list; each copy loads its image.
    void AssignFrom(const TKX_GraphicList &other);
    // Replaces the list by the logos of a print form (their images are loaded by the printout
    // when it needs them).
    void AssignFromForm(const TKX_FormularPictureList &form);
    // A plan's list counts no change of its own: the plan's pictures change with the plan.
    void Changed() {}
    // Frees the loaded images; their users load them again.
    void ReleaseHandles();
    // Draws every picture at its place on the page, the painter working in millimetres of page
    // coordinates; a picture not loaded is loaded first, one that cannot be loaded is left out.
    void DrawOnPage(QPainter &painter, const TKX_PageMetrics &page) const;

    // [Grafik] with the pictures that have a file name, numbered from 0 without gaps; nothing
    // when the list is empty.
    void WriteSection(QStringList &lines) const;
    // Reads the section's key lines from the line after the [Grafik] header up to the next
    // section header, which is left for the plan reader: index ends on it (or at the end).
    // A picture whose file is gone is looked for in the folder of the plan file.
    void ReadSection(const QStringList &lines, int &index);

private:
    TKX_BarDocument *m_document;
    std::vector<std::unique_ptr<TKX_GraphicItem>> m_items;
};
