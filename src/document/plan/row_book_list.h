#pragma once

#include "document/plan/calendar_layer_types.h"
#include "foundation/types.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TKX_BarDocument;
class TKX_RowBookList;

// A bookmark on a document row. A bound bookmark is registered at its row in every layer (the
// rows point to it); the bookmark unties those pointers when it goes.
class TKX_RowBookMark
{
public:
    TKX_RowBookMark(TKX_RowBookList &list, const QString &name, int rowFrom, int rowTo, TColor color);
    ~TKX_RowBookMark();
    TKX_RowBookMark(const TKX_RowBookMark &) = delete;
    TKX_RowBookMark &operator=(const TKX_RowBookMark &) = delete;

    TKX_RowBookList &List() const { return *m_list; }
    int RowFrom() const { return m_rowFrom; }
    int RowTo() const { return m_rowTo; }
    // Moves the bookmark to another free row; refused (OnColRowBookError) when the row is taken.
    void SetRowFrom(int row);
    // Nothing for an unchanged value or a row above RowCount.
    void SetRowTo(int row);
    // Stores both rows without any check or registration (rows that moved with their bookmark).
    void SetRowsValue(int rowFrom, int rowTo)
    {
        m_rowFrom = rowFrom;
        m_rowTo = rowTo;
    }
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    QString Name() const { return m_name; }
    void SetName(const QString &name);
    int Type = 0;
    TKX_PaintOrder OrderOfPaint = gBehind;
    bool Unbound = false;
    QStringList ExtraLines;
    void AddExtraLine(const QString &line);

    // Registers the bookmark at its row in every layer / clears the rows that point to it.
    void Register();
    void Unregister();

private:
    TKX_RowBookList *m_list;
    QString m_name;
    int m_rowFrom;
    int m_rowTo;
    TColor m_color;
};

// The row bookmarks of a document; owns them.
class TKX_RowBookList
{
public:
    explicit TKX_RowBookList(TKX_BarDocument *document);
    ~TKX_RowBookList();
    TKX_RowBookList(const TKX_RowBookList &) = delete;
    TKX_RowBookList &operator=(const TKX_RowBookList &) = delete;

    TKX_BarDocument *GetDocument() const { return m_document; }
    TColor DefaultColor = 255;
    QString NamePrefix;
    // Suppresses the list events and OnColRowBookError while the list is filled in bulk.
    bool Quiet = false;

    // Adds a bookmark; true when a bound bookmark was added. An unbound one is added without
    // registration and answers false; a bound one on a taken row is refused (unless loading).
    bool AddBookmark(const QString &name, int rowFrom, int rowTo, TColor color, bool unbound);
    // Deletes the bookmark whose first row is row.
    void DeleteAt(int row);
    int IndexOfRow(int row) const;
    TKX_RowBookMark *GetItem(int index) const;
    int Count() const { return int(m_items.size()); }
    void Clear();
    // Deletes the bookmarks whose rows lie outside the active layer's rows.
    void RemoveInvalid();
    // Deletes the bookmarks whose last row lies beyond rowCount; answers how many went.
    int RemoveBeyond(int rowCount);

private:
    TKX_BarDocument *m_document;
    std::vector<std::unique_ptr<TKX_RowBookMark>> m_items;
};
